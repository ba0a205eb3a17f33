// The world map: its pages, buttons and locks, stars, dragging and gliding, and leaving it.
#include <gtest/gtest.h>

#include <cmath>

#include "ScreensFixture.h"
#include "persistence/UserData.h"
#include "platform/View.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "screens/LevelMap_Hud.h"
#include "shell/LoadingLayer.h"
#include "shell/MenuLayer.h"
#include "ui/Text.h"
#include "utils/VisibleRect.h"

using namespace engine;
using tarbo::test::ScreensFixture;

namespace {

// Opens pages of the world map, taps and drags them, and checks the locations, the strip's
// position, the stored page and the host messages. Progress is written to UserData before a page
// is opened, because the page builds its buttons, locks and stars from it while loading. Tests
// that press a button after opening mostly let 30 frames pass first, so the opening curtain is out
// of the way. Dragging starts from a spot free of buttons, since a touch that begins on one does
// not reach the strip.
class LevelMapTest : public ScreensFixture {
protected:
    /// The level number a location's button shows, or 0 for a lock.
    static int levelShown(const LevelMapLayer::Location& location) {
        // Locks are plain nodes and not widgets, so the failed cast is what identifies them. A
        // button without a "level" label gives -1, which matches neither a level nor a lock.
        auto* button = dynamic_cast<Widget*>(location.node);
        if (!button) return 0;
        auto* label = dynamic_cast<Text*>(button->getChildByName("level"));
        return label ? std::stoi(label->getString()) : -1;
    }
    /// Drags the strip from `from` by `by` in `steps` moves, one a frame, then lifts the finger.
    void drag(Vec2 from, Vec2 by, int steps) {
        auto* events = EventDispatcher::getInstance();
        events->queueTouchBegan(0, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            // Each position is worked out from the start, so rounding does not add up: 300 points
            // in 10 steps go to 30, 60 and so on, ending exactly at 300. One frame follows each
            // move, so the number of steps sets the drag's speed.
            events->queueTouchMoved(0, from + by * (float(i) / float(steps)));
            frames(1);
        }
        // Lifted where the last move ended, so the release adds no movement of its own.
        events->queueTouchEnded(0, from + by);
        frames(1);
    }
    // On every page, nothing to press here: between the HUD's top buttons and the level buttons.
    const Vec2 kEmptySpot{640, 570};
};

// ---- buttons and locks ------------------------------------------------------------------------

struct LockCase {
    // Pages hold ten levels each, so page 2 begins at level 11 and page 3 at level 21.
    int page;
    int completed;
    int firstLevel;
    int buttons; // how many locations from the first are buttons; the rest are locks
};

class LevelMapLocks : public LevelMapTest, public ::testing::WithParamInterface<LockCase> {};

// The open levels run to `completed` + 1. On page 2 with 14 completed that is level 15, so 11 to
// 15 make five buttons; on page 3 the same progress opens none.
TEST_P(LevelMapLocks, LevelsUpToTheOneAfterTheHighestCompletedAreButtons) {
    const LockCase& c = GetParam();
    UserData::share()->setLevelMapComplete(c.completed);
    LevelMapLayer* map = openPage(c.page);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getStartLevel(), c.firstLevel);
    const auto& locations = map->getLocations();
    ASSERT_EQ(locations.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("location " + std::to_string(i));
        // Stops the test on a missing node, because the next line follows the pointer.
        ASSERT_NE(locations[size_t(i)].node, nullptr);
        EXPECT_EQ(locations[size_t(i)].node->getParent(), map->getContent());
        // Location i stands for level firstLevel + i; past the last button the helper must give 0,
        // a lock.
        EXPECT_EQ(levelShown(locations[size_t(i)]), i < c.buttons ? c.firstLevel + i : 0);
    }
    // The keys start on the highest unlocked level of the page.
    if (c.buttons > 0) {
        // The last button of the page has index buttons - 1. A page of locks has no such index and
        // is left out.
        EXPECT_EQ(map->getFocusScope()->getFocus(), locations[size_t(c.buttons - 1)].node);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, LevelMapLocks,
                         ::testing::Values(LockCase{1, 0, 1, 1},    // a first run: level 1 only
                                           LockCase{1, 3, 1, 4},    // three done, the fourth is open
                                           LockCase{1, 14, 1, 10},  // the whole page done
                                           LockCase{2, 14, 11, 5},  // 11 to 15 open, 16 to 20 locked
                                           LockCase{3, 14, 21, 0},  // nothing open yet
                                           LockCase{3, 20, 21, 1}), // page 3 opens with level 21
                         [](const auto& info) {
                             // The test names need to be unique, and page and progress together
                             // are: pages 1 and 3 both occur with different progress.
                             return "page" + std::to_string(info.param.page) + "_completed" +
                                    std::to_string(info.param.completed);
                         });

TEST_F(LevelMapTest, StarsShowWhatWasCollected) {
    UserData* progress = UserData::share();
    // Two completed levels make the first two locations buttons, one with star text stored and one
    // without.
    progress->setLevelMapComplete(2);
    // The stars are stored as a JSON list in text form, in the order star_1 to star_3.
    progress->setNumberStar(1, "[\"enable\",\"disable\",\"enable\"]");
    LevelMapLayer* map = openPage(1);
    auto* one = dynamic_cast<Widget*>(map->getLocations()[0].node);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->getChildByName("star_1")->isVisible());
    EXPECT_FALSE(one->getChildByName("star_2")->isVisible());
    EXPECT_TRUE(one->getChildByName("star_3")->isVisible());
    // Level 2 was never played: its stars keep the layout's look (none collected).
    auto* two = dynamic_cast<Widget*>(map->getLocations()[1].node);
    for (const char* star : {"star_1", "star_2", "star_3"})
        EXPECT_FALSE(two->getChildByName(star)->isVisible()) << star;
}

