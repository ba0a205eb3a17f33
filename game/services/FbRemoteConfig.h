#pragma once
// Typed access to the remotely tunable integers, each with the default that holds until the
// remote values arrive and whenever a remote value is unusable.

#include <map>
#include <string>

class FbRemoteConfig {
public:
    /// The singleton, made on first use.
    static FbRemoteConfig* shared();
    /// Drops the singleton and its cache (tests).
    static void destroyInstance();

    /// Level after which the level-complete dialog shows an interstitial ("min_level_to_show_inters"; > 0,
    /// else 9999).
    int getLevelShowInters();
    /// Seconds before the level-complete dialog's secondary buttons appear ("time_show_no_thanks"; > 1, else
    /// 1).
    int getTimeShowNoThanks();
    /// Coins granted for watching a video ("watch_ad_coin"; > 0, else 100).
    int getCoinWatchAd();
    /// Level whose completion offers the first reward skin ("level_reward_skin"; > 0, else 5).
    int getLevelRewardSkin();
    /// The first reward skin's number ("skin_id_rewarded"; > 0, else 2).
    int getSkinIdRewarded();
    /// Level whose completion offers the second reward skin ("level_reward_skin2"; > 0, else 10).
    int getLevelRewardSkin2();
    /// The second reward skin's number ("skin_id_rewarded2"; > 0, else 3).
    int getSkinIdRewarded2();

    /// The raw integer of `key`: 0 until the remote values have loaded (nothing is cached then);
    /// afterwards the remote double cut toward zero, read once and cached for the run.
    int getInt(const std::string& key);
    /// The cut of a remote double to int: toward zero, clamped to the int range, 0 for NaN.
    static int toInt(double value);

private:
    FbRemoteConfig() = default;
    /// The value of `key` when it is above `floor`, else `fallback`.
    int above(const char* key, int floor, int fallback);
    std::map<std::string, int> _cache;
};
