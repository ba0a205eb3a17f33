/*
 * Settles on one ad network at construction and turns ad calls into named bridge requests. Banner
 * and interstitial calls go through prepare, which refuses ids that are too short; rewarded videos
 * skip that check. A show call stores the caller's completion and registers a handler, and the
 * Java reply later reaches that handler, which unregisters itself and then calls the completion.
 * One completion of each kind can wait at a time. The handlers capture the manager's address, so
 * they must be unregistered whenever it is destroyed.
 */
#include "services/OrvAdsManager.h"

#include "Config.h"
#include "core/Resets.h"
#include "services/NDKHelper.h"
#include "services/OrvPlatform.h"

namespace {
constexpr const char* kGroup = "OrvAdsManager";
// This and the next name must equal the reply's "calling_method_name" exactly, or the bridge finds
// no handler and drops the reply.
constexpr const char* kInterstitialClosed = "interstitialDidDismissScreenComplete";
constexpr const char* kRewardClosed = "showRewardAdComplete";

OrvAdsManager* g_instance = nullptr;
// Read when a manager is made, so a change affects the next manager and not the current one.
OrvAdsManager::Settings& nextSettings() {
    static OrvAdsManager::Settings s = OrvAdsManager::Settings::fromConfig();
    return s;
}

engine::Value stringMap(const char* key, const std::string& value) {
    engine::ValueMap map;
    map[key] = engine::Value(value);
    return engine::Value(std::move(map));
}
} // namespace

OrvAdsManager::Settings OrvAdsManager::Settings::fromConfig() {
    Settings s;
    s.admobBannerId = Config::ADMOB_BANNER_ID;
    s.admobIntersId = Config::ADMOB_INTERSTITIAL_ID;
    s.admobRewardId = Config::ADMOB_REWARD_AD_ID;
    s.admobNativeId = Config::ADMOB_NATIVE_ID;
    s.mopubBannerId = Config::MOPUB_BANNER_ID;
    s.mopubIntersId = Config::MOPUB_INTERSTITIAL_ID;
    s.mopubRewardId = Config::MOPUB_REWARD_AD_ID;
    s.bannerPosition = Config::ADS_BANNER_POSITION;
    return s;
}

// The network stays fixed for the manager's life. AdMob interstitial and reward ids of 9
// characters each select MoPub, while 9 and 10 select AdMob. One long id is therefore enough, and
// the other may still be too short for prepare.
OrvAdsManager::OrvAdsManager(const Settings& s)
    : admobBannerId(s.admobBannerId), admobIntersId(s.admobIntersId), admobRewardId(s.admobRewardId),
      admobNativeId(s.admobNativeId), mopubBannerId(s.mopubBannerId), mopubIntersId(s.mopubIntersId),
      mopubRewardId(s.mopubRewardId), bannerPosition(s.bannerPosition),
      // MoPub only when neither AdMob id for full-screen ads looks like a real one.
      useAdmob(!(s.admobIntersId.size() < 10 && s.admobRewardId.size() < 10)) {}

OrvAdsManager* OrvAdsManager::getInstance() {
    if (!g_instance) {
        g_instance = new OrvAdsManager(nextSettings());
        // The reset uses the default argument, so the manager made after it starts from the build
        // settings again.
        engine::Resets::add(engine::ResetStage::Services, "game.ads", [] { destroyInstance(); });
        // Runs after g_instance is set, so a getInstance call made while the ids are being sent
        // returns this manager instead of making a second one.
        g_instance->setUpAdsNetworkId();
    }
    return g_instance;
}

void OrvAdsManager::destroyInstance(const Settings& next) {
    // Settings for the next manager are state too: a reset puts back those of the build.
    engine::Resets::add(engine::ResetStage::Services, "game.ads", [] { destroyInstance(); });
    // Completions still waiting are destroyed with the manager and are not called.
    delete g_instance;
    g_instance = nullptr;
    nextSettings() = next;
    // The registered lambdas hold the deleted manager's address, so a late reply would use freed
    // memory if they stayed in the registry.
    NDKHelper::removeSelectorInGroup(kGroup, kInterstitialClosed);
    NDKHelper::removeSelectorInGroup(kGroup, kRewardClosed);
}

// The MoPub reward id is not in this table; it travels with each MoPub reward request instead.
void OrvAdsManager::setUpAdsNetworkId() {
    engine::ValueMap ids;
    ids["AdmobBannerId"] = engine::Value(admobBannerId);
    ids["AdmobIntersId"] = engine::Value(admobIntersId);
    ids["AdmobRewardId"] = engine::Value(admobRewardId);
    ids["AdmobNativeId"] = engine::Value(admobNativeId);
    ids["MopubBannerId"] = engine::Value(mopubBannerId);
    ids["MopubIntersId"] = engine::Value(mopubIntersId);
    ids["BannerPosition"] = engine::Value(bannerPosition);
    sendMessageWithParams("setUpAdsNetworkId", engine::Value(std::move(ids)));
    // Records that the request was issued, not that it arrived: sendMessageWithParams reports
    // nothing back.
    networkIdsSent = true;
}

bool OrvAdsManager::prepare(const std::string& id) {
    // An id of 4 characters is refused and one of 5 passes. Nothing is sent for a refused id.
    if (id.size() < MIN_ID_LENGTH) return false;
    if (!networkIdsSent) setUpAdsNetworkId();
    return true;
}

