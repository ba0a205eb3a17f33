// List views: inserting, removing and cloning rows from a template, and scrolling by dragging,
// also when the drag starts on a row's button.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"
#include "ui/ListView.h"
#include "ui/Text.h"

using namespace engine;
using Type = Widget::TouchPhase;

namespace {

class ListViewTest : public tarbo::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        root = LayoutLoader::createNode("list.csb");
        ASSERT_NE(root, nullptr);
        scene()->addChild(root);
        list = root->getChildByName<ListView*>("listview");
        ASSERT_NE(list, nullptr);
    }
    /// The skin list's way: keep the first item as the template, empty the list, insert n clones.
    void fillFromTemplate(int n) {
        list->setScrollBarEnabled(false);
        tmpl = list->getItem(0);
        tmpl->retain();
        list->removeAllItems();
        for (int i = 0; i < n; ++i) {
            Widget* row = tmpl->clone();
            list->insertItem(row, i);
            row->getChildByName<Text*>("tile")->setString("pack " + std::to_string(i));
        }
    }
    void TearDown() override {
        if (tmpl) tmpl->release();
        UiFixture::TearDown();
    }
    std::string title(int i) { return list->getItem(i)->getChildByName<Text*>("tile")->getString(); }
    Node* root = nullptr;
    ListView* list = nullptr;
    Widget* tmpl = nullptr;
};

TEST_F(ListViewTest, RowsClonedFromTheTemplate) {
    fillFromTemplate(4);
    EXPECT_FALSE(list->isScrollBarEnabled());
    ASSERT_EQ(list->getItemCount(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(title(i), "pack " + std::to_string(i));
    EXPECT_EQ(tmpl->getChildByName<Text*>("tile")->getString(), "title");
    EXPECT_EQ(tmpl->getParent(), nullptr);
    // Each row 100 high, 10 apart, from the top of the 250-high list.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->getItem(i)->getPosition(), Vec2(0, 150 - 110 * float(i)));
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 4 * 100 + 3 * 10 - 250);
}

TEST_F(ListViewTest, InsertAtAPositionAndRemove) {
    fillFromTemplate(3);
    Widget* extra = tmpl->clone();
    extra->getChildByName<Text*>("tile")->setString("first");
    list->insertItem(extra, 0);
    Widget* last = tmpl->clone();
    last->getChildByName<Text*>("tile")->setString("last");
    list->insertItem(last, 99); // past the end: appended
    ASSERT_EQ(list->getItemCount(), 5u);
    EXPECT_EQ(title(0), "first");
    EXPECT_EQ(title(1), "pack 0");
    EXPECT_EQ(title(4), "last");
    EXPECT_EQ(list->getIndex(last), 4);
    list->removeItem(1);
    EXPECT_EQ(title(1), "pack 1");
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 40));
    list->removeItem(17); // out of range: nothing
    EXPECT_EQ(list->getItemCount(), 4u);
    list->getItem(0)->removeFromParent(); // any path of removal keeps the list straight
    EXPECT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(title(0), "pack 1");
    EXPECT_EQ(list->getItem(5), nullptr);
}

TEST_F(ListViewTest, DraggingScrollsAndSpringsBack) {
    fillFromTemplate(4);
    Vec2 inList = list->toWorld(Vec2(150, 125));
    // A drag on the list's empty part (between rows, on a row's panel) scrolls.
    touchDown(inList);
    for (int i = 1; i <= 5; ++i) touchMove(inList + Vec2(0, 20.0f * float(i)));
    EXPECT_NEAR(list->getScrollOffset(), 100, 1e-3); // the content follows the finger
    touchUp(inList + Vec2(0, 100));
    EXPECT_GT(list->getScrollOffset(), 100); // and glides on after the flick
    frames(120);                             // any glide settles inside the range
    EXPECT_GE(list->getScrollOffset(), 0);
    EXPECT_LE(list->getScrollOffset(), list->getMaxScrollOffset() + 1e-3);
    // Pulling past the top springs back to it.
    list->jumpToTop();
    swipe(inList, inList + Vec2(0, -80), 4);
    EXPECT_LT(list->getScrollOffset(), 0);
    frames(30);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
}

TEST_F(ListViewTest, DragStartingOnARowButtonScrollsAndCancelsThePress) {
    fillFromTemplate(4);
    auto* button = list->getItem(0)->getChildByName<Button*>("button");
    std::vector<Type> events;
    button->onTouch([&](RefCounted*, Type t) { events.push_back(t); });
    Vec2 onButton = button->toWorld(Vec2(50, 20));
    touchDown(onButton);
    for (int i = 1; i <= 6; ++i) touchMove(onButton + Vec2(0, 10.0f * float(i)));
    EXPECT_NEAR(list->getScrollOffset(), 60, 1e-3);
    touchUp(onButton + Vec2(0, 60));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), Type::BEGAN);
    EXPECT_EQ(events.back(), Type::CANCELED);
    // A tap on the button (no drag) is a press.
    events.clear();
    frames(120);
    list->jumpToTop();
    onButton = button->toWorld(Vec2(50, 20));
    touchDown(onButton);
    touchUp(onButton);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

TEST_F(ListViewTest, RowsOutsideTheVisiblePartCannotBePressed) {
    fillFromTemplate(4);
    auto* hidden = list->getItem(3)->getChildByName<Button*>("button"); // below the list's bottom edge
    std::vector<Type> events;
    hidden->onTouch([&](RefCounted*, Type t) { events.push_back(t); });
    Vec2 p = hidden->toWorld(Vec2(50, 20));
    ASSERT_LT(p.y, list->toWorld(Vec2(0, 0)).y);
    touchDown(p);
    touchUp(p);
    EXPECT_TRUE(events.empty());
}

} // namespace