TEST_F(LevelMapTest, PathsAreDottedBetweenLocationsAndRebuildingReplacesThem) {
    UserData::share()->setLevelMapComplete(3);
    LevelMapLayer* map = openPage(1);
    const auto& locations = map->getLocations();
    EXPECT_TRUE(locations.back().dots.empty()) << "the last location starts no path";
    size_t dots = 0;
    // Written as i + 1 < size so that the unsigned size is never lowered below zero; it leaves out
    // the last location.
    for (size_t i = 0; i + 1 < locations.size(); ++i) {
        ASSERT_FALSE(locations[i].dots.empty()) << i;
        dots += locations[i].dots.size();
        EXPECT_EQ(locations[i].dots.front()->getParent(), map->getContent());
        EXPECT_EQ(locations[i].dots.front()->getDepth(), 1);
    }
    const size_t children = map->getContent()->getChildrenCount();
    // Building the page a second time must leave the number of children as it was. Leftover dots
    // or buttons would raise it, even if the new locations looked right.
    map->activateLocations();
    EXPECT_EQ(map->getContent()->getChildrenCount(), children) << "old dots and buttons are gone";
    size_t again = 0;
    // The dots are counted from the list as it is after the rebuild, and their number must be the
    // same since the paths are.
    for (const auto& l : map->getLocations()) again += l.dots.size();
    EXPECT_EQ(again, dots);
}

TEST_F(LevelMapTest, EveryYIsRaisedOnATallerScreen) {
    Stage::getInstance()->getView()->setFrameSize(Size(1280, 960)); // 4:3: 960 points high
    // The visible area is cached, so it has to be dropped after the frame size changes and before
    // the page lays itself out by it.
    VisibleRect::resetCache();
    LevelMapLayer* map = openPage(1);
    const auto& first = map->getLocations().front();
    EXPECT_FLOAT_EQ(first.position.x, 300);
    // The path's end and both its control points are raised by the same 120 points, so the curve
    // keeps its shape; x is not touched.
    EXPECT_FLOAT_EQ(first.position.y, 250 + 120);
    EXPECT_FLOAT_EQ(first.controlA.y, 340 + 120);
    EXPECT_FLOAT_EQ(first.controlB.y, 520 + 120);
    EXPECT_FLOAT_EQ(map->getContent()->getContentSize().height, 960);
    // The strip is three 1280-point screens wide, whatever the height.
    EXPECT_FLOAT_EQ(map->getContent()->getContentSize().width, 3840);
}

// ---- the HUD's page buttons --------------------------------------------------------------------

struct PageButtons {
    int page;
    // The first page has nothing before it and the last nothing after it, so one button is hidden
    // on each.
    bool back, next;
};

