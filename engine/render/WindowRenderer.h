#pragma once
// The window backend: draws through an SDL_Renderer into an SDL window, accelerated where the
// system offers it and with SDL's software renderer otherwise. Each texture is uploaded once (keyed
// on Texture::getUniqueId) when first drawn on screen, and reused until nothing but this renderer
// holds it; a texture read from a file lets its own pixels go once uploaded.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/PixelBuffer.h"
#include "render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class WindowRenderer final : public Renderer {
public:
    /// A renderer for `window` (not owned; it must outlive the renderer): accelerated, with vsync
    /// when `vsync` and available; else software. nullptr with a log line when none can be made.
    static std::unique_ptr<WindowRenderer> create(SDL_Window* window, bool vsync = true);
    ~WindowRenderer() override;

    /// True when drawing runs on the GPU (not SDL's software renderer).
    bool isAccelerated() const { return _accelerated; }
    /// True when presenting waits for the display's refresh.
    bool hasVsync() const { return _vsync; }
    /// The SDL driver in use ("opengl", "software", …).
    const std::string& getDriverName() const { return _driverName; }
    /// What each frame starts from (default opaque black).
    void setClearColor(const Rgba& color) { _clearColor = color; }
    /// Textures currently uploaded.
    size_t getUploadedTextureCount() const { return _textures.size(); }
    /// Total uploads since creation (a texture drawn every frame counts once).
    uint64_t getUploadCount() const { return _uploads; }
    /// Reads the next frame back before it is presented (screenshots of a window).
    void captureNextFrame() { _captureRequested = true; }
    /// True once a requested frame has been read back.
    bool hasCapturedFrame() const { return _captured; }
    /// The frame read back (valid when hasCapturedFrame()).
    const PixelBuffer& getCapturedFrame() const { return _capture; }
    /// The drawing size in pixels.
    int getOutputWidth() const { return _outputW; }
    int getOutputHeight() const { return _outputH; }

    void drawTexture(const Texture& texture, const Rect& source, bool rotated, const AffineTransform& transform,
                     const Size& size, const Rgba& color, bool flipX = false, bool flipY = false) override;
    void drawRect(const AffineTransform& transform, const Size& size, const Rgba& color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    Rect getVisibleWorldRect() const override { return _visible; }

private:
    struct Upload {
        SDL_Texture* sdl = nullptr;
        Texture* texture = nullptr; // retained while uploaded
        bool linear = true;
        uint64_t lastFrame = 0;
    };
    struct ClipRect {
        int x, y, w, h;
    };
    WindowRenderer() = default;
    void beginFrame() override;
    void endFrame() override;
    SDL_Texture* uploaded(const Texture& texture);
    SDL_Texture* upload(const Texture& texture);
    void applyClip();
    void releaseUnused();

    SDL_Renderer* _renderer = nullptr;
    bool _accelerated = false;
    bool _vsync = false;
    bool _premultipliedBlend = false; // false: SDL cannot blend premultiplied, so uploads are straightened
    int _premultipliedMode = 0;       // SDL_BlendMode for premultiplied alpha, when supported
    std::string _driverName;
    Rgba _clearColor = Rgba::BLACK;
    int _outputW = 0, _outputH = 0;
    AffineTransform _worldToPixels;
    Rect _visible;
    std::vector<ClipRect> _clips;
    std::unordered_map<uint64_t, Upload> _textures;
    uint64_t _frame = 0;
    uint64_t _uploads = 0;
    bool _captureRequested = false;
    bool _captured = false;
    PixelBuffer _capture;
};

} // namespace engine
