#pragma once
// The drawing view: frame size in pixels, the design resolution and the visible rectangle.

#include <string>

#include "engine/core/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
    /// The design width always spans the frame; the visible height follows the aspect ratio.
    FIXED_WIDTH,
    /// The design height always spans the frame; the visible width follows the aspect ratio.
    FIXED_HEIGHT,
};

/// Drawing-surface format requested before the surface is made.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

class View {
public:
    /// A view named `name` (the window title on desktop) with a frame of `frameSize` pixels.
    View(std::string name, const Size& frameSize);
    const std::string& getViewName() const { return _name; }

    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    /// Points per pixel factor: pixels = points × scale.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    /// The part of the design space that is on screen, in points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }
    /// Converts a frame pixel (origin top-left, y down) to a design point (origin bottom-left, y up).
    Vec2 convertPixelToPoint(float px, float py) const;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

private:
    void updateScale();
    std::string _name;
    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::FIXED_WIDTH;
    float _scaleX = 1, _scaleY = 1;
};

} // namespace engine
