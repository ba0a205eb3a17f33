#pragma once
// Positions on the visible part of the design area (origin bottom-left, in points). The rectangle is
// read from the engine on first use and cached; the cache is read again while its right edge is 0
// (no view yet).

#include "core/Geometry.h"

class VisibleRect {
public:
    /// The visible rectangle (origin and size of the part of the design area that is on screen).
    static engine::Rect getVisibleRect();
    static float getVisibleWidth();
    static float getVisibleHeight();
    /// Middle of the left edge.
    static engine::Vec2 left();
    /// Middle of the right edge.
    static engine::Vec2 right();
    /// Middle of the top edge.
    static engine::Vec2 top();
    /// Middle of the bottom edge.
    static engine::Vec2 bottom();
    static engine::Vec2 center();
    static engine::Vec2 leftTop();
    static engine::Vec2 rightTop();
    static engine::Vec2 leftBottom();
    static engine::Vec2 rightBottom();
    /// Forgets the cached rectangle, so the next call reads the engine's again (a new view; tests).
    static void resetCache();

private:
    static void lazyInit();
    static engine::Rect _visibleRect;
};
