/*
 * Reads remote numbers as integers and replaces unusable ones with defaults. The named getters go
 * through above(), which gets its value from getInt(), and that fills the cache once the platform
 * reports a successful load.
 */
#include "services/FbRemoteConfig.h"

#include <cmath>
#include <limits>

#include "core/Resets.h"
#include "services/OrvPlatform.h"

namespace {
FbRemoteConfig* g_instance = nullptr;
}

FbRemoteConfig* FbRemoteConfig::shared() {
    if (!g_instance) {
        g_instance = new FbRemoteConfig();
        // Registered together with the instance, so the Services reset deletes it and the next
        // shared() starts with an empty cache.
        engine::Resets::add(engine::ResetStage::Services, "game.remote-config", destroyInstance);
    }
    return g_instance;
}

void FbRemoteConfig::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

int FbRemoteConfig::toInt(double value) {
    // A plain cast of NaN or of a value beyond the int range is undefined; a broken remote value
    // must not be able to do that.
    if (std::isnan(value)) return 0;
    // The limits are compared as doubles before the cast, so 3e9 becomes the largest int.
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int FbRemoteConfig::getInt(const std::string& key) {
    auto it = _cache.find(key);
    if (it != _cache.end()) return it->second;
    auto* platform = OrvPlatform::getInstance();
    // Nothing is stored on this path, so a later call asks again.
    if (!platform->fbremote_isLoadedSuccess()) return 0;
    int value = toInt(platform->fbremote_getDouble(key));
    _cache[key] = value;
    return value;
}

int FbRemoteConfig::above(const char* key, int floor, int fallback) {
    int v = getInt(key);
    // The comparison is strict. For a floor of 1, a remote 1 gives the fallback and 2 is kept; the
    // 0 of an unloaded value fails every floor used below.
    return v > floor ? v : fallback;
}

int FbRemoteConfig::getLevelShowInters() { return above("min_level_to_show_inters", 0, 9999); }
int FbRemoteConfig::getTimeShowNoThanks() { return above("time_show_no_thanks", 1, 1); }
int FbRemoteConfig::getCoinWatchAd() { return above("watch_ad_coin", 0, 100); }
int FbRemoteConfig::getLevelRewardSkin() { return above("level_reward_skin", 0, 5); }
int FbRemoteConfig::getSkinIdRewarded() { return above("skin_id_rewarded", 0, 2); }
int FbRemoteConfig::getLevelRewardSkin2() { return above("level_reward_skin2", 0, 10); }
int FbRemoteConfig::getSkinIdRewarded2() { return above("skin_id_rewarded2", 0, 3); }