class LevelMapPages : public LevelMapTest, public ::testing::WithParamInterface<PageButtons> {};

TEST_P(LevelMapPages, EachPageShowsThePageButtonsItHas) {
    const PageButtons& c = GetParam();
    // Starts the remembered page at 1, so on pages 2 and 3 the value checked below must have been
    // written by opening the page.
    UserData::share()->setMapIndex(1);
    LevelMapLayer* map = openPage(c.page);
    LevelMap_Hud* hud = map->getHud();
    EXPECT_EQ(hud->getMapIndex(), c.page);
    EXPECT_EQ(hud->getBackButton()->isVisible(), c.back);
    EXPECT_EQ(hud->getNextButton()->isVisible(), c.next);
    EXPECT_EQ(UserData::share()->getMapIndex(), c.page) << "the page shown is remembered";
    EXPECT_EQ(map->getPageFileName(), "layermap/" + std::to_string(c.page) + ".xml");
}

INSTANTIATE_TEST_SUITE_P(Pages, LevelMapPages,
                         ::testing::Values(PageButtons{1, false, true}, PageButtons{2, true, true},
                                           PageButtons{3, true, false}),
                         [](const auto& info) { return "page" + std::to_string(info.param.page); });

TEST_F(LevelMapTest, NextPageGoesThroughTheClosingAndOpeningCurtains) {
    LevelMapLayer* two = openPage(2);
    frames(30); // the opening curtain is done
    // Kept to tell when the scene is replaced; until then the same page is still running behind
    // the closing curtain.
    Scene* before = Stage::getInstance()->getRunningScene();
    tapWidget(two->getHud()->getNextButton());
    EXPECT_EQ(Stage::getInstance()->getRunningScene(), before) << "the page stays while the curtain closes";
    ASSERT_GT(framesUntil([&] { return Stage::getInstance()->getRunningScene() != before; }, 120), 0);
    // Looked up afresh in the new scene, as `two` belongs to the one that was left.
    auto* three = sceneChild<LevelMapLayer>("LevelMapLayer");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getHud()->getMapIndex(), 3);
    EXPECT_EQ(three->getStartLevel(), 21);
    // The new page opens its own curtain.
    bool curtain = false;
    // The curtain has no name to find it by, so it is recognised by its form: a nameless child of
    // the HUD with exactly one child.
    for (Node* c : three->getHud()->getChildren()) curtain |= c->getName().empty() && c->getChildrenCount() == 1;
    EXPECT_TRUE(curtain);
}

TEST_F(LevelMapTest, APageThatDoesNotExistShowsPageOne) {
    UserData::share()->setLevelMapComplete(3);
    // Page 7 has no file. The fallback changes everything that depends on the page: the HUD, the
    // file name, the locations and the remembered page.
    LevelMapLayer* map = openPage(7);
    EXPECT_EQ(map->getHud()->getMapIndex(), 1);
    EXPECT_EQ(map->getPageFileName(), "layermap/1.xml");
    EXPECT_EQ(map->getLocations().size(), 10u);
    EXPECT_EQ(UserData::share()->getMapIndex(), 1);
    // The log names the page asked for, not the one shown in its place.
    EXPECT_TRUE(logged("layermap/7.xml is missing"));
    // Page 0 reads as page 1 too.
    EXPECT_EQ(openPage(0)->getHud()->getMapIndex(), 1);
}

TEST_F(LevelMapTest, EveryPageLoadSendsItsLogLine) {
    host().clearReceived();
    openPage(2);
    Value params = host().getLastParams("myLog");
    ASSERT_TRUE(params.getType() == Value::Type::MAP);
    // The text is compared in full, including its spelling, with the page number and the file name
    // at the end.
    EXPECT_EQ(params.asValueMap().at("logMessage").asString(), "loadDataXml file exist crrash 2 layermap/2.xml");
}

// ---- dragging and gliding ----------------------------------------------------------------------

