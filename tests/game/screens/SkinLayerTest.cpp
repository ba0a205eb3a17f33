// The skin list opened from the world map: rows, check marks, buying with coins, selecting.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "persistence/SaveXml.h"
#include "persistence/UserData.h"
#include "screens/LevelMap_Hud.h"
#include "screens/SkinLayer.h"
#include "ui/ListView.h"
#include "ui/Text.h"

using namespace engine;
using tarbo::test::ScreensFixture;

namespace {

// Opens the skin list through the HUD's skin button and checks its rows, purchases, selection and
// closing. openSkins sets the coins, shows the map and returns the list, so it comes first in the
// tests; the row helpers then look up a row's parts by child name. Row i stands for "pack_"
// followed by i + 1. Outcomes are compared in four places that have to agree: the rows, the HUD's
// coin text, UserData in memory and the saved value.
class SkinLayerTest : public ScreensFixture {
protected:
    /// Opens the map with `coins`, then the skin list from the HUD's skin button.
    SkinLayer* openSkins(int coins) {
        // Set before the map is opened, so that its HUD starts with this amount.
        UserData::share()->setCoin(coins);
        _map = openPage(1);
        frames(30);
        tapWidget(hudButton("skin_btn"));
        return sceneChild<SkinLayer>("SkinLayer");
    }
    // Uses _map, so it works only after openSkins has set it.
    Widget* hudButton(const char* name) const {
        return dynamic_cast<Widget*>(_map->getHud()->getChildByName("hud_top")->getChildByName(name));
    }
    std::string hudCoins() const { return _map->getHud()->getCoinText()->getString(); }
    static Widget* row(SkinLayer* list, int i) { return list->getListView()->getItem(i); }
    static Widget* rowButton(SkinLayer* list, int i) {
        return dynamic_cast<Widget*>(row(list, i)->getChildByName("button"));
    }
    static bool checked(SkinLayer* list, int i) { return row(list, i)->getChildByName("check")->isVisible(); }
    static std::string price(SkinLayer* list, int i) {
        return dynamic_cast<Text*>(row(list, i)->getChildByName("price"))->getString();
    }
    static bool coinIcon(SkinLayer* list, int i) { return row(list, i)->getChildByName("image_banana")->isVisible(); }
    /// Scrolls the row into view (the list shows three and a bit) and taps its button.
    void buy(SkinLayer* list, int i) {
        // A tap goes to the button's centre on the screen, so the row has to be in view first. The
        // frame after the jump lets the list settle before that point is worked out.
        list->getListView()->jumpToItem(i);
        frames(1);
        tapWidget(rowButton(list, i));
    }
    /// The coins as the save file has them.
    static std::string savedCoins() { return SaveXml::getInstance()->getStringForKey("dfsdsss654dffsdf", ""); }

