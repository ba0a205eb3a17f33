// Page views: turning pages with a synthetic swipe, the page-turn event and the page index.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/LayoutLoader.h"
#include "ui/PageView.h"

using namespace engine;

namespace {

// Puts the page layout on the scene and counts page-turn events in turns, so tests can tell a turn
// made by the user from a jump or an insertion.
class PageViewTest : public tarbo::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        root = LayoutLoader::createNode("pages.csb");
        ASSERT_NE(root, nullptr);
        scene()->addChild(root);
        ui = root->getChildByName("ui");
        pv = dynamic_cast<PageView*>(ui->getChildByName("PageView_1"));
        ASSERT_NE(pv, nullptr);
        // As the tutorial does: the marker follows the page dots.
        pv->onPageTurn([this](PageView*) {
            ++turns;
            // Page indices start at 0 and the dots' names at 1: index 2 looks up
            // "ui_page_circle_22_3".
            Node* dot = ui->getChildByName("ui_page_circle_22_" + std::to_string(pv->getCurrentPageIndex() + 1));
            ui->getChildByName("page_index")->setPosition(dot->getPosition());
        });
        // The middle of the 800 × 400 view in world coordinates, so a swipe of 300 either way
        // starts and ends inside it.
        centre = pv->toWorld(Vec2(400, 200));
    }
    Node* root = nullptr;
    Node* ui = nullptr;
    PageView* pv = nullptr;
    Vec2 centre;
    int turns = 0;
};

TEST_F(PageViewTest, SwipeLeftTurnsToTheNextPage) {
    swipe(centre, centre + Vec2(-300, 0));
    // The index and the event change as soon as the swipe ends; the frames run afterwards only let
    // the scrolling settle.
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, 1);
    frames(30);
    EXPECT_FLOAT_EQ(pv->getScrollOffset(), 800);
    // Item positions are relative to the scrolled view: page 1 sits at 800 − 800 = 0 once it is
    // the one shown.
    EXPECT_EQ(pv->getItem(1)->getPosition(), Vec2(0, 0));
    swipe(centre, centre + Vec2(-300, 0));
    frames(30);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    EXPECT_EQ(ui->getChildByName("page_index")->getPosition(),
              ui->getChildByName("ui_page_circle_22_3")->getPosition());
    // There is no page after the last: it springs back, no event.
    swipe(centre, centre + Vec2(-300, 0));
    frames(30);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    EXPECT_EQ(turns, 2);
    EXPECT_FLOAT_EQ(pv->getScrollOffset(), 1600);
}

TEST_F(PageViewTest, ShortSlowDragSpringsBack) {
    touchDown(centre);
    // Twenty moves of 5 points add up to 100 of the page's 800, with little speed at the end.
    for (int i = 1; i <= 20; ++i) touchMove(centre + Vec2(-5.0f * float(i), 0)); // 100 points, slowly
    touchUp(centre + Vec2(-100, 0));
    frames(30);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    EXPECT_EQ(turns, 0);
    EXPECT_FLOAT_EQ(pv->getScrollOffset(), 0);
}

TEST_F(PageViewTest, QuickFlickTurnsEvenWhenShort) {
    // 60 points is less than the slow drag that springs back, so speed counts as well as distance.
    swipe(centre, centre + Vec2(-60, 0), 2);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, SwipeRightGoesBackAndJumpsNeedNoEvent) {
    pv->setCurrentPageIndex(2);
    EXPECT_EQ(turns, 0);
    // A jump takes effect at once, 2 × 800, with no frames run in between.
    EXPECT_FLOAT_EQ(pv->getScrollOffset(), 1600);
    swipe(centre, centre + Vec2(300, 0));
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, 1);
}

TEST_F(PageViewTest, InsertingAPageKeepsTheShownPageShown) {
    pv->setCurrentPageIndex(1);
    Widget* shown = pv->getItem(1);
    // At or before the shown page it moves one on; after it nothing changes. Out-of-range indices
    // are clamped to the ends.
    struct Case {
        // The cases build on each other in one view, so their order matters. From index 1,
        // inserting at 1 moves the shown page to 2, at 0 to 3, and at −5, taken as 0, to 4.
        // Positions 5 and 99 come after it and leave it at 4.
        ssize_t at;
        ssize_t shownAfter;
    } cases[] = {{1, 2}, {0, 3}, {-5, 4}, {5, 4}, {99, 4}};
    for (const auto& c : cases) {
        pv->insertPage(Widget::create(), c.at);
        EXPECT_EQ(pv->getItem(c.shownAfter), shown) << "inserted at " << c.at;
        EXPECT_EQ(pv->getCurrentPageIndex(), c.shownAfter) << "inserted at " << c.at;
        // The offset has to move together with the index; otherwise the view would jump to a
        // neighbouring page.
        EXPECT_FLOAT_EQ(pv->getScrollOffset(), 800.0f * float(c.shownAfter)) << "inserted at " << c.at;
    }
    EXPECT_EQ(turns, 0) << "no page was turned";
}

TEST_F(PageViewTest, TouchOutsideTheViewDoesNothing) {
    Vec2 outside = pv->toWorld(Vec2(-10, 200));
    swipe(outside, outside + Vec2(-300, 0));
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
}

} // namespace
