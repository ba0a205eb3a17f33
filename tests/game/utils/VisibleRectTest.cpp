/*
 * Checks the visible rectangle and the points derived from it on a fixed-width design, for a view
 * of the design's shape and for a taller one. The rectangle is cached across calls, so a test that
 * changes the view has to reset the cache before it can see the new size. An empty result, from
 * asking before a view exists, does not stay cached.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "utils/VisibleRect.h"

using engine::Rect;
using engine::Vec2;

namespace {

class VisibleRectTest : public tarbo::test::EngineFixture {
protected:
    /// A new view of `w` × `h` pixels on the fixed-width 1280 × 720 design.
    static void useView(float w, float h) {
        auto view = std::make_shared<engine::View>("test", engine::Size(w, h));
        view->setDesignSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
        engine::Stage::getInstance()->setView(view);
        // The reset comes after the new view is set; without it a rectangle cached from the view
        // before would still be returned.
        VisibleRect::resetCache();
    }
};

TEST_F(VisibleRectTest, On1280x720) {
    EXPECT_EQ(VisibleRect::getVisibleRect(), Rect(0, 0, 1280, 720));
    EXPECT_EQ(VisibleRect::getVisibleWidth(), 1280);
    EXPECT_EQ(VisibleRect::getVisibleHeight(), 720);
    // Edge points lie at the middle of their edge: half of 720 is 360, and half of 1280 is 640.
    EXPECT_EQ(VisibleRect::left(), Vec2(0, 360));
    EXPECT_EQ(VisibleRect::right(), Vec2(1280, 360));
    EXPECT_EQ(VisibleRect::top(), Vec2(640, 720));
    EXPECT_EQ(VisibleRect::bottom(), Vec2(640, 0));
    EXPECT_EQ(VisibleRect::center(), Vec2(640, 360));
    EXPECT_EQ(VisibleRect::leftTop(), Vec2(0, 720));
    EXPECT_EQ(VisibleRect::rightTop(), Vec2(1280, 720));
    EXPECT_EQ(VisibleRect::leftBottom(), Vec2(0, 0));
    EXPECT_EQ(VisibleRect::rightBottom(), Vec2(1280, 0));
}

TEST_F(VisibleRectTest, OnATallerScreenTheWidthStaysAndTheHeightGrows) {
    // The height in points is 1280 × 768 / 1024 = 960, so the vertical middle moves from 360 to
    // 480.
    useView(1024, 768); // 4:3: the fixed width shows 1280 × 960 points
    EXPECT_EQ(VisibleRect::getVisibleRect(), Rect(0, 0, 1280, 960));
    EXPECT_EQ(VisibleRect::getVisibleHeight(), 960);
    EXPECT_EQ(VisibleRect::left(), Vec2(0, 480));
    EXPECT_EQ(VisibleRect::right(), Vec2(1280, 480));
    EXPECT_EQ(VisibleRect::top(), Vec2(640, 960));
    EXPECT_EQ(VisibleRect::bottom(), Vec2(640, 0));
    EXPECT_EQ(VisibleRect::center(), Vec2(640, 480));
    EXPECT_EQ(VisibleRect::leftTop(), Vec2(0, 960));
    EXPECT_EQ(VisibleRect::rightTop(), Vec2(1280, 960));
    EXPECT_EQ(VisibleRect::rightBottom(), Vec2(1280, 0));
}

TEST_F(VisibleRectTest, TheRectangleIsCachedOnceThereIsOne) {
    // This first call fills the cache. The view is then changed by hand, because useView would
    // reset the cache as well.
    EXPECT_EQ(VisibleRect::getVisibleHeight(), 720);
    auto view = std::make_shared<engine::View>("other", engine::Size(1024, 768));
    view->setDesignSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::Stage::getInstance()->setView(view);
    EXPECT_EQ(VisibleRect::getVisibleHeight(), 720) << "kept until the cache is reset";
    VisibleRect::resetCache();
    EXPECT_EQ(VisibleRect::getVisibleHeight(), 960);
}

TEST_F(VisibleRectTest, AskedBeforeThereIsAViewItAsksAgainLater) {
    engine::Stage::destroyInstance();
    EXPECT_EQ(VisibleRect::getVisibleRect(), Rect::ZERO);
    // Asking for the rectangle must not create a stage as a side effect.
    EXPECT_EQ(engine::Stage::findInstance(), nullptr);
    useView(1280, 720);
    EXPECT_EQ(VisibleRect::right(), Vec2(1280, 360)); // the empty cache (right edge 0) is refilled
}

} // namespace