TEST_F(LevelMapTest, DraggingStopsAtEitherEndOfTheStrip) {
    LevelMapLayer* map = openPage(1);
    Node* strip = map->getContent();
    // The position at which the strip's right edge meets the screen's: 1280 - 3840 = -2560.
    // Positions run from there up to 0.
    const float rightEnd = 1280 - 3840;
    drag(kEmptySpot, {300, 0}, 10);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 0) << "nothing shows past the left end";
    // Lets any glide die out, so the next drag starts from a strip at rest.
    frames(200);
    // Three drags of 1000 points ask for 3000, more than the 2560 available, so the limit must
    // hold them back.
    drag(kEmptySpot, {-1000, 0}, 10);
    drag(kEmptySpot, {-1000, 0}, 10);
    drag(kEmptySpot, {-1000, 0}, 10);
    frames(200);
    EXPECT_FLOAT_EQ(strip->getPositionX(), rightEnd) << "nothing shows past the right end";
    EXPECT_FLOAT_EQ(strip->getPositionY(), 0) << "the strip never moves vertically";
    drag(kEmptySpot, {0, -200}, 10);
    EXPECT_FLOAT_EQ(strip->getPositionY(), 0);
}

TEST_F(LevelMapTest, AReleasedStripGlidesOnSlowsDownAndStops) {
    LevelMapLayer* map = openPage(1);
    Node* strip = map->getContent();
    // A long, slow drag: five points a frame.
    drag({900, 570}, {-300, 0}, 60);
    const float released = strip->getPositionX();
    // Some of the drag may be lost or added around its start and release, hence the 60 points of
    // tolerance.
    EXPECT_NEAR(released, -300, 60) << "the strip followed the finger";
    EXPECT_FALSE(map->isTouching());
    float last = released, lastStep = 0;
    int moving = 0;
    for (int i = 0; i < 600; ++i) {
        frames(1);
        const float x = strip->getPositionX();
        EXPECT_LE(x, last) << "it glides the way it was dragged";
        const float step = last - x;
        // The first moving frames are left out, as they have no settled step to compare with, and
        // so are frames without movement. The small tolerance absorbs float rounding.
        if (moving > 1 && step > 0) {
            EXPECT_LE(step, lastStep + 1e-3) << "and slows down";
        }
        if (step > 0) ++moving;
        lastStep = step;
        last = x;
    }
    // The last move was just 5 points, far too little to carry the strip more than 500 further.
    EXPECT_GT(released - last, 500) << "the glide takes the drag's whole offset, not its last step";
    EXPECT_LE(map->getVelocity().length(), 0.01f) << "and dies out";
    frames(10);
    EXPECT_FLOAT_EQ(strip->getPositionX(), last) << "stopped";
}

TEST_F(LevelMapTest, AGlideStopsAtTheEndOfTheStrip) {
    LevelMapLayer* map = openPage(1);
    Node* strip = map->getContent();
    // 1100 points in 5 frames are 220 a frame, fast enough for the glide to run into the end.
    drag({1200, 570}, {-1100, 0}, 5);
    for (int i = 0; i < 600; ++i) {
        frames(1);
        // Checked on each frame, so a strip that overshoots and is then pulled back fails too.
        ASSERT_GE(strip->getPositionX(), 1280 - 3840);
    }
    EXPECT_FLOAT_EQ(strip->getPositionX(), 1280 - 3840);
}

TEST_F(LevelMapTest, ATouchThatStartsOnAButtonDoesNotDragTheStrip) {
    UserData::share()->setLevelMapComplete(1);
    LevelMapLayer* map = openPage(1);
    // The finger starts on the page button and moves 400 points away; the touch stays with the
    // button, so the strip does not follow.
    drag(FocusScope::centreOf(map->getHud()->getNextButton()), {-400, 0}, 10);
    EXPECT_FLOAT_EQ(map->getContent()->getPositionX(), 0);
}

// ---- leaving the map -----------------------------------------------------------------------------