    // Set by openSkins and owned by the scene. The HUD helpers dereference it unchecked.
    LevelMapLayer* _map = nullptr;
};

TEST_F(SkinLayerTest, AFirstRunListsEveryPackAndChecksTheFreeOne) {
    SkinLayer* list = openSkins(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getDepth(), 2);
    // Must stop the test on a wrong count, because the loop below indexes rows 0 to 5.
    ASSERT_EQ(list->getListView()->getItemCount(), 6u);
    const char* titles[] = {"Tarbo", "Ninja", "Ranger", "Prince", "Sunny", "Frost"};
    const char* prices[] = {"Select", "300", "500", "800", "1200", "2000"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(dynamic_cast<Text*>(row(list, i)->getChildByName("tile"))->getString(), titles[i]);
        EXPECT_EQ(price(list, i), prices[i]);
        // On a first run row 0 alone is owned; it reads "Select" where the others show a price and
        // a coin.
        EXPECT_EQ(coinIcon(list, i), i != 0) << "owned packs show no coin";
        EXPECT_EQ(checked(list, i), i == 0) << "nothing chosen yet: the free pack is worn";
    }
    EXPECT_FALSE(list->getListView()->isScrollBarEnabled());
}

TEST_F(SkinLayerTest, BuyingTakesTheCoinsOnceAndWearsThePack) {
    // 350 coins pay for Ninja at 300 and leave 50, too few for a second charge to go unnoticed.
    SkinLayer* list = openSkins(350);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(hudCoins(), "350");
    buy(list, 1); // Ninja, 300
    UserData* progress = UserData::share();
    EXPECT_EQ(progress->getCoin(), 50);
    EXPECT_TRUE(progress->isBoughtSkin("pack_2"));
    EXPECT_EQ(progress->getSKinSelected(), "pack_2");
    EXPECT_EQ(price(list, 1), "Select");
    EXPECT_FALSE(coinIcon(list, 1));
    // Checks all the rows, since wearing a new pack must also clear the mark on row 0.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(checked(list, i), i == 1) << i;
    EXPECT_EQ(hudCoins(), "50") << "the map's coin count follows without reopening it";
    EXPECT_EQ(savedCoins(), "50") << "a purchase is saved at once";

    // Pressing it again only selects it: nothing more is taken.
    buy(list, 1);
    // The row now reads "Select", and its button takes the selecting path without a charge.
    EXPECT_EQ(progress->getCoin(), 50);
    // Comparing the whole list shows that pack_2 was recorded once and not again by the second
    // press.
    EXPECT_EQ(progress->getSKinBought(), std::vector<std::string>{"pack_2"});
}

TEST_F(SkinLayerTest, SelectingAnOwnedPackMovesTheCheckAndKeepsTheCoins) {
    // Makes the pack owned without a purchase. This has to come before openSkins, so that the rows
    // are built from it.
    UserData::share()->setSKinBought("pack_3");
    UserData::share()->setSKinSelected("pack_3");
    SkinLayer* list = openSkins(120);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(checked(list, 2));
    EXPECT_FALSE(checked(list, 0)) << "a chosen pack wins over the free one";
    EXPECT_EQ(price(list, 2), "Select");
    // Row 0 can be selected although pack_1 was not put in the bought list: the free pack needs no
    // purchase.
    buy(list, 0);
    EXPECT_EQ(UserData::share()->getSKinSelected(), "pack_1");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(checked(list, i), i == 0) << i;
    EXPECT_EQ(UserData::share()->getCoin(), 120);
    EXPECT_EQ(hudCoins(), "120");
}

TEST_F(SkinLayerTest, WithTooFewCoinsNothingIsBought) {
    // One coin short of 500, the closest amount that must still be refused.
    SkinLayer* list = openSkins(499);
    ASSERT_NE(list, nullptr);
    buy(list, 2); // Ranger, 500
    UserData* progress = UserData::share();
    EXPECT_EQ(progress->getCoin(), 499);
    EXPECT_FALSE(progress->isBoughtSkin("pack_3"));
    EXPECT_EQ(progress->getSKinSelected(), "");
    EXPECT_EQ(price(list, 2), "500");
    EXPECT_TRUE(coinIcon(list, 2));
    // The refused press must leave the marks alone too, so row 0 keeps its check.
    EXPECT_TRUE(checked(list, 0));
    EXPECT_FALSE(checked(list, 2));
    EXPECT_EQ(hudCoins(), "499");
}

TEST_F(SkinLayerTest, ClosingSavesAndRemovesTheList) {
    SkinLayer* list = openSkins(10);
    ASSERT_NE(list, nullptr);
    UserData::share()->setCoin(77); // changed in memory elsewhere; the close is a save point
    Node* ui = list->getChildByName("csb")->getChildByName("ui");
    tapWidget(dynamic_cast<Widget*>(ui->getChildByName("close_btn")));
    // have() is static, so it can be asked after the list is gone; `list` itself must not be used
    // after the tap.
    EXPECT_FALSE(SkinLayer::have());
    // 77 and not the 10 set at opening: closing writes the current value.
    EXPECT_EQ(savedCoins(), "77");
}

TEST_F(SkinLayerTest, TheListIsModalAndOpensOnce) {
    SkinLayer* list = openSkins(0);
    ASSERT_NE(list, nullptr);
    // The skin button is under the list now; a second open is refused anyway.
    tapWidget(hudButton("skin_btn"));
    int lists = 0;
    for (Node* c : Stage::getInstance()->getRunningScene()->getChildren()) lists += c->getName() == "SkinLayer";
    EXPECT_EQ(lists, 1);
    // A drag over the list does not scroll the map below it.
    auto* events = EventDispatcher::getInstance();
    // Drags 400 units to the left, which would show as a negative content position if the map took
    // the touch.
    events->queueTouchBegan(0, {100, 400});
    frames(1);
    events->queueTouchMoved(0, {-300, 400});
    frames(1);
    events->queueTouchEnded(0, {-300, 400});
    // Gives a scroll that starts or glides on after the release time to show itself.
    frames(30);
    EXPECT_FLOAT_EQ(_map->getContent()->getPositionX(), 0);
}

} // namespace
