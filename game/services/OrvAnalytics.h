#pragma once
// Analytics events forwarded to the Java side as "logEvent" requests.

#include <string>

#include "core/Value.h"

class OrvAnalytics {
public:
    /// Sends {"eventName": name, "vMap": params (an object, empty when none), "valueToSum": value}.
    /// Members of kinds the bridge does not carry (floats among them) are left out.
    static void logEvent(const std::string& eventName, const engine::ValueMap& params, double valueToSum);
};
