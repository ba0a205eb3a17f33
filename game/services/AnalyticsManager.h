#pragma once
// The game's moments as analytics events, sent through OrvAnalytics with a value of 0.

#include <string>

class AnalyticsManager {
public:
    /// The singleton (it has no state).
    static AnalyticsManager* shared();

    /// An event without parameters (an empty map), e.g. "LAYER_MENU_MAIN".
    void logEvent(const std::string& name);
    /// "MISSION_START" with {"mission_id": level}.
    void missionStart(int level);
    /// "MISSION_COMPLETE" with {"mission_id": level}.
    void missionComplete(int level);
    /// "MISSION_FAIL" with {"mission_id": level}.
    void missionfailed(int level);
    /// "WATCH_AD_REVIVE" with {"mission_id": level}.
    void watchAdRevive(int level);

private:
    AnalyticsManager() = default;
    void missionEvent(const char* name, int level);
};
