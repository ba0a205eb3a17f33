// The desktop host's settings file and log files.
#include <gtest/gtest.h>

#include <fstream>

#include <rapidjson/document.h>

#include "ServicesFixture.h"
#include "services/NDKHelper.h"
#include "services/OrvPlatform.h"
#include "services/Orvlog.h"

namespace tarbo::test {
namespace {

using desktop::DesktopHost;
using desktop::DesktopHostSettings;

std::string readFile(const std::string& path) { return engine::Files::getInstance()->readText(path); }

class DesktopHostTest : public ServicesFixture {};

// The settings file must already exist when the test body starts. It is checked once through its
// own loader and once against literal text, so a mistake made alike by writer and loader would
// still show.
TEST_F(DesktopHostTest, FirstInstallWritesTheDefaultSettings) {
    const std::string path = DesktopHost::pathOf(DesktopHost::SETTINGS_FILE);
    EXPECT_EQ(path, writable().file("desktop_host.json"));
    ASSERT_TRUE(engine::Files::getInstance()->exists(path));
    auto read = DesktopHostSettings::load(path);
    // Comparing the two as JSON covers each member that toJson writes, without naming them one by
    // one.
    EXPECT_EQ(read.toJson(), DesktopHostSettings::defaults().toJson());

    // The file a player finds after a first run, member for member as the format's page shows it.
    const char* documented = R"({
      "rewardedVideo": { "available": true, "loadDelay": 0.5, "duration": 3.0, "watchToEnd": true, "rewardValue": 1 },
      "interstitial": { "available": true, "loadDelay": 0.5, "duration": 2.0 },
      "remoteConfig": { "available": true, "fetchDelay": 0.5, "values": {
          "min_level_to_show_inters": 3, "time_show_no_thanks": 2, "watch_ad_coin": 100,
          "level_reward_skin": 5, "skin_id_rewarded": 2, "level_reward_skin2": 10, "skin_id_rewarded2": 3 } },
      "facebook": { "answer": true, "delay": 1.0, "friends": ["desktop-friend-1"] }
    })";
    rapidjson::Document expected, written;
    ASSERT_FALSE(expected.Parse(documented).HasParseError());
    const std::string text = readFile(path);
    ASSERT_FALSE(written.Parse(text.c_str(), text.size()).HasParseError()) << text;
    // rapidjson compares objects without regard to member order, and an integer with a double by
    // value. The file's layout is therefore free, but a missing, extra or changed member fails.
    EXPECT_TRUE(written == expected) << text;
}

TEST_F(DesktopHostTest, SettingsFileChangesTheAnswers) {
    const std::string path = writable().file("host.json");
    // The stream is a temporary that closes at the end of this statement, so the text is fully
    // written before the host reads the file below.
    std::ofstream(path) << R"({"rewardedVideo": {"loadDelay": 0, "duration": 0, "watchToEnd": false, "rewardValue": 9},
                              "remoteConfig": {"fetchDelay": 0, "values": {"watch_ad_coin": 300}},
                              "facebook": {"answer": false}})";
    auto* h = desktop::installDesktopHost(path);
    EXPECT_FALSE(h->settings().rewardedVideo.watchToEnd);
    EXPECT_EQ(h->settings().rewardedVideo.rewardValue, 9);
    EXPECT_TRUE(h->settings().rewardedVideo.available); // not given: default
    EXPECT_FALSE(h->settings().facebook.answer);
    // The values map is replaced as a whole, not merged: the six other default keys are gone.
    // Compare rewardedVideo.available above, where a single member left out keeps its default.
    EXPECT_EQ(h->settings().remoteConfig.values, (std::map<std::string, double>{{"watch_ad_coin", 300}}));
    OrvPlatform::getInstance()->fbremote_fetchAndActive();
    // With fetchDelay at 0, one frame is enough for the fetched values to become readable.
    frames(1);
    EXPECT_EQ(OrvPlatform::getInstance()->fbremote_getDouble("watch_ad_coin"), 300);
}

struct BadSettings {
    const char* label;
    const char* text;
    // A piece of the expected message. It is searched for separately from the file name, which has
    // to be logged in each case too.
    const char* logged;
};

class BadSettingsTest : public DesktopHostTest, public ::testing::WithParamInterface<BadSettings> {};

