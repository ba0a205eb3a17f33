#pragma once
// The off-screen backend: a software rasteriser drawing into an RGBA surface in memory, which can
// be read back pixel by pixel or written to a PNG file. Headless screenshots and pixel tests use it.

#include <cstdint>
#include <string>
#include <vector>

#include "render/PixelBuffer.h"
#include "render/Renderer.h"

namespace engine {

class SoftwareRenderer final : public Renderer {
public:
    /// A surface of width × height pixels (each at least 1) showing the stage's visible rectangle;
    /// with no view, one point per pixel from the origin.
    SoftwareRenderer(int width, int height);

    int getWidth() const { return _surface.getWidth(); }
    int getHeight() const { return _surface.getHeight(); }
    /// What each frame starts from (default opaque black).
    void setClearColor(const Rgba& color) { _clearColor = color; }
    /// Fills the surface with the clear colour (render() does this at the start of every frame).
    void clear();

    /// The pixel at column x, row y (origin top-left), straight alpha; transparent black outside.
    Rgba getPixel(int x, int y) const { return _surface.getPixel(x, y); }
    /// The pixel that shows the world point `p` (design points, origin bottom-left).
    Rgba getPixelAtPoint(const Vec2& p) const;
    /// What the last frame drew.
    const PixelBuffer& getSurface() const { return _surface; }
    /// Whether the common placements (not turned, one texel per pixel, tiles) take their fast paths
    /// (on by default). Off, every pixel goes through the general sampler; the pixels are the same.
    void setFastPaths(bool on) { _fastPaths = on; }
    /// Writes the surface to a PNG file; false with a log line naming the file when it cannot.
    bool savePNG(const std::string& path) const { return _surface.savePNG(path); }

    void drawTexture(const Texture& texture, const Rect& source, bool rotated, const AffineTransform& transform,
                     const Size& size, const Rgba& color, bool flipX = false, bool flipY = false) override;
    void drawRect(const AffineTransform& transform, const Size& size, const Rgba& color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    Rect getVisibleWorldRect() const override;

private:
    struct PixelRect {
        int x0, y0, x1, y1; // half-open: [x0, x1) × [y0, y1)
    };
    void beginFrame() override;
    void endFrame() override;
    void updateMapping();
    const PixelRect& currentClip() const { return _clips.back(); }

    PixelBuffer _surface;
    Rgba _clearColor = Rgba::BLACK;
    AffineTransform _worldToPixels;
    Rect _visible;
    std::vector<PixelRect> _clips; // the whole surface at the bottom
    std::vector<uint64_t> _warnedTextures;
    bool _fastPaths = true;
};

} // namespace engine
