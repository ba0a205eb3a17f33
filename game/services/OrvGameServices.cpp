/*
 * Sends leaderboard requests over the bridge, which brings no result back to the caller.
 */
#include "services/OrvGameServices.h"

#include "services/NDKHelper.h"

OrvGameServices* OrvGameServices::getInstance() {
    // Made once, even with concurrent first calls, and never deleted, so it stays usable while
    // other static objects are destroyed.
    static OrvGameServices* instance = new OrvGameServices();
    return instance;
}

void OrvGameServices::submitScore(const char* leaderBoardName, int score) {
    if (score <= 0) return;
    engine::ValueMap params;
    // A null name is sent as an empty one.
    params["leaderBoardName"] = engine::Value(leaderBoardName ? leaderBoardName : "");
    params["score"] = engine::Value(score);
    sendMessageWithParams("submitScore", engine::Value(std::move(params)));
}

void OrvGameServices::showLeaderBoardIntent(const char* leaderBoardName) {
    engine::ValueMap params;
    params["leaderBoardName"] = engine::Value(leaderBoardName ? leaderBoardName : "");
    sendMessageWithParams("showLeaderBoard", engine::Value(std::move(params)));
}
