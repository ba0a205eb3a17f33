// The tutorial dialog: opened from the world map, its pages and marker, and closing it.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "controls/ControllTivi.h"
#include "screens/LevelMap_Hud.h"
#include "screens/TutorialLayer.h"
#include "ui/PageView.h"
#include "ui/Timeline.h"

using namespace engine;
using tarbo::test::ScreensFixture;

namespace {

// Opens the tutorial dialog from the map's HUD button and checks its animations, page marker, keys
// and closing. openFromTheMap returns the dialog with its "in" animation just started, and
// timelineOf gives access to the running animation and its lengths. Pages are counted from 0 and
// dots from 1, so page 2 belongs to dot 3. After closing, the tests ask the static
// TutorialLayer::have(), because the dialog itself is gone.
class TutorialLayerTest : public ScreensFixture {
protected:
    TutorialLayer* openFromTheMap() {
        LevelMapLayer* map = openPage(1);
        frames(30);
        tapWidget(dynamic_cast<Widget*>(map->getHud()->getChildByName("hud_top")->getChildByName("btn_tut")));
        return sceneChild<TutorialLayer>("TutorialLayer");
    }
    static Timeline* timelineOf(TutorialLayer* t) {
        // The animation player is attached to the "csb" node as its user object; the cast gives
        // null if something else is stored there.
        return dynamic_cast<Timeline*>(t->getChildByName("csb")->getUserObject());
    }
};

TEST_F(TutorialLayerTest, TheMapsTutorialButtonOpensItShownWithItsInAnimation) {
    TutorialLayer* tutorial = openFromTheMap();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(TutorialLayer::have());
    EXPECT_EQ(tutorial->getDepth(), 2);
    EXPECT_TRUE(tutorial->getChildByName("csb")->isVisible());
    EXPECT_EQ(timelineOf(tutorial)->getPlayingAnimationName(), "in");
    // Opening also moves the key focus into the dialog's group, starting at its first entry.
    EXPECT_EQ(ControllTivi::share()->currentGroupId, 2);
    EXPECT_EQ(ControllTivi::share()->groups[2].currentIndex, 0);
    ASSERT_NE(tutorial->getPageDot(1), nullptr);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), tutorial->getPageDot(1)->getPosition());
}

TEST_F(TutorialLayerTest, ShowHidesTheLayoutUntilItsDelayAndReportsWhenInEnds) {
    TutorialLayer* tutorial = openFromTheMap();
    ASSERT_NE(tutorial, nullptr);
    // Read from the layout's own timeline, so the test still holds if the animation's length
    // changes.
    const float in = timelineOf(tutorial)->getAnimationDuration("in");
    ASSERT_GT(in, 0);
    // The result is the delay plus the length of "in", so a caller can wait that long for the
    // dialog to be fully shown.
    EXPECT_FLOAT_EQ(tutorial->show(0.5f), 0.5f + in);
    EXPECT_FALSE(tutorial->getChildByName("csb")->isVisible());
    // Still inside the 0.5 second delay; the further 0.2 seconds bring the total to 0.6 and past
    // it.
    seconds(0.4);
    EXPECT_FALSE(tutorial->getChildByName("csb")->isVisible());
    seconds(0.2);
    EXPECT_TRUE(tutorial->getChildByName("csb")->isVisible());
}

TEST_F(TutorialLayerTest, TurningPagesMovesTheMarkerOntoThatPagesDot) {
    TutorialLayer* tutorial = openFromTheMap();
    ASSERT_NE(tutorial, nullptr);
    PageView* pages = tutorial->getPageView();
    // The test goes to page index 2, which takes at least three pages.
    ASSERT_GE(pages->getPageCount(), 3u);
    pages->scrollToPage(2);
    // Scrolling is animated, so the index and marker are read after it has had time to finish.
    seconds(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), tutorial->getPageDot(3)->getPosition());
    // A swipe back by a finger turns one page and the marker follows.
    const Vec2 centre = FocusScope::centreOf(pages);
    auto* events = EventDispatcher::getInstance();
    events->queueTouchBegan(0, centre);
    frames(1);
    // A drag of 200 units to the right pulls the previous page in, from index 2 to 1.
    events->queueTouchMoved(0, centre + Vec2(200, 0));
    frames(1);
    events->queueTouchEnded(0, centre + Vec2(200, 0));
    seconds(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), tutorial->getPageDot(2)->getPosition());
}

TEST_F(TutorialLayerTest, TheArrowKeysTurnThePages) {
    TutorialLayer* tutorial = openFromTheMap();
    ASSERT_NE(tutorial, nullptr);
    key(KeyCode::RIGHT_ARROW); // the first key shows the focus (on the close button)
    key(KeyCode::RIGHT_ARROW);
    // The first key press turned nothing, so the second and this one make two turns, from page 0
    // to 2. The arrow and D-pad keys must act alike.
    key(KeyCode::DPAD_RIGHT);
    seconds(0.5);
    EXPECT_EQ(tutorial->getPageView()->getCurrentPageIndex(), 2);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), tutorial->getPageDot(3)->getPosition());
    key(KeyCode::LEFT_ARROW);
    seconds(0.5);
    EXPECT_EQ(tutorial->getPageView()->getCurrentPageIndex(), 1);
}

TEST_F(TutorialLayerTest, CloseGoesAfterItsOutAnimation) {
    TutorialLayer* tutorial = openFromTheMap();
    ASSERT_NE(tutorial, nullptr);
    seconds(0.5);
    // Has to be read while the dialog exists; it is needed below to wait just past the end of the
    // animation.
    const float out = timelineOf(tutorial)->getAnimationDuration("out");
    ASSERT_GT(out, 0);
    tapWidget(
        dynamic_cast<Widget*>(tutorial->getChildByName("csb")->getChildByName("ui")->getChildByName("btn_close")));
    EXPECT_TRUE(TutorialLayer::have()) << "still there while \"out\" plays";
    EXPECT_EQ(timelineOf(tutorial)->getPlayingAnimationName(), "out");
    seconds(out + 0.1);
    EXPECT_FALSE(TutorialLayer::have());
}

TEST_F(TutorialLayerTest, BackClosesTheTutorialAndNotTheMapBelow) {
    TutorialLayer* tutorial = openFromTheMap();
    ASSERT_NE(tutorial, nullptr);
    key(KeyCode::BACK);
    // Leaves time for "out" to end and the dialog to be removed. The second wait further down
    // would reveal a map that reacted to the same key late.
    seconds(1);
    EXPECT_FALSE(TutorialLayer::have());
    EXPECT_NE(sceneChild<LevelMapLayer>("LevelMapLayer"), nullptr) << "the map's own Back (home) was not pressed";
    seconds(1);
    EXPECT_NE(sceneChild<LevelMapLayer>("LevelMapLayer"), nullptr);
}

} // namespace