// Parses the text directly, so no such file needs to exist; the name is passed in to appear in the
// messages. Bad input still yields usable settings.
TEST_P(BadSettingsTest, LogsTheFileAndKeepsDefaults) {
    auto s = DesktopHostSettings::parse(GetParam().text, "my_settings.json");
    // These are the two members that the wrong_types row sets to "lots" and -1. A string in place
    // of a number and a negative delay are both refused, and each member keeps its default, 1 and
    // 0.5.
    EXPECT_EQ(s.rewardedVideo.rewardValue, DesktopHostSettings::defaults().rewardedVideo.rewardValue);
    EXPECT_EQ(s.rewardedVideo.loadDelay, DesktopHostSettings::defaults().rewardedVideo.loadDelay);
    EXPECT_TRUE(logged("my_settings.json")) << GetParam().label;
    EXPECT_TRUE(logged(GetParam().logged)) << GetParam().label;
}

// The rows go from the outside in: broken text, wrong root, wrong section, wrong members. The last
// row looks in the log only for rewardValue; that the negative delay was refused shows in the
// loadDelay check.
INSTANTIATE_TEST_SUITE_P(Cases, BadSettingsTest,
                         ::testing::Values(BadSettings{"not_json", "{\"rewardedVideo\": ", "not JSON"},
                                           BadSettings{"not_object", "[1,2]", "must be a JSON object"},
                                           BadSettings{"section_not_object", R"({"rewardedVideo": 3})",
                                                       "\"rewardedVideo\" must be an object"},
                                           BadSettings{"wrong_types",
                                                       R"({"rewardedVideo": {"rewardValue": "lots", "loadDelay": -1}})",
                                                       "rewardedVideo.rewardValue"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Two routes end in these files. Orvlog::d crosses the bridge as a myLog request, so it shows up
// in both the bridge log and the game log, while the notification is a direct call with a log of
// its own.
TEST_F(DesktopHostTest, RequestsAreWrittenToTheLogFiles) {
    Orvlog::d("hello %s", "log");
    OrvPlatform::getInstance()->showNotification("Your adventure begin!", 120, 115789);
    frames(2);
    const std::string bridge = readFile(DesktopHost::pathOf(DesktopHost::BRIDGE_LOG));
    EXPECT_NE(bridge.find(R"(-> {"calling_method_name":"myLog")"), std::string::npos) << bridge;
    // The search starts at the closing bracket, so the test does not depend on what stands before
    // it on the line.
    EXPECT_NE(readFile(DesktopHost::pathOf(DesktopHost::GAME_LOG)).find("] d: hello log"), std::string::npos);
    // The file puts the id first, whereas the call takes text, delay and id: 120 is the delay in
    // seconds and 115789 the id.
    EXPECT_NE(readFile(DesktopHost::pathOf(DesktopHost::NOTIFICATIONS_LOG))
                  .find("id=115789 delay=120s text=\"Your adventure begin!\""),
              std::string::npos);
}

TEST_F(DesktopHostTest, AnswersAreLoggedAndUnknownRequestsNoted) {
    // The running host's settings are changed in place, so this has to come before the requests
    // that should be answered under them.
    host().settings() = instantSettings();
    sendMessageWithParams("showAdmobReward", engine::Value());
    sendMessageWithParams("noSuchRequest", engine::Value());
    frames(2);
    const std::string bridge = readFile(DesktopHost::pathOf(DesktopHost::BRIDGE_LOG));
    // "<-" marks text going back to the game. An answer has the same form as a request, with its
    // name choosing the handler to run.
    EXPECT_NE(
        bridge.find(
            R"(<- {"calling_method_name":"showRewardAdComplete","calling_method_params":{"isComplete":false,"rewardValue":0}})"),
        std::string::npos)
        << bridge;
    // An unknown request is noted in the log and does not keep the known one sent before it from
    // being answered.
    EXPECT_NE(bridge.find("unknown request noSuchRequest"), std::string::npos);
}

TEST_F(DesktopHostTest, ABrokenLeaderboardFileStartsEmpty) {
    // The order matters: the broken text is put in place while no host is installed, and the next
    // install reads it. The host still comes up, with no leaderboards and a log line naming the
    // file.
    desktop::uninstallDesktopHost();
    std::ofstream(DesktopHost::pathOf(DesktopHost::LEADERBOARDS_FILE)) << "{broken";
    auto* h = desktop::installDesktopHost();
    EXPECT_TRUE(h->getLeaderboards().empty());
    EXPECT_TRUE(logged(DesktopHost::LEADERBOARDS_FILE));
}

} // namespace
} // namespace tarbo::test
