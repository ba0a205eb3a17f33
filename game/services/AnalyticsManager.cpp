/*
 * Names the game's events and passes them to OrvAnalytics; the level events share missionEvent(),
 * so their parameter key is the same everywhere.
 */
#include "services/AnalyticsManager.h"

#include "services/OrvAnalytics.h"

AnalyticsManager* AnalyticsManager::shared() {
    // Created on the first call and never deleted, so the pointer stays valid until the process
    // ends.
    static AnalyticsManager* instance = new AnalyticsManager();
    return instance;
}

void AnalyticsManager::logEvent(const std::string& name) { OrvAnalytics::logEvent(name, engine::ValueMap(), 0); }

void AnalyticsManager::missionEvent(const char* name, int level) {
    engine::ValueMap params;
    params["mission_id"] = engine::Value(level);
    OrvAnalytics::logEvent(name, params, 0);
}

void AnalyticsManager::missionStart(int level) { missionEvent("MISSION_START", level); }
void AnalyticsManager::missionComplete(int level) { missionEvent("MISSION_COMPLETE", level); }
void AnalyticsManager::missionfailed(int level) { missionEvent("MISSION_FAIL", level); }
void AnalyticsManager::watchAdRevive(int level) { missionEvent("WATCH_AD_REVIVE", level); }
