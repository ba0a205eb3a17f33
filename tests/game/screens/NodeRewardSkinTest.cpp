// The reward-skin dialog: which pack it offers, the video, the busy state and where it leads.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "persistence/SaveXml.h"
#include "persistence/UserData.h"
#include "screens/NodeRewardSkin.h"
#include "services/OrvAdsManager.h"
#include "shell/LoadingLayer.h"
#include "skeleton/Clip.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"

using namespace engine;
using tarbo::test::ScreensFixture;

namespace {

// Plays the reward-skin dialog by touch over a world-map page and checks the pack it offers, the
// video request, the grant and the scene it leads to. Dialogs come from
// NodeRewardSkin::addToScene, and tests that expect a video to play call waitForVideo first. Tests
// that leave the dialog keep the old Scene pointer so they can tell when another scene runs. The
// grant is then read from the UserData and SaveXml singletons, which outlive the dialog.
class NodeRewardSkinTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The dialog opens over the level-complete dialog; any running scene will do here.
        openPage(1);
        // Launching the game and opening the page can send messages of their own. Clearing them
        // here lets exact counts, such as one "logEvent", cover the test alone.
        host().clearReceived();
    }
    /// Waits until a video is ready, as a player would before pressing "watch".
    void waitForVideo() {
        // The host's answer comes on a later frame, not inside this call, hence the two frames
        // after it. They are enough with the instant settings of the fixture.
        OrvAdsManager::getInstance()->loadRewardAd("");
        frames(2);
    }
    // The buttons sit two levels down, under rootNode and node. The inner lookups are dereferenced
    // unchecked, so a layout without those nodes crashes the test instead of failing an
    // expectation.
    static Widget* button(NodeRewardSkin* dialog, const char* name) {
        return dynamic_cast<Widget*>(dialog->getChildByName("rootNode")->getChildByName("node")->getChildByName(name));
    }
    // The notice hangs directly under rootNode, beside "node", so button() cannot find it.
    static Node* noVideo(NodeRewardSkin* dialog) {
        return dialog->getChildByName("rootNode")->getChildByName("img_no_video");
    }
    static std::string skeletonFile(NodeRewardSkin* dialog) {
        SkeletonAnimation* spine = dialog->getSpine();
        return spine ? spine->getSkeletonData()->getFile() : "";
    }
    /// Runs frames until the dialog's curtain has closed and the next scene runs.
    bool leftTheScene(Scene* before) {
        // framesUntil gives a count above zero once the condition holds. After 240 frames it gives
        // up and the caller's assertion fails.
        return framesUntil([&] { return Stage::getInstance()->getRunningScene() != before; }, 240) > 0;
    }
};

// `asked` goes to addToScene and may lie outside the range; `offered` is what getSkin must return
// for it.
struct OfferCase {
    int asked, offered;
};

class RewardSkinOffers : public NodeRewardSkinTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(RewardSkinOffers, TheSkinNumberIsClampedToTheSixPacks) {
    NodeRewardSkin* dialog = NodeRewardSkin::addToScene(GetParam().asked, NodeRewardSkin::TO_WORLD_MAP, 5);
    // A refused dialog comes back as null, so this has to stop the test before the pointer is
    // used.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getSkin(), GetParam().offered);
    EXPECT_EQ(dialog->getName(), "NodeRewardSkin");
    EXPECT_EQ(dialog->getDepth(), 11);
    // The clamped number must also reach the artwork: asking for 9 has to load a file whose name
    // contains "gohan_6.skel".
    EXPECT_NE(skeletonFile(dialog).find("gohan_" + std::to_string(GetParam().offered) + ".skel"), std::string::npos)
        << skeletonFile(dialog);
    ASSERT_NE(dialog->getSpine()->getCurrent(0), nullptr);
    EXPECT_EQ(dialog->getSpine()->getCurrent(0)->getAnimationName(), "idle2");
}

// Covers both ends and the middle: 9 drops to 6, 0 and -3 rise to 1, while 2 and the upper limit 6
// pass unchanged.
INSTANTIATE_TEST_SUITE_P(Skins, RewardSkinOffers,
                         ::testing::Values(OfferCase{9, 6}, OfferCase{0, 1}, OfferCase{-3, 1}, OfferCase{2, 2},
                                           OfferCase{6, 6}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // minus sign is spelled out: -3 becomes "skin_minus3".
                             return "skin" + std::string(info.param.asked < 0 ? "_minus" : "") +
                                    std::to_string(std::abs(info.param.asked));
                         });

