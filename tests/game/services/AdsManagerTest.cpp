// The ads manager: the network choice, the id checks, and one-shot completions, through the
// desktop host.
#include <gtest/gtest.h>

#include "Config.h"
#include "ServicesFixture.h"
#include "desktop/DesktopAdPlaceholder.h"
#include "services/NDKHelper.h"
#include "services/OrvAdsManager.h"

using engine::Value;
using engine::ValueMap;

namespace tarbo::test {
namespace {

using Names = std::vector<std::string>;

// Tests the ads manager from both sides: the requests it sends to the desktop host and the replies
// that come back through NDKHelper. manager() rebuilds the singleton with chosen settings and
// clears the message log, so sentNames() holds just what the test caused. reply() plays a host
// answer by hand, while the flow tests further down let the host answer by itself as time passes.
// Completions are registered as NDKHelper selectors, which is why the tests look at that list to
// see whether one is still waiting.
class AdsManagerTest : public ServicesFixture {
protected:
    // The game's configured ids, with which the manager picks AdMob.
    static OrvAdsManager::Settings admob() { return OrvAdsManager::Settings::fromConfig(); }
    // Ids that make the manager pick the other network: the AdMob ones are too short to count, the
    // mopub ones long enough to use. Tests shorten single fields of it to reach the limits.
    static OrvAdsManager::Settings mopub() {
        OrvAdsManager::Settings s;
        s.admobBannerId = "ab";
        s.admobIntersId = "short-id1"; // 9 characters: too short to count as AdMob
        s.admobRewardId = "";
        s.mopubBannerId = "mopub-banner";
        s.mopubIntersId = "mopub-inters";
        s.mopubRewardId = "mopub-reward";
        s.bannerPosition = "Top";
        return s;
    }
    OrvAdsManager* manager(const OrvAdsManager::Settings& s) {
        // Drops the current instance and hands over the settings for the next one, which
        // getInstance then creates. A manager pointer from an earlier call is no longer valid
        // after this.
        OrvAdsManager::destroyInstance(s);
        auto* m = OrvAdsManager::getInstance();
        // A new manager announces its ids at once; without this the "setUpAdsNetworkId" message
        // would head each list of names.
        host().clearReceived();
        return m;
    }
    // `params` is pasted in as raw JSON, so a string argument needs its own quotes, as in
    // R"("ignored")". With null the key is left out altogether, which is a different case from an
    // empty object.
    void reply(const std::string& name, const char* params = nullptr) {
        std::string text = R"({"calling_method_name":")" + name + "\"";
        if (params) text += std::string(R"(,"calling_method_params":)") + params;
        // Goes in through the message entry point, so the lookup of the registered selector is
        // tested as well.
        NDKHelper::receiveMessage(text + "}");
    }
    bool registered(const char* name) const {
        // Both group and name have to match, since the selector list is shared and not kept by the
        // ads manager alone.
        for (const auto& r : NDKHelper::getSelectorList()) {
            if (r.getGroup() == "OrvAdsManager" && r.getName() == name) return true;
        }
        return false;
    }
};

TEST_F(AdsManagerTest, FirstUseSendsTheIdsOnce) {
    // Does not use manager(), because that would clear the very message this test looks for.
    OrvAdsManager::destroyInstance(admob());
    auto* m = OrvAdsManager::getInstance();
    EXPECT_TRUE(m->getNetworkIdsSent());
    m->setBannerVisible(false);
    m->loadInterstitial("");
    // Asks for the instance again instead of using `m`: the ids must not be sent a second time,
    // and the exact list below would show it.
    OrvAdsManager::getInstance()->showInterstitial(nullptr);
    EXPECT_EQ(sentNames(), (Names{"setUpAdsNetworkId", "hideAdmobBanner", "loadAdmobInters", "showAdmobInters"}));
    const ValueMap& ids = host().getNetworkIds();
    EXPECT_EQ(ids.at("AdmobBannerId").asString(), Config::ADMOB_BANNER_ID);
    EXPECT_EQ(ids.at("AdmobIntersId").asString(), Config::ADMOB_INTERSTITIAL_ID);
    EXPECT_EQ(ids.at("AdmobRewardId").asString(), Config::ADMOB_REWARD_AD_ID);
    EXPECT_EQ(ids.at("AdmobNativeId").asString(), Config::ADMOB_NATIVE_ID);
    EXPECT_EQ(ids.at("MopubBannerId").asString(), "");
    EXPECT_EQ(ids.at("MopubIntersId").asString(), "");
    EXPECT_EQ(ids.at("BannerPosition").asString(), "Bottom");
    // A fixed number of keys makes the test fail when one is added to the message without being
    // checked here.
    EXPECT_EQ(ids.size(), 7u);
}

// `act` runs on a manager built for the chosen network, and `expected` lists the requests it must
// cause, in order.
struct NetworkCase {
    const char* label;
    bool useMopub;
    std::function<void(OrvAdsManager*)> act;
    Names expected;
};

class AdsNetworkTest : public AdsManagerTest, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(AdsNetworkTest, PicksTheRequestsOfTheNetwork) {
    const auto& c = GetParam();
    auto* m = manager(c.useMopub ? mopub() : admob());
    // The choice follows from the ids alone; no setting names the network.
    EXPECT_EQ(m->getUseAdmob(), !c.useMopub);
    c.act(m);
    // Comparing the whole list also catches an extra request or one sent to the other network.
    EXPECT_EQ(sentNames(), c.expected);
}

// Pairs each action on AdMob with the same action on the other network, so the request names can
// be compared directly. The shows pass null as completion, which must not keep the request from
// being sent.
INSTANTIATE_TEST_SUITE_P(Cases, AdsNetworkTest,
                         ::testing::Values(NetworkCase{"admob_banner",
                                                       false,
                                                       [](auto* m) {
                                                           m->setBannerVisible(true);
                                                           m->setBannerVisible(false);
                                                       },
                                                       {"showAdmobBanner", "hideAdmobBanner"}},
                                           NetworkCase{"mopub_banner",
                                                       true,
                                                       [](auto* m) {
                                                           m->setBannerVisible(true);
                                                           m->setBannerVisible(false);
                                                       },
                                                       {"showMopubBanner", "hideMopubBanner"}},
                                           NetworkCase{"admob_interstitial",
                                                       false,
                                                       [](auto* m) {
                                                           m->loadInterstitial("");
                                                           m->showInterstitial(nullptr);
                                                       },
                                                       {"loadAdmobInters", "showAdmobInters"}},
                                           NetworkCase{"mopub_interstitial",
                                                       true,
                                                       [](auto* m) {
                                                           m->loadInterstitial("");
                                                           m->showInterstitial(nullptr);
                                                       },
                                                       {"loadMopubInters", "showMopubInters"}},
                                           NetworkCase{"admob_reward",
                                                       false,
                                                       [](auto* m) {
                                                           m->loadRewardAd("ignored");
                                                           m->showRewardAd(nullptr);
                                                       },
                                                       {"loadAdmobReward", "showAdmobReward"}},
                                           NetworkCase{"mopub_reward",
                                                       true,
                                                       [](auto* m) {
                                                           m->loadRewardAd("");
                                                           m->showRewardAd(nullptr);
                                                       },
                                                       {"loadMopubReward", "showMopubReward"}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AdsManagerTest, MopubRequestsCarryTheirIds) {
    auto* m = manager(mopub());
    m->loadInterstitial("");
    // Compares the complete parameter map, so an additional key would fail as well as a wrong id.
    EXPECT_EQ(host().getLastParams("loadMopubInters"), Value(ValueMap{{"intersId", Value("mopub-inters")}}));
    m->loadRewardAd("");
    EXPECT_EQ(host().getLastParams("loadMopubReward"), Value(ValueMap{{"rewardId", Value("mopub-reward")}}));
    m->showRewardAd(nullptr);
    // Showing carries the id too, not just loading.
    EXPECT_EQ(host().getLastParams("showMopubReward"), Value(ValueMap{{"rewardId", Value("mopub-reward")}}));
}

TEST_F(AdsManagerTest, PlacementReplacesTheConfiguredIdFromTenCharacters) {
    // Three loads test the limit: no placement and one of 9 characters keep the configured id, one
    // of 10 replaces it.
    auto* m = manager(admob());
    m->loadInterstitial("");
    m->loadInterstitial("123456789");
    m->loadInterstitial("1234567890");
    auto sent = host().getReceivedMessages();
    ASSERT_EQ(sent.size(), 3u);
    // Matched as a piece of the raw message text, so it depends on the JSON being written without
    // spaces.
    const std::string configured = std::string(R"({"intersId":")") + Config::ADMOB_INTERSTITIAL_ID + "\"}";
    EXPECT_NE(sent[0].find(configured), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find(configured), std::string::npos) << sent[1];
    EXPECT_NE(sent[2].find(R"({"intersId":"1234567890"})"), std::string::npos) << sent[2];
}

TEST_F(AdsManagerTest, UnusableIdsMakeBannerAndInterstitialCallsNoOps) {
    auto s = mopub();
    s.mopubBannerId = "1234"; // shorter than 5
    s.mopubIntersId = "";
    auto* m = manager(s);
    m->setBannerVisible(true);
    // A placement of 19 characters would normally replace the configured id, but it cannot make up
    // for an unusable one: the id check comes first.
    m->loadInterstitial("a-long-placement-id");
    // The show does nothing at all here, so its completion is not called either.
    m->showInterstitial([] {});
    m->loadRewardAd(""); // rewarded requests have no id check
    EXPECT_EQ(sentNames(), (Names{"loadMopubReward"}));
}

TEST_F(AdsManagerTest, AnIdCountsAsUsableFromFiveCharacters) {
    // The three ids lie just below, on and just above the limit of five characters.
    struct Case {
        const char* id;
        bool usable;
    } cases[] = {{"1234", false}, {"12345", true}, {"123456", true}};
    for (const auto& c : cases) {
        auto s = mopub();
        s.mopubBannerId = c.id;
        s.mopubIntersId = c.id;
        // A fresh manager for each id, because the settings are handed over at creation; it also
        // empties the log for the comparison below.
        auto* m = manager(s);
        m->setBannerVisible(true);
        // No placement is given, so the configured id alone decides.
        m->loadInterstitial("");
        m->showInterstitial(nullptr);
        EXPECT_EQ(sentNames(), c.usable ? (Names{"showMopubBanner", "loadMopubInters", "showMopubInters"}) : Names{})
            << '"' << c.id << '"';
    }
}

TEST_F(AdsManagerTest, OnlyTheLastRewardCompletionIsCalledOnce) {
    auto* m = manager(admob());
    int first = 0, second = 0;
    bool gotComplete = false;
    int gotValue = -1;
    // Starts as true, so the check below fails if the completion has not run.
    bool loadSentBeforeCompletion = true;
    m->showRewardAd([&](bool, int) { ++first; });
    // Replaces the first completion, which is dropped without a call.
    m->showRewardAd([&](bool complete, int value) {
        ++second;
        gotComplete = complete;
        gotValue = value;
        // Records, while the completion is running, whether the next load had already gone out.
        loadSentBeforeCompletion = host().countReceived("loadAdmobReward") > 0;
    });
    // Two shows but one selector: the second registration took the place of the first.
    EXPECT_EQ(NDKHelper::getSelectorList().size(), 1u);
    // The first reply delivers 5 and uses up the completion. The second, with 6, finds nothing
    // registered, so gotValue stays 5 and `second` stays 1.
    reply("showRewardAdComplete", R"({"isComplete":true,"rewardValue":5})");
    reply("showRewardAdComplete", R"({"isComplete":true,"rewardValue":6})"); // no handler any more
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(gotComplete);
    EXPECT_EQ(gotValue, 5);
    // The completion runs first, then the next video is asked for.
    EXPECT_FALSE(loadSentBeforeCompletion);
    // One load for two replies: a reply that finds no handler does not ask for a video.
    EXPECT_EQ(host().countReceived("loadAdmobReward"), 1);
    EXPECT_FALSE(registered("showRewardAdComplete"));
    EXPECT_FALSE(m->hasRewardCompletion());
}

TEST_F(AdsManagerTest, ReplyWithoutParametersDropsTheCompletion) {
    auto* m = manager(admob());
    int calls = 0;
    m->showRewardAd([&](bool, int) { ++calls; });
    // The completion is dropped uncalled, so a caller must not count on hearing back. The handler
    // is still removed and the next video still requested.
    reply("showRewardAdComplete");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(host().countReceived("loadAdmobReward"), 1);
    EXPECT_FALSE(registered("showRewardAdComplete"));
    EXPECT_FALSE(m->hasRewardCompletion());
}

TEST_F(AdsManagerTest, MissingKeysReadAsFalseAndZero) {
    auto* m = manager(admob());
    // Both variables start with values other than the expected ones, so false and 0 can only come
    // from the completion.
    bool complete = true;
    int value = -1;
    m->showRewardAd([&](bool c, int v) {
        complete = c;
        value = v;
    });
    // The parameters are present but empty; unlike a reply without any, this one does call the
    // completion.
    reply("showRewardAdComplete", "{}");
    EXPECT_FALSE(complete);
    EXPECT_EQ(value, 0);
}

TEST_F(AdsManagerTest, ACompletionMayAskForTheNextVideo) {
    auto* m = manager(admob());
    int calls = 0;
    // The handler has to be cleared before the completion runs. If it were cleared afterwards, the
    // show requested inside would lose its own registration.
    m->showRewardAd([&](bool, int) {
        ++calls;
        m->showRewardAd([&](bool, int) { calls += 10; });
    });
    reply("showRewardAdComplete", R"({"isComplete":true,"rewardValue":1})");
    EXPECT_TRUE(registered("showRewardAdComplete"));
    reply("showRewardAdComplete", R"({"isComplete":true,"rewardValue":1})");
    // The outer completion adds 1 and the inner one 10, so 11 means that both ran once.
    EXPECT_EQ(calls, 11);
}

TEST_F(AdsManagerTest, InterstitialCompletionIsOneShot) {
    auto* m = manager(admob());
    m->showInterstitial(nullptr);
    // With a null completion there is nothing to call back, so no selector is registered.
    EXPECT_FALSE(registered("interstitialDidDismissScreenComplete"));
    int calls = 0;
    m->showInterstitial([&] { ++calls; });
    EXPECT_TRUE(registered("interstitialDidDismissScreenComplete"));
    // Parameters do not matter for an interstitial: this reply carries a string, the next one
    // nothing. The first uses up the completion, so the second changes nothing.
    reply("interstitialDidDismissScreenComplete", R"("ignored")");
    reply("interstitialDidDismissScreenComplete");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(registered("interstitialDidDismissScreenComplete"));
}

TEST_F(AdsManagerTest, ReadinessAsksForALoadWhenNotReady) {
    host().settings() = instantSettings();
    auto* m = manager(admob());
    // Asking has a side effect: when no video is ready, the question itself sends a load request.
    EXPECT_FALSE(m->isRewardAdReady());
    EXPECT_EQ(sentNames(), (Names{"loadAdmobReward"}));
    // The answer to the load needs a frame to arrive, even with instant settings.
    frames(1);
    EXPECT_TRUE(m->isRewardAdReady());
    EXPECT_EQ(sentNames(), (Names{"loadAdmobReward"})); // ready: no further load
}

// ---- whole flows through the host -----------------------------------------------------------

struct VideoFlow {
    // `label` becomes the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* label;
    bool watchToEnd;
    bool tapToClose;
    bool expectComplete;
};

class RewardedVideoFlowTest : public AdsManagerTest, public ::testing::WithParamInterface<VideoFlow> {};

TEST_P(RewardedVideoFlowTest, PlaceholderThenAnswer) {
    const auto& c = GetParam();
    auto& s = host().settings();
    s.rewardedVideo.loadDelay = 0.5;
    s.rewardedVideo.duration = 3;
    s.rewardedVideo.watchToEnd = c.watchToEnd;
    s.rewardedVideo.rewardValue = 25;
    auto* m = manager(admob());
    // Starts the load as well, so the half second of loadDelay counts from here: not ready after
    // 0.4 seconds, ready after 0.6.
    EXPECT_FALSE(m->isRewardAdReady());
    seconds(0.4);
    EXPECT_FALSE(m->isRewardAdReady());
    seconds(0.2);
    ASSERT_TRUE(m->isRewardAdReady());

    int calls = 0;
    bool complete = false;
    int value = 0;
    // The readiness questions above may have sent more than one load, so the final check counts
    // from this point.
    const int loadsBefore = host().countReceived("loadAdmobReward");
    m->showRewardAd([&](bool cpl, int v) {
        ++calls;
        complete = cpl;
        value = v;
    });
    // No frame has run since the show: the placeholder is put into the scene within the call.
    EXPECT_NE(scene()->getChildByName(desktop::DesktopAdPlaceholder::NODE_NAME), nullptr);
    EXPECT_EQ(host().getAdOnScreen(), desktop::DesktopHost::AdOnScreen::REWARDED_VIDEO);
    if (c.tapToClose) {
        // Press and release are queued together, and the three frames give the placeholder time to
        // take them and the answer time to come back.
        auto* d = engine::EventDispatcher::getInstance();
        d->queueTouchBegan(1, engine::Vec2(640, 360));
        d->queueTouchEnded(1, engine::Vec2(640, 360));
        frames(3);
    } else {
        // Just short of the three-second video, so no answer may have come; the next 0.2 seconds
        // pass its end.
        seconds(2.9);
        EXPECT_EQ(calls, 0);
        seconds(0.2);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(complete, c.expectComplete);
    // The value arrives even when the video was closed early, so a completion has to look at the
    // flag and not at the value before it grants anything.
    EXPECT_EQ(value, 25);
    EXPECT_EQ(scene()->getChildByName(desktop::DesktopAdPlaceholder::NODE_NAME), nullptr);
    EXPECT_EQ(host().countReceived("loadAdmobReward"), loadsBefore + 1); // the next video starts loading
}

// Covers a full view and the two ways of stopping short. "closed_early_by_settings" still runs the
// full three seconds before it reports an incomplete video, while the tap ends it at once although
// watchToEnd is true.
INSTANTIATE_TEST_SUITE_P(Cases, RewardedVideoFlowTest,
                         ::testing::Values(VideoFlow{"watched", true, false, true},
                                           VideoFlow{"closed_early_by_settings", false, false, false},
                                           VideoFlow{"closed_early_by_tap", true, true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AdsManagerTest, NoVideoAvailableMeansNeverReadyAndAFailedShow) {
    host().settings() = instantSettings();
    host().settings().rewardedVideo.available = false;
    auto* m = manager(admob());
    EXPECT_FALSE(m->isRewardAdReady());
    // The first question asked for a load, and with no video to offer it leads nowhere however
    // many frames pass.
    frames(5);
    EXPECT_FALSE(m->isRewardAdReady());
    int calls = 0;
    // Starts as true, so that the false below has to come from the completion.
    bool complete = true;
    m->showRewardAd([&](bool c, int) {
        ++calls;
        complete = c;
    });
    frames(2);
    // A rewarded show without a video is still answered, with the flag false, so a waiting caller
    // can go on. An interstitial that is not loaded gives no answer.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(complete);
}

TEST_F(AdsManagerTest, InterstitialFlowThroughTheHost) {
    host().settings() = instantSettings();
    host().settings().interstitial.duration = 1;
    auto* m = manager(admob());
    int calls = 0;
    m->showInterstitial([&] { ++calls; }); // nothing loaded yet: nothing shown, no answer
    frames(2);
    EXPECT_EQ(calls, 0);
    m->loadInterstitial("");
    frames(1);
    EXPECT_TRUE(host().isInterstitialLoaded());
    // Takes the place of the completion left unanswered above; `calls` would reach 2 if both were
    // kept.
    m->showInterstitial([&] { ++calls; });
    EXPECT_EQ(host().getAdOnScreen(), desktop::DesktopHost::AdOnScreen::INTERSTITIAL);
    // Just past the one-second duration, when the host closes the ad and reports it.
    seconds(1.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(host().getAdOnScreen(), desktop::DesktopHost::AdOnScreen::NONE);
}

TEST_F(AdsManagerTest, BannerStateFollowsTheRequests) {
    auto* m = manager(admob());
    m->setBannerVisible(true);
    // Read directly after the call with no frame between, so the host handles banner requests as
    // they are sent.
    EXPECT_TRUE(host().isBannerVisible());
    m->setBannerVisible(false);
    EXPECT_FALSE(host().isBannerVisible());
}

} // namespace
} // namespace tarbo::test
