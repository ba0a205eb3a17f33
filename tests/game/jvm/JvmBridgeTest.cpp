// The services over real JNI: a JVM started inside the test process runs the Java side's classes
// (built from java/ by the build), and the game talks to it through the JVM backend exactly as it
// would on a device. Skipped, with the reason, where no JDK or no classes exist, and under
// AddressSanitizer, which a JVM does not run under reliably.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "EngineFixture.h"
#include "core/Log.h"
#include "platform/Jni.h"
#include "services/AnalyticsManager.h"
#include "services/FbRemoteConfig.h"
#include "services/NDKHelper.h"
#include "services/OrvAdsManager.h"
#include "services/OrvFacebook.h"
#include "services/OrvGameServices.h"
#include "services/OrvPlatform.h"
#include "services/Orvlog.h"
#include "services/Utils.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. That second test is
// nested because a compiler without __has_feature could not parse it in the same condition.
#define TARBO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARBO_TEST_ASAN 1
#endif
#endif

#if TARBO_HAVE_JNI
#include <jni.h>

#include "platform/JniJvmBackend.h"
#include "services/NDKHelperJni.h"
#endif

using engine::Jni;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace tarbo::test {
namespace {

// JNI class names use slashes in place of dots. This class is the tests' control panel on the Java
// side: settings go in, and the received requests come out.
constexpr const char* kHost = "com/orvik/lib/OrvHost";

#if TARBO_HAVE_JNI && !defined(TARBO_TEST_ASAN)
// One VM per process: a JVM cannot be started again once made, so it lives until the end.
JavaVM* g_vm = nullptr;
// Set once when starting fails and never cleared, so later tests skip with the same reason instead
// of trying again.
std::string g_vmError;

// Does its work on the first call and afterwards returns the stored result. A non-null VM is not
// enough for success: when the bridge class is not found or its native method cannot be bound, the
// VM is returned with g_vmError set, so callers must check both.
JavaVM* startJvm() {
    if (g_vm || !g_vmError.empty()) return g_vm;
    // The option below keeps a pointer into this string, so it has to live until JNI_CreateJavaVM
    // returns.
    std::string classPath = std::string("-Djava.class.path=") + TARBO_JAVA_CLASSES;
    // -Xrs keeps the JVM from taking over signals such as SIGINT and SIGTERM in the test process.
    // The others hold the heap to 64 MB and choose the simple collector and the quick compiler
    // tier.
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = jint(std::size(options));
    args.options = options;
    // An option the JVM does not know makes creation fail, which ends in a skip with a reason,
    // instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    // Success also attaches the calling thread to the VM, and env is valid on that thread only.
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        g_vm = nullptr;
        g_vmError = "JNI_CreateJavaVM failed";
        return nullptr;
    }
    // What System.loadLibrary does on a device: bind the bridge's native method to the game.
    jclass bridge = env->FindClass("com/orvik/ndkwrapper/AndroidNDKHelper");
    if (!bridge) {
        // A failed FindClass leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        env->ExceptionClear();
        g_vmError = std::string("class com/orvik/ndkwrapper/AndroidNDKHelper not found under ") + TARBO_JAVA_CLASSES;
        return g_vm;
    }
    // The signature must match the Java declaration exactly: one String in, nothing out. The casts
    // are there because the JNI struct has non-const char pointers.
    JNINativeMethod native{const_cast<char*>("CPPNativeCallHandler"), const_cast<char*>("(Ljava/lang/String;)V"),
                           reinterpret_cast<void*>(&Java_com_orvik_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler)};
    if (env->RegisterNatives(bridge, &native, 1) != JNI_OK) {
        env->ExceptionClear();
        g_vmError = "RegisterNatives(CPPNativeCallHandler) failed";
    }
    // This thread does not return into Java, which would free local references, so the reference
    // is dropped by hand.
    env->DeleteLocalRef(bridge);
    return g_vm;
}
#endif

// Every test gets a fresh engine and fresh service singletons but shares the one VM, so Java state
// has to be reset between tests. Answers from Java worker threads queue for the main thread, hence
// the usual pattern in the tests: send, awaitJava(), frames(1), then check.
class JvmBridgeTest : public EngineFixture {
protected:
    // GTEST_SKIP returns from here and the test body is not run, but TearDown still is; _engineUp
    // tells it whether there is anything to undo.
    void SetUp() override {
#if defined(TARBO_TEST_ASAN)
        GTEST_SKIP() << "JVM test skipped: this is an AddressSanitizer build, and a JVM does not run reliably "
                        "under it; the release build runs it";
#elif !TARBO_HAVE_JNI
        GTEST_SKIP() << "JVM test skipped: no JDK (jni.h and libjvm) was found when this build was configured; "
                        "install openjdk-17-jdk-headless (scripts/install-deps.sh) and configure again";
#else
        if (std::string(TARBO_JAVA_CLASSES).empty() || !std::filesystem::exists(TARBO_JAVA_CLASSES)) {
            GTEST_SKIP() << "JVM test skipped: the Java side's classes were not built (no javac found at configure "
                            "time); install the JDK and configure again";
        }
        EngineFixture::SetUp();
        // Set before the JVM is tried, so a skip on the next line still gets the engine torn down.
        _engineUp = true;
        if (!startJvm() || !g_vmError.empty()) GTEST_SKIP() << "JVM test skipped: " << g_vmError;
        _mainThread = std::this_thread::get_id();
        // Must come before the first Jni call below. The singletons are destroyed as well, so that
        // each test's getInstance() builds a new one that talks to this backend.
        engine::JniJvmBackend::install(g_vm);
        OrvAdsManager::destroyInstance();
        FbRemoteConfig::destroyInstance();
        OrvFacebook::destroyInstance();
        NDKHelper::clearSelectors();
        Orvlog::setEnabled(true);
        Utils::setClock(nullptr);
        // Statics in Java classes outlive a test because the VM does, so this must precede any
        // setting made for the new test.
        ASSERT_TRUE(Jni::callVoid(kHost, "reset", "()V"));
        for (const char* key : {"rewardedVideo.loadDelay", "rewardedVideo.duration", "interstitial.loadDelay",
                                "interstitial.duration", "remoteConfig.fetchDelay", "facebook.delay"}) {
            // The ASSERT inside configure leaves only configure itself; a refused key is reported
            // and the loop goes on.
            configure(key, "0");
        }
#endif
    }
    // Selectors and the error sink can hold lambdas that refer to a finished test's local
    // variables, so they are dropped first. The backend goes after the singletons and before the
    // engine.
    void TearDown() override {
        if (!_engineUp) return;
        NDKHelper::clearSelectors();
        NDKHelper::setParseErrorSink(nullptr);
        OrvAdsManager::destroyInstance();
        OrvFacebook::destroyInstance();
        Utils::setClock(nullptr);
        Jni::setBackend(nullptr);
        EngineFixture::TearDown();
    }

    // Every setting travels as text, numbers and booleans included, such as "7" or "false".
    void configure(const char* key, const char* value) {
        ASSERT_TRUE(Jni::callBool(kHost, "configure", "(Ljava/lang/String;Ljava/lang/String;)Z", key, value)) << key;
    }
    /// Waits for the Java side's worker to hand every answer over (they queue for the main thread).
    void awaitJava() { ASSERT_TRUE(Jni::callBool(kHost, "awaitIdle", "(I)Z", 10000)); }
    /// The request texts Java received, in order.
    std::vector<std::string> received() {
        // All requests come back in one string, one per line; an empty string gives an empty list.
        std::string all = Jni::callString(kHost, "received", "()Ljava/lang/String;");
        std::vector<std::string> lines;
        std::istringstream in(all);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Matches the compact JSON text, so it depends on there being no space after the colon. The
    // closing quote makes the match exact: "loadAdmob" would not match "loadAdmobReward".
    bool receivedName(const std::string& name) {
        for (const auto& r : received()) {
            if (r.find("\"calling_method_name\":\"" + name + "\"") != std::string::npos) return true;
        }
        return false;
    }

    bool _engineUp = false;
    std::thread::id _mainThread;
};

TEST_F(JvmBridgeTest, RewardedVideoAnswerReachesTheCompletionOnTheMainThread) {
    configure("rewardedVideo.rewardValue", "7");
    auto* ads = OrvAdsManager::getInstance();
    EXPECT_TRUE(receivedName("setUpAdsNetworkId"));
    EXPECT_FALSE(ads->isRewardAdReady()); // OrvUtils.isRewardAdReady()Z over JNI, and a load request
    EXPECT_TRUE(receivedName("loadAdmobReward"));
    awaitJava();
    // The load started by the first query has been answered, so the same query now says yes.
    ASSERT_TRUE(ads->isRewardAdReady());

    int calls = 0;
    // Starts at the opposite of the expected result, so the check passes only if the callback
    // really wrote it.
    bool complete = false;
    int value = 0;
    std::thread::id ranOn;
    ads->showRewardAd([&](bool c, int v) {
        ++calls;
        complete = c;
        value = v;
        ranOn = std::this_thread::get_id();
    });
    awaitJava();
    // The answer came from a Java worker thread: it waits for the main thread's next frame.
    EXPECT_EQ(calls, 0);
    frames(1);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(complete);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(ranOn, _mainThread);
    // The last request is another load: once a video has been shown, the next one is asked for.
    EXPECT_EQ(received().back(), R"({"calling_method_name":"loadAdmobReward"})");
}

TEST_F(JvmBridgeTest, VideoClosedEarlyReportsNoReward) {
    configure("rewardedVideo.watchToEnd", "false");
    auto* ads = OrvAdsManager::getInstance();
    // Called for its side effect: asking when no video is ready starts the load.
    ads->isRewardAdReady();
    awaitJava();
    bool complete = true;
    int calls = 0;
    ads->showRewardAd([&](bool c, int) {
        ++calls;
        complete = c;
    });
    awaitJava();
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(complete);
}

TEST_F(JvmBridgeTest, RemoteValuesAreReadThroughGetDouble) {
    configure("remoteConfig.value.watch_ad_coin", "250.7");
    configure("remoteConfig.value.time_show_no_thanks", "3");
    auto* platform = OrvPlatform::getInstance();
    EXPECT_FALSE(platform->fbremote_isLoadedSuccess());
    // Until a fetch has succeeded the built-in 100 is used, even though Java already holds 250.7.
    EXPECT_EQ(FbRemoteConfig::shared()->getCoinWatchAd(), 100);
    platform->fbremote_fetchAndActive();
    awaitJava();
    EXPECT_TRUE(platform->fbremote_isLoadedSuccess());
    EXPECT_DOUBLE_EQ(platform->fbremote_getDouble("watch_ad_coin"), 250.7);
    // The fraction is cut off, not rounded: 250.7 gives 250, not 251.
    EXPECT_EQ(FbRemoteConfig::shared()->getCoinWatchAd(), 250);
    EXPECT_EQ(FbRemoteConfig::shared()->getTimeShowNoThanks(), 3);
}

TEST_F(JvmBridgeTest, ReminderIsScheduledWithTextDelayAndId) {
    // A fixed clock makes the delay predictable; with the real time the 3600 expected below would
    // vary from run to run.
    Utils::setClock([] { return Utils::LocalTime{1700000000, 17 * 3600}; });
    Utils::checkAndSetNotificationOffline();
    std::string n = Jni::callString(kHost, "notification", "(I)Ljava/lang/String;", 115789);
    // Either of two texts may be chosen, so both are accepted. The part after the bar is the
    // delay.
    EXPECT_TRUE(n == "Your adventure begin!|3600" || n == "Time to relax today!|3600") << n;
}

TEST_F(JvmBridgeTest, FacebookRequestIsAnswered) {
    configure("facebook.friends", "f1,f2");
    ValueMap invite{{"title", Value("You're Invited")},
                    {"message", Value("CLICK HERE to play Tarbo with me!")},
                    {"data", Value("invite")},
                    {"to", Value("")}};
    int calls = 0;
    ValueMap answer;
    OrvFacebook::getInstance()->sendRequest(Value(invite), scene(), [&](const ValueMap& m) {
        ++calls;
        answer = m;
    });
    awaitJava();
    frames(1);
    // ASSERT, because at() on a map that was never filled would throw.
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(answer.at("data"), Value("invite"));
    EXPECT_EQ(answer.at("listRequest"), Value(ValueVector{Value("f1"), Value("f2")}));
}

TEST_F(JvmBridgeTest, LogAndAnalyticsArriveAsCompactAsciiJson) {
    // The bytes C3 A9 are U+00E9 and become one escape. F0 9F 98 80 is U+1F600, beyond 16 bits, so
    // it needs a surrogate pair: 1F600 - 10000 = F600, whose upper ten bits 3D give D83D and lower
    // ten bits 200 give DE00.
    Orvlog::d("h\xc3\xa9llo %d \xf0\x9f\x98\x80", 5);
    AnalyticsManager::shared()->missionStart(12);
    OrvGameServices::getInstance()->submitScore("com_tarbo_highscore", 1200);
    auto lines = received();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(
        lines[0],
        R"({"calling_method_name":"myLog","calling_method_params":{"logMessage":"h\u00E9llo 5 \uD83D\uDE00","logType":"d"}})");
    EXPECT_EQ(
        lines[1],
        R"({"calling_method_name":"logEvent","calling_method_params":{"eventName":"MISSION_START","vMap":{"mission_id":12},"valueToSum":0.0}})");
    // The third request is checked by its effect: the score can be read back on the Java side.
    EXPECT_EQ(Jni::callInt(kHost, "bestScore", "(Ljava/lang/String;)I", "com_tarbo_highscore"), 1200);
}

TEST_F(JvmBridgeTest, AMessageFromTheMainThreadIsHandledAtOnceWithItsText) {
    std::vector<Value> got;
    NDKHelper::addSelector(
        "Test", "echo", [&](engine::Node*, const Value& v) { got.push_back(v); }, nullptr);
    // Raw (unescaped) non-ASCII text in the Java string: UTF-16 there, UTF-8 here.
    const std::string text =
        "{\"calling_method_name\":\"echo\",\"calling_method_params\":\"\xc3\xa9\xf0\x9f\x98\x80\"}";
    // The call goes from here into Java and straight back through the registered native method,
    // all on this thread, which is why the answer does not wait in the queue.
    Jni::callVoid("com/orvik/ndkwrapper/AndroidNDKHelper", "sendRawToNative", "(Ljava/lang/String;)V", text);
    ASSERT_EQ(got.size(), 1u); // synchronous: no frame needed
    EXPECT_EQ(got[0], Value("\xc3\xa9\xf0\x9f\x98\x80"));

    std::vector<std::string> errors;
    NDKHelper::setParseErrorSink([&](const std::string& line) { errors.push_back(line); });
    Jni::callVoid("com/orvik/ndkwrapper/AndroidNDKHelper", "sendRawToNative", "(Ljava/lang/String;)V",
                  std::string("{oops"));
    // Still one: text that does not parse never reaches the selector.
    EXPECT_EQ(got.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 is a starts-with test; the parser's own wording after the prefix is
    // left open.
    EXPECT_EQ(errors[0].rfind("error: on line 1: ", 0), 0u);
}

TEST_F(JvmBridgeTest, MissingMethodsAndJavaExceptionsGiveDefaults) {
    EXPECT_FALSE(Jni::callBool("com/orvik/lib/OrvUtils", "noSuchMethod", "()Z"));
    EXPECT_FALSE(Jni::callBool("com/orvik/lib/NoSuchClass", "isRewardAdReady", "()Z"));
    // The signature is part of the lookup: the name exists, but only with a boolean result.
    EXPECT_FALSE(Jni::hasMethod("com/orvik/lib/OrvUtils", "isRewardAdReady", "()I"));
    EXPECT_TRUE(Jni::hasMethod("com/orvik/lib/OrvUtils", "isRewardAdReady", "()Z"));
    EXPECT_EQ(Jni::callInt("java/lang/Integer", "parseInt", "(Ljava/lang/String;)I", "42"), 42);
    // parseInt throws NumberFormatException here. The result falls back to 0, and the exception
    // must not stay pending, or the calls that follow would break.
    EXPECT_EQ(Jni::callInt("java/lang/Integer", "parseInt", "(Ljava/lang/String;)I", "x"), 0);
    EXPECT_DOUBLE_EQ(Jni::callDouble("java/lang/Math", "sqrt", "(D)D", 2.25), 1.5);
    // After all of that the VM is still usable.
    EXPECT_FALSE(OrvPlatform::getInstance()->isRewardAdReady());
}

} // namespace
} // namespace tarbo::test