TEST_F(NodeRewardSkinTest, ASecondDialogIsNotOpenedWhileOneIsThere) {
    NodeRewardSkin* first = NodeRewardSkin::addToScene(2, NodeRewardSkin::TO_NEXT_LEVEL, 5);
    ASSERT_NE(first, nullptr);
    // All three arguments differ from the first call, so the checks below would notice if the
    // refused call had changed the open dialog.
    EXPECT_EQ(NodeRewardSkin::addToScene(3, NodeRewardSkin::REPLAY, 10), nullptr);
    int dialogs = 0;
    // The comparison yields 0 or 1, so the sum is the number of dialogs in the scene.
    for (Node* c : Stage::getInstance()->getRunningScene()->getChildren()) dialogs += c->getName() == "NodeRewardSkin";
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(first->getSkin(), 2);
    EXPECT_EQ(first->getAction(), NodeRewardSkin::TO_NEXT_LEVEL);
}

// `action` and `level` go to addToScene. `loadingLevel` is the level the loading screen must hold
// afterwards, which for TO_NEXT_LEVEL is one above `level`.
struct AfterCase {
    int action;
    int level;
    int loadingLevel; // 0: the world map
};

class RewardSkinEarned : public NodeRewardSkinTest, public ::testing::WithParamInterface<AfterCase> {};

TEST_P(RewardSkinEarned, AWatchedVideoGrantsTheSkinAndClosesIntoThePendingAction) {
    waitForVideo();
    NodeRewardSkin* dialog = NodeRewardSkin::addToScene(2, GetParam().action, GetParam().level);
    ASSERT_NE(dialog, nullptr);
    // Taken before the tap, because the closing is recognised by the running scene no longer being
    // this one.
    Scene* before = Stage::getInstance()->getRunningScene();
    tapWidget(button(dialog, "watch_btn"));
    // The button is off as soon as the tap has been handled, so a second press cannot ask for
    // another video.
    EXPECT_FALSE(button(dialog, "watch_btn")->isEnabled());
    EXPECT_EQ(host().countReceived("showAdmobReward"), 1);
    frames(3); // the video plays and is watched to the end
    ASSERT_TRUE(dialog->isBusy());
    EXPECT_EQ(dialog->getSpine()->getCurrent(0)->getAnimationName(), "win");
    // This is the skin inside the skeleton, a separate thing from the pack number that getSkin
    // returns.
    EXPECT_EQ(dialog->getSpine()->getSkeleton().getSkin()->name, "average");

    // Busy: the menu button no longer closes it.
    tapWidget(button(dialog, "menu_btn"));
    // Together with the three frames above this stays below the two seconds the grant takes, so
    // the old scene must still run and the pack must still be missing.
    seconds(1.5);
    EXPECT_EQ(Stage::getInstance()->getRunningScene(), before);
    EXPECT_FALSE(UserData::share()->isBoughtSkin("pack_2")) << "granted only after two seconds";

    // The dialog belongs to the scene that is replaced here, so from this point the test reads the
    // singletons and the new scene, not `dialog`.
    ASSERT_TRUE(leftTheScene(before));
    UserData* progress = UserData::share();
    EXPECT_TRUE(progress->isBoughtSkin("pack_2"));
    EXPECT_EQ(progress->getSKinSelected(), "pack_2");
    // Reads the stored value, which shows that the choice was written out and not just changed in
    // memory.
    EXPECT_EQ(SaveXml::getInstance()->getStringForKey("dsnSelfsgetSKctedMinedf", ""), "pack_2") << "saved";
    // The map is reached without a LoadingLayer at the end, so the two outcomes need different
    // checks.
    if (GetParam().loadingLevel == 0) {
        EXPECT_NE(sceneChild<LevelMapLayer>("LevelMapLayer"), nullptr);
    } else {
        ASSERT_NE(screen<LoadingLayer>(), nullptr);
        EXPECT_EQ(screen<LoadingLayer>()->getLevelMap(), GetParam().loadingLevel);
    }
}

