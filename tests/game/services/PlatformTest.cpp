// Direct platform calls, log and analytics forwarding.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "platform/Jni.h"
#include "platform/JniDesktopBackend.h"
#include "services/NDKHelper.h"
#include "services/OrvAnalytics.h"
#include "services/OrvPlatform.h"
#include "services/OrvUtils.h"
#include "services/Orvlog.h"

using engine::Value;
using engine::ValueMap;

namespace tarbo::test {
namespace {

class PlatformTest : public ServicesFixture {};

// The format is filled in before sending, so the Java side gets finished text. The d and e calls
// send the same kind of message and differ in logType.
TEST_F(PlatformTest, LogLinesGoOutAsMyLog) {
    Orvlog::d("level %d of %s", 7, "world");
    Orvlog::e("oops");
    const auto& sent = host().getReceivedMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(
        sent[0],
        R"({"calling_method_name":"myLog","calling_method_params":{"logMessage":"level 7 of world","logType":"d"}})");
    EXPECT_EQ(sent[1],
              R"({"calling_method_name":"myLog","calling_method_params":{"logMessage":"oops","logType":"e"}})");
}

TEST_F(PlatformTest, NothingIsSentWhenLoggingIsOff) {
    Orvlog::setEnabled(false);
    Orvlog::d("hidden %d", 1);
    Orvlog::e("hidden");
    EXPECT_TRUE(host().getReceivedMessages().empty());
}

TEST_F(PlatformTest, LongLinesAreCutTo16384Characters) {
    std::string longText(20000, 'a');
    // Passing the text through "%s" applies the limit to the formatted result; the format itself
    // is only two characters long.
    Orvlog::d("%s", longText.c_str());
    std::string msg = host().getLastParams("myLog").asValueMap().at("logMessage").asString();
    EXPECT_EQ(msg, std::string(16384, 'a'));

    // A cut inside a multi-byte character drops the broken tail instead of sending garbage.
    host().clearReceived();
    // The limit counts bytes: 16383 letters plus the two bytes C3 A9 make 16385. A cut at 16384
    // would keep C3 without A9, so that byte goes as well and 16383 letters remain.
    std::string text(16383, 'b');
    text += "\xc3\xa9";
    Orvlog::d("%s", text.c_str());
    EXPECT_EQ(host().getLastParams("myLog").asValueMap().at("logMessage").asString(), std::string(16383, 'b'));
}

// An empty map is sent as {} and not left out, and the integer 0 leaves as 0.0. The receiver thus
// finds the same three members, with the same types, as in an event that has data.
TEST_F(PlatformTest, LogEventSendsAnEmptyObjectAndARealSum) {
    OrvAnalytics::logEvent("LAYER_MENU_MAIN", ValueMap(), 0);
    ASSERT_EQ(host().getReceivedMessages().size(), 1u);
    EXPECT_EQ(
        host().getReceivedMessages()[0],
        R"({"calling_method_name":"logEvent","calling_method_params":{"eventName":"LAYER_MENU_MAIN","vMap":{},"valueToSum":0.0}})");
}

// The float 1.0f is lost while the double 1.5 gets through, so a caller with a fractional value
// has to pass a double. The other members come out sorted by key.
TEST_F(PlatformTest, LogEventDropsFloatMembersOnly) {
    OrvAnalytics::logEvent(
        "E", ValueMap{{"f", Value(1.0f)}, {"i", Value(1)}, {"d", Value(1.5)}, {"b", Value(false)}, {"s", Value("t")}},
        2.5);
    EXPECT_EQ(
        host().getReceivedMessages().at(0),
        R"({"calling_method_name":"logEvent","calling_method_params":{"eventName":"E","vMap":{"b":false,"d":1.5,"i":1,"s":"t"},"valueToSum":2.5}})");
}

// Without a Java side the queries answer false or 0.0, and the calls without a result do nothing,
// so callers need no check of their own.
TEST_F(PlatformTest, DirectCallsFallBackWithoutTheJavaSide) {
    desktop::uninstallDesktopHost();
    auto* p = OrvPlatform::getInstance();
    EXPECT_FALSE(p->isRewardAdReady());
    EXPECT_FALSE(p->fbremote_isLoadedSuccess());
    EXPECT_EQ(p->fbremote_getDouble("watch_ad_coin"), 0.0);
    p->showNotification("x", 1, 2);
    p->fbremote_fetchAndActive();
    // Each missing method is reported once, not on every call.
    p->isRewardAdReady();
    int lines = 0;
    // Adds 1 for each log line naming this method; "()Z" is the JNI signature for no arguments and
    // a boolean result. The method was called twice, so a report on each call would give 2.
    for (const auto& l : logLines()) lines += l.find("OrvUtils.isRewardAdReady()Z") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// The backend knows a single method, which shows that the fallback is decided for each method and
// not once for the whole Java side.
TEST_F(PlatformTest, AMissingMethodOnAPresentJavaSideFallsBack) {
    auto backend = std::make_shared<engine::JniDesktopBackend>();
    backend->registerMethod("com/orvik/lib/OrvFireBase", "isLoadedSuccess", "()Z",
                            [](const std::vector<engine::JniValue>&) { return engine::JniValue(true); });
    engine::Jni::setBackend(backend);
    EXPECT_TRUE(OrvPlatform::getInstance()->fbremote_isLoadedSuccess());
    EXPECT_FALSE(OrvPlatform::getInstance()->isRewardAdReady());
    EXPECT_EQ(OrvPlatform::getInstance()->fbremote_getDouble("k"), 0.0);
}

TEST_F(PlatformTest, DirectCallsReachTheHost) {
    auto* p = OrvPlatform::getInstance();
    p->showNotification("Time to relax today!", 3600, 115789);
    // The host keeps notifications by id. Stopping here if the id is absent keeps at() below from
    // throwing.
    ASSERT_EQ(host().getNotifications().count(115789), 1u);
    EXPECT_EQ(host().getNotifications().at(115789).message, "Time to relax today!");
    EXPECT_EQ(host().getNotifications().at(115789).delay, 3600);

    // This replaces the settings as a whole, so "k" can only be added afterwards.
    host().settings() = instantSettings();
    host().settings().remoteConfig.values["k"] = 2.75;
    // Having values in the settings is not enough: they count as loaded only after a fetch and a
    // frame.
    EXPECT_FALSE(p->fbremote_isLoadedSuccess());
    p->fbremote_fetchAndActive();
    frames(1);
    EXPECT_TRUE(p->fbremote_isLoadedSuccess());
    EXPECT_EQ(p->fbremote_getDouble("k"), 2.75);
    // An unknown key gives 0.0 even after a successful load, the same as when nothing is loaded.
    // Only fbremote_isLoadedSuccess tells the two apart.
    EXPECT_EQ(p->fbremote_getDouble("missing"), 0.0);
}

TEST_F(PlatformTest, RatingOpensTheStorePage) {
    OrvUtils::getInstance()->rateGame();
    // The host records each opened address in a list, so the exact comparison also proves that the
    // page was opened once.
    EXPECT_EQ(host().getOpenedUrls(), (std::vector<std::string>{"market://details?id=com.orvik.tarbo"}));
    EXPECT_TRUE(host().getReceivedMessages().empty()); // no Java call, no bridge request
}

} // namespace
} // namespace tarbo::test
