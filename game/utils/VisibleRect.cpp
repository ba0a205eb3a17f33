/*
 * Works out anchor points of the visible area from one cached rectangle. The point getters go
 * through getVisibleRect, which runs lazyInit first, so no set-up call is needed. A reset hook
 * registered during static initialisation empties the cache, and the next getter reads the stage
 * again.
 */
#include "utils/VisibleRect.h"

#include "core/Resets.h"
#include "stage/Stage.h"

engine::Rect VisibleRect::_visibleRect;

namespace {
// The cached rectangle belongs to the view of the stage that a reset lets go.
[[maybe_unused]] const bool g_cacheListed =
    (engine::Resets::add(engine::ResetStage::Game, "game.visible-rect", VisibleRect::resetCache), true);
} // namespace

// A right edge of 0 marks the cache as empty. Once filled, it is kept even if the view changes
// size, until resetCache runs.
void VisibleRect::lazyInit() {
    if (_visibleRect.getMaxX() != 0) return;
    // Asking before the stage exists must not create one; the cache stays empty until a view does.
    auto* stage = engine::Stage::findInstance();
    if (stage) _visibleRect = {stage->getVisibleOrigin(), stage->getVisibleSize()};
}

void VisibleRect::resetCache() { _visibleRect = engine::Rect::ZERO; }

engine::Rect VisibleRect::getVisibleRect() {
    lazyInit();
    return _visibleRect;
}

float VisibleRect::getVisibleWidth() { return getVisibleRect().size.width; }
float VisibleRect::getVisibleHeight() { return getVisibleRect().size.height; }

engine::Vec2 VisibleRect::left() {
    engine::Rect r = getVisibleRect();
    return {r.origin.x, r.origin.y + r.size.height / 2};
}

engine::Vec2 VisibleRect::right() {
    engine::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width, r.origin.y + r.size.height / 2};
}

engine::Vec2 VisibleRect::top() {
    engine::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height};
}

engine::Vec2 VisibleRect::bottom() {
    engine::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width / 2, r.origin.y};
}

// The origin is added because the visible part need not start at 0: origin (10, 20) with size 100
// by 50 gives (60, 45).
engine::Vec2 VisibleRect::center() {
    engine::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

engine::Vec2 VisibleRect::leftTop() {
    engine::Rect r = getVisibleRect();
    return {r.origin.x, r.origin.y + r.size.height};
}

engine::Vec2 VisibleRect::rightTop() {
    engine::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width, r.origin.y + r.size.height};
}

engine::Vec2 VisibleRect::leftBottom() { return getVisibleRect().origin; }

engine::Vec2 VisibleRect::rightBottom() {
    engine::Rect r = getVisibleRect();
    return {r.origin.x + r.size.width, r.origin.y};
}