// With level 5, TO_WORLD_MAP ends on the map, TO_NEXT_LEVEL loads 6 and REPLAY loads 5 again. The
// test names use the action's number, so two cases with the same action would clash.
INSTANTIATE_TEST_SUITE_P(Actions, RewardSkinEarned,
                         ::testing::Values(AfterCase{NodeRewardSkin::TO_WORLD_MAP, 5, 0},
                                           AfterCase{NodeRewardSkin::TO_NEXT_LEVEL, 5, 6},
                                           AfterCase{NodeRewardSkin::REPLAY, 5, 5}),
                         [](const auto& info) { return "action" + std::to_string(info.param.action); });

TEST_F(NodeRewardSkinTest, WithoutAVideoItFlashesAndOnlyTheMenuButtonLeadsOn) {
    host().settings().rewardedVideo.available = false;
    NodeRewardSkin* dialog = NodeRewardSkin::addToScene(3, NodeRewardSkin::TO_WORLD_MAP, 10);
    ASSERT_NE(dialog, nullptr);
    Scene* before = Stage::getInstance()->getRunningScene();
    EXPECT_FALSE(noVideo(dialog)->isVisible());
    tapWidget(button(dialog, "watch_btn"));
    EXPECT_EQ(host().countReceived("showAdmobReward"), 0);
    EXPECT_EQ(host().countReceived("logEvent"), 1) << "the press is reported before the check";
    // Looks in the middle of the flash; by the next check 1.7 seconds have passed in all and the
    // notice must be hidden again.
    seconds(0.4);
    EXPECT_TRUE(noVideo(dialog)->isVisible());
    EXPECT_GT(noVideo(dialog)->getOpacity(), 0);
    seconds(1.3);
    EXPECT_FALSE(noVideo(dialog)->isVisible()) << "the flash is over";
    // The watch button stays off after the failed try. The dialog is not busy, though, so the menu
    // button still works, unlike after a watched video.
    EXPECT_FALSE(button(dialog, "watch_btn")->isEnabled());
    EXPECT_FALSE(dialog->isBusy());
    tapWidget(button(dialog, "menu_btn"));
    ASSERT_TRUE(leftTheScene(before));
    EXPECT_NE(sceneChild<LevelMapLayer>("LevelMapLayer"), nullptr);
    EXPECT_FALSE(UserData::share()->isBoughtSkin("pack_3"));
}

TEST_F(NodeRewardSkinTest, AVideoClosedEarlyGrantsNothing) {
    // The video still plays and the host still answers, but the answer says it was not completed.
    host().settings().rewardedVideo.watchToEnd = false;
    waitForVideo();
    NodeRewardSkin* dialog = NodeRewardSkin::addToScene(2, NodeRewardSkin::TO_WORLD_MAP, 5);
    ASSERT_NE(dialog, nullptr);
    tapWidget(button(dialog, "watch_btn"));
    // Longer than the two seconds a grant takes, so a missing pack here means it was refused and
    // not merely late.
    seconds(3);
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_FALSE(UserData::share()->isBoughtSkin("pack_2"));
    EXPECT_FALSE(button(dialog, "watch_btn")->isEnabled());
    EXPECT_TRUE(button(dialog, "menu_btn")->isEnabled());
}

TEST_F(NodeRewardSkinTest, AVideoThatEndsAfterTheDialogHasGoneStillGrantsTheSkin) {
    // Two seconds of play leave time to replace the scene before the host's answer arrives.
    host().settings().rewardedVideo.duration = 2;
    waitForVideo();
    NodeRewardSkin* dialog = NodeRewardSkin::addToScene(4, NodeRewardSkin::TO_WORLD_MAP, 5);
    ASSERT_NE(dialog, nullptr);
    Scene* before = Stage::getInstance()->getRunningScene();
    tapWidget(button(dialog, "watch_btn"));
    // The video covers the game, but the scene may still change under it.
    Stage::getInstance()->replaceScene(Scene::create());
    ASSERT_TRUE(leftTheScene(before));
    // Outlasts the two-second video. The answer then comes with the dialog's scene already
    // replaced, so granting and selecting the pack must not depend on that dialog.
    seconds(2.5);
    EXPECT_TRUE(UserData::share()->isBoughtSkin("pack_4"));
    EXPECT_EQ(UserData::share()->getSKinSelected(), "pack_4");
}

} // namespace
