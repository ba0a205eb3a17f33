// Remote configuration rules and the analytics events.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "ServicesFixture.h"
#include "services/AnalyticsManager.h"
#include "services/FbRemoteConfig.h"
#include "services/OrvPlatform.h"

using engine::Value;
using engine::ValueMap;

namespace tarbo::test {
namespace {

class RemoteConfigTest : public ServicesFixture {
protected:
    // The order matters: assigning the settings replaces the whole block, so the remote values
    // have to be cleared after it or the clearing would be lost.
    void SetUp() override {
        ServicesFixture::SetUp();
        host().settings() = instantSettings();
        host().settings().remoteConfig.values.clear();
    }
    // Asks for the values, then runs one frame so that the answer can arrive. Tests put their
    // remote values into the settings before calling this.
    void load() {
        OrvPlatform::getInstance()->fbremote_fetchAndActive();
        frames(1);
    }
};

// Ties a remote key to its getter through a member pointer, called as (rc->*g.get)(), so one loop
// can go through the getters.
struct Getter {
    const char* key;
    int (FbRemoteConfig::*get)();
    // What the getter gives before loading, or when the remote value is absent or unusable.
    int fallback;
};

const Getter kGetters[] = {
    {"min_level_to_show_inters", &FbRemoteConfig::getLevelShowInters, 9999},
    {"time_show_no_thanks", &FbRemoteConfig::getTimeShowNoThanks, 1},
    {"watch_ad_coin", &FbRemoteConfig::getCoinWatchAd, 100},
    {"level_reward_skin", &FbRemoteConfig::getLevelRewardSkin, 5},
    {"skin_id_rewarded", &FbRemoteConfig::getSkinIdRewarded, 2},
    {"level_reward_skin2", &FbRemoteConfig::getLevelRewardSkin2, 10},
    {"skin_id_rewarded2", &FbRemoteConfig::getSkinIdRewarded2, 3},
};

// 42 differs from each fallback in the table. Seeing it before the load would mean the settings
// were read too early, and seeing a fallback after the load would mean the early read had been
// cached.
TEST_F(RemoteConfigTest, DefaultsBeforeLoadingAndNothingCached) {
    for (const auto& g : kGetters) host().settings().remoteConfig.values[g.key] = 42;
    auto* rc = FbRemoteConfig::shared();
    for (const auto& g : kGetters) EXPECT_EQ((rc->*g.get)(), g.fallback) << g.key;
    load();
    // Not cached before loading: the loaded values are seen now.
    for (const auto& g : kGetters) EXPECT_EQ((rc->*g.get)(), 42) << g.key;
}

// The host has 500 for the key but is marked as unavailable, so the load brings nothing and the
// getter stays at 100.
TEST_F(RemoteConfigTest, NeverLoadedKeepsTheDefaults) {
    host().settings().remoteConfig.available = false;
    host().settings().remoteConfig.values["watch_ad_coin"] = 500;
    load();
    EXPECT_EQ(FbRemoteConfig::shared()->getCoinWatchAd(), 100);
}

struct RuleCase {
    const char* key;
    double remote;
    int expected;
};

class RemoteRuleTest : public RemoteConfigTest, public ::testing::WithParamInterface<RuleCase> {};

// The loop picks the getter whose key equals the case's key, so a new case has to use a key
// spelled as in kGetters for its value to be compared.
TEST_P(RemoteRuleTest, AppliesTheRule) {
    const auto& c = GetParam();
    host().settings().remoteConfig.values[c.key] = c.remote;
    load();
    for (const auto& g : kGetters) {
        if (std::string(g.key) == c.key) {
            EXPECT_EQ((FbRemoteConfig::shared()->*g.get)(), c.expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteRuleTest,
    ::testing::Values(RuleCase{"watch_ad_coin", 250.7, 250}, RuleCase{"watch_ad_coin", -5, 100},
                      RuleCase{"watch_ad_coin", 0.9, 100}, RuleCase{"watch_ad_coin", 1, 1},
                      RuleCase{"time_show_no_thanks", 1, 1}, RuleCase{"time_show_no_thanks", 3, 3},
                      RuleCase{"time_show_no_thanks", 1.99, 1}, RuleCase{"time_show_no_thanks", 0, 1},
                      RuleCase{"min_level_to_show_inters", 0, 9999}, RuleCase{"min_level_to_show_inters", 12, 12},
                      RuleCase{"level_reward_skin", -0.5, 5}, RuleCase{"skin_id_rewarded2", 4.999, 4}),
    [](const auto& info) { return "case" + std::to_string(info.index) + "_" + info.param.key; });

// The fallback belongs to the named getter: after a load without values it gives 9999, while a
// plain getInt on an unknown key gives 0.
TEST_F(RemoteConfigTest, MissingRemoteKeyGivesTheDefault) {
    load();
    EXPECT_EQ(FbRemoteConfig::shared()->getLevelShowInters(), 9999);
    EXPECT_EQ(FbRemoteConfig::shared()->getInt("unknown"), 0);
}

// The first read after loading gives 7. The setting then changes to 8 with no further load, and
// the getter must go on giving 7, so that a rule does not shift in the middle of a run.
TEST_F(RemoteConfigTest, AValueReadAfterLoadingHoldsForTheRun) {
    host().settings().remoteConfig.values["level_reward_skin"] = 7;
    load();
    EXPECT_EQ(FbRemoteConfig::shared()->getLevelRewardSkin(), 7);
    host().settings().remoteConfig.values["level_reward_skin"] = 8;
    EXPECT_EQ(FbRemoteConfig::shared()->getLevelRewardSkin(), 7);
}

// Needs no fixture because toInt is static. In C++ converting NaN or a double outside the int
// range is undefined, so these inputs need explicit results: 0 for NaN and the nearest int limit
// for the others.
TEST(RemoteConfigCut, TowardZeroAndSafeAtTheEdges) {
    EXPECT_EQ(FbRemoteConfig::toInt(250.7), 250);
    EXPECT_EQ(FbRemoteConfig::toInt(-250.7), -250);
    EXPECT_EQ(FbRemoteConfig::toInt(std::nan("")), 0);
    EXPECT_EQ(FbRemoteConfig::toInt(1e300), INT_MAX);
    EXPECT_EQ(FbRemoteConfig::toInt(-std::numeric_limits<double>::infinity()), INT_MIN);
}

// ---- analytics events ------------------------------------------------------------------------

struct EventCase {
    const char* label;
    // Wrapped in a function because GoogleTest builds the parameters before any fixture is set up.
    // The call must wait until the test body runs, when the host is there to receive it.
    std::function<void()> send;
    const char* name;
    Value vMap;
};

class AnalyticsTest : public ServicesFixture, public ::testing::WithParamInterface<EventCase> {};

// Compares the whole list of sent names, so an event that went out twice, or together with another
// message, fails as well.
TEST_P(AnalyticsTest, SendsTheEventWithASumOfZero) {
    const auto& c = GetParam();
    c.send();
    ASSERT_EQ(sentNames(), (std::vector<std::string>{"logEvent"}));
    // Held in a local of its own, because p may refer into it and must not outlive it.
    const Value params = host().getLastParams("logEvent");
    const ValueMap& p = params.asValueMap();
    EXPECT_EQ(p.at("eventName"), Value(c.name));
    EXPECT_EQ(p.at("vMap"), c.vMap);
    EXPECT_EQ(p.at("valueToSum"), Value(0.0));
    // The type is checked besides the value because it decides the wire text: a double is written
    // as 0.0, an integer would be written as 0.
    EXPECT_EQ(p.at("valueToSum").getType(), Value::Type::DOUBLE);
}

// Builds the vMap expected from the mission events, with the level kept as an integer.
Value mission(int level) { return Value(ValueMap{{"mission_id", Value(level)}}); }

// An event without details still carries a vMap, an empty one, so the receiver finds the same
// three keys for each case.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsTest,
    ::testing::Values(
        EventCase{"start", [] { AnalyticsManager::shared()->missionStart(12); }, "MISSION_START", mission(12)},
        EventCase{"complete", [] { AnalyticsManager::shared()->missionComplete(3); }, "MISSION_COMPLETE", mission(3)},
        EventCase{"fail", [] { AnalyticsManager::shared()->missionfailed(4); }, "MISSION_FAIL", mission(4)},
        EventCase{"revive", [] { AnalyticsManager::shared()->watchAdRevive(5); }, "WATCH_AD_REVIVE", mission(5)},
        EventCase{"plain", [] { AnalyticsManager::shared()->logEvent("COMPLETE_LEVEL_7"); }, "COMPLETE_LEVEL_7",
                  Value(ValueMap{})}),
    [](const auto& info) { return std::string(info.param.label); });

// Pins the exact text, including the order of the keys and the 0.0, since the other side of the
// bridge reads this string. The other tests compare parsed values and would miss a change in the
// spelling.
TEST_F(ServicesFixture, MissionStartWireTextAndAnalyticsLog) {
    AnalyticsManager::shared()->missionStart(12);
    EXPECT_EQ(
        host().getReceivedMessages().at(0),
        R"({"calling_method_name":"logEvent","calling_method_params":{"eventName":"MISSION_START","vMap":{"mission_id":12},"valueToSum":0.0}})");
    std::string log =
        engine::Files::getInstance()->readText(desktop::DesktopHost::pathOf(desktop::DesktopHost::ANALYTICS_LOG));
    // The log holds the event's parameters without the calling_method_name envelope. Searching for
    // the text leaves room for whatever else a log entry contains.
    EXPECT_NE(log.find(R"({"eventName":"MISSION_START","vMap":{"mission_id":12},"valueToSum":0.0})"), std::string::npos)
        << log;
}

} // namespace
} // namespace tarbo::test