TEST_F(LevelMapTest, ALevelButtonLeadsToThatLevelsLoadingScreenOnce) {
    // One completed level opens the second, so there are two buttons to press in turn.
    UserData::share()->setLevelMapComplete(1);
    LevelMapLayer* map = openPage(1);
    frames(30);
    auto* two = dynamic_cast<Widget*>(map->getLocations()[1].node);
    auto* one = dynamic_cast<Widget*>(map->getLocations()[0].node);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(one, nullptr);
    tapWidget(two);
    // The pressed button is disabled at once, before the curtain has closed, so it cannot be
    // pressed twice.
    EXPECT_FALSE(two->isEnabled());
    tapWidget(one); // too late: the curtain is closing on level 2
    int loadings = 0;
    ASSERT_GT(framesUntil(
                  [&] {
                      auto* loading = screen<LoadingLayer>();
                      if (loading) {
                          ++loadings;
                          // Checked as soon as the loading screen appears: the level of the first
                          // tap counts, although level 1 was tapped after it.
                          EXPECT_EQ(loading->getLevelMap(), 2);
                      }
                      return loading != nullptr;
                  },
                  120),
              0);
    frames(30);
    EXPECT_EQ(loadings, 1);
}

TEST_F(LevelMapTest, ALockCannotBePressed) {
    LevelMapLayer* map = openPage(1);
    frames(30);
    // Without any progress only level 1 is open, so the second location is a lock.
    Node* lock = map->getLocations()[1].node;
    ASSERT_EQ(dynamic_cast<Widget*>(lock), nullptr);
    // A lock is no widget, so it is tapped by position: its anchor point turned into world
    // coordinates.
    tap(lock->toWorld(lock->getAnchorPointInPoints()));
    // A second is given for a loading screen to appear, since a press would lead there only after
    // the curtain.
    frames(60);
    EXPECT_EQ(screen<LoadingLayer>(), nullptr);
}

TEST_F(LevelMapTest, TheHomeButtonLeadsToTheMenu) {
    LevelMapLayer* map = openPage(2);
    frames(30);
    Node* bottom = map->getHud()->getChildByName("hud_bot");
    // The button lies inside the HUD's bottom bar, so it is reached through "hud_bot".
    tapWidget(dynamic_cast<Widget*>(bottom->getChildByName("btn_back")));
    ASSERT_GT(framesUntil([&] { return screen<MenuLayer>() != nullptr; }, 120), 0);
}

// ---- leaderboards --------------------------------------------------------------------------------

TEST_F(LevelMapTest, TheLeaderboardButtonSubmitsTheTotalsOfTheCompletedLevels) {
    UserData* progress = UserData::share();
    // Level 3 has a score and three stars but lies past the highest completed level, so it must be
    // missing from both totals.
    progress->setLevelMapComplete(2);
    progress->setScore(1, 1000);
    progress->setScore(2, 2500);
    progress->setScore(3, 700); // played but not completed: not counted
    progress->setNumberStar(1, "[\"enable\",\"disable\",\"enable\"]");
    progress->setNumberStar(2, "[\"enable\",\"enable\",\"enable\"]");
    progress->setNumberStar(3, "[\"enable\",\"enable\",\"enable\"]");
    LevelMapLayer* map = openPage(1);
    frames(30);
    // Cleared after the page has opened, so the counts below come from the tap alone.
    host().clearReceived();
    tapWidget(dynamic_cast<Widget*>(map->getHud()->getChildByName("hud_top")->getChildByName("btn_lb")));
    frames(2);
    // One submission for the points and one for the stars: 1000 + 2500 = 3500, and 2 + 3 = 5.
    EXPECT_EQ(host().countReceived("submitScore"), 2);
    EXPECT_EQ(host().getLeaderboards().at("com_tarbo_highscore"), 3500);
    EXPECT_EQ(host().getLeaderboards().at("com_tarbo_topdumplings"), 5);
    Value shown = host().getLastParams("showLeaderBoard");
    // The type is checked first, because reading the map from another kind of value would not be
    // valid.
    ASSERT_TRUE(shown.getType() == Value::Type::MAP);
    EXPECT_EQ(shown.asValueMap().at("leaderBoardName").asString(), "All");
}

TEST_F(LevelMapTest, WithNothingCompletedNoScoreIsSubmittedButTheBoardsOpen) {
    LevelMapLayer* map = openPage(1);
    frames(30);
    host().clearReceived();
    tapWidget(dynamic_cast<Widget*>(map->getHud()->getChildByName("hud_top")->getChildByName("btn_lb")));
    frames(2);
    // With no completed level there are no totals to send, yet the boards are still shown, once.
    EXPECT_EQ(host().countReceived("submitScore"), 0);
    EXPECT_EQ(host().countReceived("showLeaderBoard"), 1);
}

} // namespace
