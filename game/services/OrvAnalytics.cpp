/*
 * Packs an event's name, parameters and sum into one map and sends it over the bridge, keeping no
 * state.
 */
#include "services/OrvAnalytics.h"

#include "services/NDKHelper.h"

void OrvAnalytics::logEvent(const std::string& eventName, const engine::ValueMap& params, double valueToSum) {
    engine::ValueMap message;
    message["eventName"] = engine::Value(eventName);
    message["vMap"] = engine::Value(params);
    message["valueToSum"] = engine::Value(valueToSum);
    sendMessageWithParams("logEvent", engine::Value(std::move(message)));
}