void OrvAdsManager::setBannerVisible(bool visible) {
    if (useAdmob)
        visible ? showAdmobBanner() : hideAdmobBanner();
    else
        visible ? showMopubBanner() : hideMopubBanner();
}

void OrvAdsManager::showAdmobBanner() {
    // The request names no ad unit, so the id table has to go out before it, which prepare
    // ensures.
    if (prepare(admobBannerId)) sendMessageWithParams("showAdmobBanner", engine::Value());
}
void OrvAdsManager::hideAdmobBanner() {
    if (prepare(admobBannerId)) sendMessageWithParams("hideAdmobBanner", engine::Value());
}
void OrvAdsManager::showMopubBanner() {
    if (prepare(mopubBannerId)) sendMessageWithParams("showMopubBanner", engine::Value());
}
void OrvAdsManager::hideMopubBanner() {
    if (prepare(mopubBannerId)) sendMessageWithParams("hideMopubBanner", engine::Value());
}

void OrvAdsManager::loadInterstitial(const std::string& placementId) {
    useAdmob ? loadAdmobInters(placementId) : loadMopubInters(placementId);
}

void OrvAdsManager::loadAdmobInters(const std::string& placementId) {
    // The configured id must be usable even when the placement id is going to replace it.
    if (!prepare(admobIntersId)) return;
    // A placement id of 9 characters is passed over for the configured one; one of 10 is used.
    // Both operands are existing strings, so the reference binds without a copy.
    const std::string& id = placementId.size() >= MIN_PLACEMENT_LENGTH ? placementId : admobIntersId;
    sendMessageWithParams("loadAdmobInters", stringMap("intersId", id));
}

void OrvAdsManager::loadMopubInters(const std::string& placementId) {
    if (!prepare(mopubIntersId)) return;
    const std::string& id = placementId.size() >= MIN_PLACEMENT_LENGTH ? placementId : mopubIntersId;
    sendMessageWithParams("loadMopubInters", stringMap("intersId", id));
}

void OrvAdsManager::showInterstitial(InterstitialCompletion completion) {
    // An empty completion leaves an earlier waiting one and its handler in place, and the next
    // close reply then calls that one.
    if (completion) {
        interstitialCompletion = std::move(completion);
        NDKHelper::addSelector(
            kGroup, kInterstitialClosed,
            [this](engine::Node* node, const engine::Value& value) {
                interstitialDidDismissScreenComplete(node, value);
            },
            nullptr);
    }
    useAdmob ? showAdmobInters() : showMopubInters();
}

void OrvAdsManager::showAdmobInters() {
    if (prepare(admobIntersId)) sendMessageWithParams("showAdmobInters", engine::Value());
}
void OrvAdsManager::showMopubInters() {
    if (prepare(mopubIntersId)) sendMessageWithParams("showMopubInters", engine::Value());
}

void OrvAdsManager::interstitialDidDismissScreenComplete(engine::Node*, const engine::Value&) {
    // Taken out and unregistered before the call, so that a completion that shows the next
    // interstitial keeps its own completion and handler.
    InterstitialCompletion completion = std::move(interstitialCompletion);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly to make
    // hasInterstitialCompletion return false.
    interstitialCompletion = nullptr;
    // The lambda now running is the copy made by handleMessage, so removing its record does not
    // destroy it.
    NDKHelper::removeSelectorInGroup(kGroup, kInterstitialClosed);
    if (completion) completion();
}

void OrvAdsManager::loadRewardAd(const std::string&) {
    if (useAdmob)
        sendMessageWithParams("loadAdmobReward", engine::Value());
    else
        sendMessageWithParams("loadMopubReward", stringMap("rewardId", mopubRewardId));
}

bool OrvAdsManager::isRewardAdReady() {
    // Asked directly through OrvPlatform, because bridge requests return no value.
    bool ready = OrvPlatform::getInstance()->isRewardAdReady();
    // Each call that finds no video sends another load request, so polling every frame sends one
    // every frame.
    if (!ready) loadRewardAd("");
    return ready;
}

void OrvAdsManager::showRewardAd(RewardCompletion completion) {
    NDKHelper::addSelector(
        kGroup, kRewardClosed,
        [this](engine::Node* node, const engine::Value& value) { showRewardAdComplete(node, value); }, nullptr);
    // Stored before the request goes out, so a reply that arrives inside the send finds both the
    // handler and the completion.
    rewardCompletion = std::move(completion);
    if (useAdmob)
        sendMessageWithParams("showAdmobReward", engine::Value());
    else
        sendMessageWithParams("showMopubReward", stringMap("rewardId", mopubRewardId));
}

void OrvAdsManager::showRewardAdComplete(engine::Node*, const engine::Value& value) {
    // Taken out and unregistered before the call, so that a completion that shows another video
    // keeps its own completion and handler.
    RewardCompletion completion = std::move(rewardCompletion);
    rewardCompletion = nullptr;
    NDKHelper::removeSelectorInGroup(kGroup, kRewardClosed);
    // A reply that is not a map ends the wait without calling the completion, which was already
    // taken out above.
    if (value.getType() == engine::Value::Type::MAP && completion) {
        const auto& map = value.asValueMap();
        auto complete = map.find("isComplete");
        auto reward = map.find("rewardValue");
        // Missing members count as false and 0: a reply of {"isComplete": true} calls
        // completion(true, 0), and an empty map calls completion(false, 0).
        completion(complete != map.end() && complete->second.asBool(),
                   reward != map.end() ? reward->second.asInt() : 0);
    }
    // Whatever the answer, the next video starts loading.
    loadRewardAd("");
}
