#pragma once
// The game's single entry point to advertising: picks AdMob (or MoPub when the AdMob ids are
// missing), hands the ad unit ids to the Java side, and shows banners, interstitials and rewarded
// videos, relaying a video's result to whoever asked for it.

#include <functional>
#include <string>

#include "core/Value.h"

namespace engine {
class Node;
}

class OrvAdsManager {
public:
    using InterstitialCompletion = std::function<void()>;
    /// Called once when a rewarded video closes: watched to the end, and the network's reward amount.
    using RewardCompletion = std::function<void(bool complete, int value)>;

    /// The ad unit ids a manager is made with; normally the build settings of Config.
    struct Settings {
        std::string admobBannerId, admobIntersId, admobRewardId, admobNativeId;
        std::string mopubBannerId, mopubIntersId, mopubRewardId;
        std::string bannerPosition;
        /// The build settings.
        static Settings fromConfig();
    };

    /// The singleton; the first call makes it and sends the ids ("setUpAdsNetworkId") at once.
    static OrvAdsManager* getInstance();
    /// Drops the singleton; the next getInstance() makes one from `next` (tests).
    static void destroyInstance(const Settings& next = Settings::fromConfig());

    /// Sends the ad unit ids and the banner position to the Java side.
    void setUpAdsNetworkId();
    /// Shows or hides the banner of the chosen network.
    void setBannerVisible(bool visible);
    void showAdmobBanner();
    void hideAdmobBanner();
    void showMopubBanner();
    void hideMopubBanner();

    /// Asks for an interstitial to be loaded; a placement id of 10 or more characters replaces the
    /// configured one.
    void loadInterstitial(const std::string& placementId);
    void loadAdmobInters(const std::string& placementId);
    void loadMopubInters(const std::string& placementId);
    /// Shows an interstitial; a non-empty completion is called once when it has been closed.
    void showInterstitial(InterstitialCompletion completion);
    void showAdmobInters();
    void showMopubInters();
    /// Bridge handler of "interstitialDidDismissScreenComplete".
    void interstitialDidDismissScreenComplete(engine::Node* node, const engine::Value& value);

    /// Asks for a rewarded video to be loaded (the placement is not used).
    void loadRewardAd(const std::string& placementId);
    /// Whether a rewarded video can be shown now; asks for one to be loaded when not.
    bool isRewardAdReady();
    /// Shows a rewarded video; `completion` replaces any waiting one and is called once with the
    /// result ("showRewardAdComplete"). A reply without parameters drops it uncalled.
    void showRewardAd(RewardCompletion completion);
    /// Bridge handler of "showRewardAdComplete".
    void showRewardAdComplete(engine::Node* node, const engine::Value& value);

    /// Whether AdMob is the network (false: MoPub).
    bool getUseAdmob() const { return useAdmob; }
    /// Whether "setUpAdsNetworkId" has been sent.
    bool getNetworkIdsSent() const { return networkIdsSent; }
    /// Whether a completion waits for an answer.
    bool hasInterstitialCompletion() const { return bool(interstitialCompletion); }
    bool hasRewardCompletion() const { return bool(rewardCompletion); }

    /// An id shorter than this is unusable: the matching banner or interstitial call does nothing.
    static constexpr size_t MIN_ID_LENGTH = 5;
    /// A placement id at least this long replaces the configured interstitial id.
    static constexpr size_t MIN_PLACEMENT_LENGTH = 10;

private:
    explicit OrvAdsManager(const Settings& settings);
    /// Checks `id` and sends the ids first when they have not gone yet; false when the id is unusable.
    bool prepare(const std::string& id);

    std::string admobBannerId, admobIntersId, admobRewardId, admobNativeId;
    std::string mopubBannerId, mopubIntersId, mopubRewardId;
    std::string bannerPosition;
    bool useAdmob;
    bool networkIdsSent = false;
    InterstitialCompletion interstitialCompletion;
    RewardCompletion rewardCompletion;
};
