#pragma once
// The drawing view: frame size in pixels, the design resolution and the visible rectangle.

#include <string>

#include "core/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
    /// The design width always spans the frame; the visible height follows the aspect ratio.
    FIXED_WIDTH,
    /// The design height always spans the frame; the visible width follows the aspect ratio.
    FIXED_HEIGHT,
};

class View {
public:
    /// A view named `name` (the window title on desktop) with a frame of `frameSize` pixels.
    View(std::string name, const Size& frameSize);
    /// The view the stage shows now (set by Stage::setView), or nullptr; for the parts of the
    /// engine below the stage that need the visible area.
    static View* getCurrent();
    static void setCurrent(View* view);
    /// The current view's visible rectangle; the zero rectangle without a view.
    static Rect getCurrentVisibleRect();
    ~View();

    const std::string& getName() const { return _name; }

    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    /// Points per pixel factor: pixels = points × scale.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    /// The part of the design space that is on screen, in points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }
    /// Converts a frame pixel (origin top-left, y down) to a design point (origin bottom-left, y up).
    Vec2 pixelToPoint(float px, float py) const;

private:
    void updateScale();
    std::string _name;
    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::FIXED_WIDTH;
    float _scaleX = 1, _scaleY = 1;
};

} // namespace engine
