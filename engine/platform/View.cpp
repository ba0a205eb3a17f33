/*
 * Derives one scale for both axes from the frame size, design size and policy, and works out from
 * the same three how much of the design space shows. The constructor and both setters end in
 * updateScale(), so the stored scale follows their changes. The current view is a plain pointer
 * that is not owned.
 */
#include "platform/View.h"

namespace engine {

namespace {
View* g_current = nullptr;
}

View* View::getCurrent() { return g_current; }
void View::setCurrent(View* view) { g_current = view; }
Rect View::getCurrentVisibleRect() { return g_current ? g_current->getVisibleRect() : Rect(); }

View::~View() {
    // Destroying a view that is not current leaves the current one in place.
    if (g_current == this) g_current = nullptr;
}

View::View(std::string name, const Size& frameSize)
    : _name(std::move(name)), _frameSize(frameSize), _designSize(frameSize) {
    updateScale();
}

void View::setFrameSize(const Size& pixels) {
    _frameSize = pixels;
    updateScale();
}

void View::setDesignSize(float width, float height, ResolutionPolicy policy) {
    _designSize = Size(width, height);
    _policy = policy;
    updateScale();
}

void View::updateScale() {
    if (_designSize.width <= 0 || _designSize.height <= 0 || _frameSize.width <= 0 || _frameSize.height <= 0) {
        // A scale of 1 keeps pixelToPoint() from dividing by zero.
        _scaleX = _scaleY = 1;
        return;
    }
    float s = _policy == ResolutionPolicy::FIXED_WIDTH ? _frameSize.width / _designSize.width
                                                       : _frameSize.height / _designSize.height;
    _scaleX = _scaleY = s;
}

Size View::getVisibleSize() const {
    if (_frameSize.width <= 0 || _frameSize.height <= 0) return _designSize;
    if (_policy == ResolutionPolicy::FIXED_WIDTH)
        return {_designSize.width, _frameSize.height * _designSize.width / _frameSize.width};
    return {_frameSize.width * _designSize.height / _frameSize.height, _designSize.height};
}

Vec2 View::getVisibleOrigin() const { return Vec2(0, 0); }

Vec2 View::pixelToPoint(float px, float py) const {
    Size visible = getVisibleSize();
    // With a 1080 × 1920 frame and a fixed design width of 720, the scale is 1.5 and the visible
    // height 1280, so pixel (540, 480) becomes point (360, 960).
    return {px / _scaleX, visible.height - py / _scaleY};
}

} // namespace engine
