// The screens played by keys alone, as on a TV box or with a keyboard: arrows move the focus,
// Enter presses, Back goes back.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "controls/FocusNavigator.h"
#include "controls/FocusScope.h"
#include "core/Resets.h"
#include "persistence/UserData.h"
#include "screens/LevelMapLayer.h"
#include "screens/LevelMap_Hud.h"
#include "screens/SkinLayer.h"
#include "shell/GameLayer.h"
#include "shell/LoadingLayer.h"
#include "shell/MenuLayer.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/ListView.h"
#include "ui/Text.h"

using namespace engine;

namespace {

class KeyboardFlowTest : public tarbo::test::GameFixture {
protected:
    void key(KeyCode code) {
        auto* events = EventDispatcher::getInstance();
        events->queueKey(code, true);
        frames(1);
        events->queueKey(code, false);
        frames(1);
    }
    /// Starts the game for a player who has completed `levels` levels and owns `coins`.
    void startReturningPlayer(int levels, int coins) {
        givePlayerCompletedLevels(levels);
        launch();
        ASSERT_GT(framesUntil([&] { return screen<MenuLayer>() != nullptr; }, 200), 0);
        UserData::share()->setCoin(coins);
        frames(40); // the curtain has opened
    }
    /// Presses Enter on the menu and waits for the map.
    LevelMapLayer* menuToMap() {
        key(KeyCode::ENTER);
        if (framesUntil([&] { return screen<LevelMapLayer>() != nullptr; }, 200) < 0) return nullptr;
        frames(40);
        return screen<LevelMapLayer>();
    }
    static Widget* focus() {
        FocusScope* scope = FocusNavigator::share()->getActiveScope();
        return scope ? scope->getFocus() : nullptr;
    }
    static Widget* hudButton(LevelMapLayer* map, const char* layout, const char* name) {
        return dynamic_cast<Widget*>(map->getHud()->getChildByName(layout)->getChildByName(name));
    }
};

TEST_F(KeyboardFlowTest, FromTheMenuThroughTheMapToALevelsLoadingScreen) {
    startReturningPlayer(1, 0);
    LevelMapLayer* map = menuToMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getHud()->getMapIndex(), 1);
    // The keys start on the highest unlocked level, and its frame shows.
    Widget* two = dynamic_cast<Widget*>(map->getLocations()[1].node);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(focus(), two);
    EXPECT_NE(two->getChildByName(FocusScope::kFrameName), nullptr);
    key(KeyCode::LEFT_ARROW);
    EXPECT_EQ(focus(), map->getLocations()[0].node);
    key(KeyCode::ENTER);
    ASSERT_GT(framesUntil([&] { return screen<LoadingLayer>() != nullptr; }, 200), 0);
    EXPECT_EQ(screen<LoadingLayer>()->getLevelMap(), 1);
    ASSERT_GT(framesUntil([&] { return screen<GameLayer>() != nullptr; }, 400), 0);
    EXPECT_EQ(screen<GameLayer>()->getLevel(), 1);
}

TEST_F(KeyboardFlowTest, ASkinIsBoughtByKeysAndTheNextLevelStartsInIt) {
    startReturningPlayer(1, 350);
    LevelMapLayer* map = menuToMap();
    ASSERT_NE(map, nullptr);
    // Up to the top bar, then right to the skins.
    key(KeyCode::UP_ARROW);
    EXPECT_EQ(focus(), hudButton(map, "hud_top", "btn_lb"));
    key(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(focus(), hudButton(map, "hud_top", "btn_tut"));
    key(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(focus(), hudButton(map, "hud_top", "skin_btn"));
    key(KeyCode::ENTER);
    auto* skins = dynamic_cast<SkinLayer*>(Stage::getInstance()->getRunningScene()->getChildByName("SkinLayer"));
    ASSERT_NE(skins, nullptr);
    frames(30);
    // The list starts on the hero worn now; down to the Ninja and buy it.
    ListView* list = skins->getListView();
    EXPECT_EQ(focus(), list->getItem(0)->getChildByName("button"));
    key(KeyCode::DOWN_ARROW);
    EXPECT_EQ(focus(), list->getItem(1)->getChildByName("button"));
    key(KeyCode::ENTER);
    EXPECT_EQ(UserData::share()->getCoin(), 50);
    EXPECT_EQ(UserData::share()->getSKinSelected(), "pack_2");
    EXPECT_EQ(map->getHud()->getCoinText()->getString(), "50");
    // Back closes the list; the map has the keys again where they were.
    key(KeyCode::BACK);
    EXPECT_FALSE(SkinLayer::have());
    EXPECT_EQ(focus(), hudButton(map, "hud_top", "skin_btn"));
    // Down to the levels, onto level 2, and into it.
    key(KeyCode::DOWN_ARROW);
    Widget* two = dynamic_cast<Widget*>(map->getLocations()[1].node);
    for (int i = 0; i < 4 && focus() != two; ++i) key(KeyCode::LEFT_ARROW);
    ASSERT_EQ(focus(), two);
    key(KeyCode::ENTER);
    ASSERT_GT(framesUntil([&] { return screen<LoadingLayer>() != nullptr; }, 200), 0);
    LoadingLayer* loading = screen<LoadingLayer>();
    EXPECT_EQ(loading->getLevelMap(), 2);
    Node* holder = loading->getChildren().front()->getChildByName("spineGohan");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(holder->getChildren().front()->getName(), "gohan_2") << "the new hero runs on the loading screen";
}

TEST_F(KeyboardFlowTest, BackGoesFromTheMapToTheMenuAndQuitsFromTheMenu) {
    startReturningPlayer(3, 0);
    ASSERT_NE(menuToMap(), nullptr);
    key(KeyCode::BACK);
    ASSERT_GT(framesUntil([&] { return screen<MenuLayer>() != nullptr; }, 200), 0);
    EXPECT_FALSE(Stage::getInstance()->isQuitRequested());
    frames(40);
    key(KeyCode::ESCAPE);
    EXPECT_TRUE(Stage::getInstance()->isQuitRequested()) << "Escape on the menu asks nothing";
}

TEST_F(KeyboardFlowTest, ThePageButtonsAreReachedAndPressedByKeys) {
    startReturningPlayer(12, 0);
    LevelMapLayer* map = menuToMap();
    ASSERT_NE(map, nullptr);
    // From the last level of page 1, right leads to the next-page button.
    Widget* ten = dynamic_cast<Widget*>(map->getLocations()[9].node);
    ASSERT_EQ(focus(), ten);
    const float x = FocusScope::centreOf(ten).x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 1280) << "the strip scrolled the focused level into view";
    key(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(focus(), map->getHud()->getNextButton());
    key(KeyCode::ENTER);
    ASSERT_GT(framesUntil([&] { return screen<LevelMapLayer>() != map; }, 200), 0);
    LevelMapLayer* two = screen<LevelMapLayer>();
    EXPECT_EQ(two->getHud()->getMapIndex(), 2);
    EXPECT_EQ(focus(), two->getLocations()[2].node) << "level 13 is the highest one open on page 2";
}

TEST_F(KeyboardFlowTest, AResetAfterAKeyboardRunStartsTheNextSessionWithoutAFocus) {
    startReturningPlayer(1, 0);
    ASSERT_NE(menuToMap(), nullptr);
    ASSERT_TRUE(FocusNavigator::share()->isShowingFocus());
    ASSERT_FALSE(LevelMapLayer::_dataMap.empty());
    app.reset();

    Resets::resetAll();

    EXPECT_FALSE(FocusNavigator::share()->isShowingFocus()) << "a new session's players may never use keys";
    EXPECT_EQ(FocusNavigator::share()->getActiveScope(), nullptr);
    EXPECT_TRUE(LevelMapLayer::_dataMap.empty());
}

} // namespace
