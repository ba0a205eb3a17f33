// The JNI utilities' own rules: signatures, argument checks, string conversion, and the desktop
// backend's registry.
#include <gtest/gtest.h>

#include <memory>

#include "core/Log.h"
#include "platform/Jni.h"
#include "platform/JniDesktopBackend.h"

namespace {

using engine::Jni;
using engine::JniSignature;
using engine::JniValue;
using Kind = JniSignature::Kind;

// In refused rows params and result are only fillers, since the test returns before comparing
// them.
struct SigCase {
    const char* text;
    bool ok;
    std::vector<Kind> params;
    Kind result;
};

class JniSignatureTest : public ::testing::TestWithParam<SigCase> {};

TEST_P(JniSignatureTest, Parses) {
    const auto& c = GetParam();
    auto sig = JniSignature::parse(c.text);
    // This has to be an ASSERT: going on after a wrong refusal would read an empty optional below.
    ASSERT_EQ(sig.has_value(), c.ok) << c.text;
    if (!c.ok) return;
    EXPECT_EQ(sig->params, c.params);
    EXPECT_EQ(sig->result, c.result);
}

// Refusals cover a void parameter, "(V)V", a missing result, "()", text after the result, "()VV",
// a class name without its semicolon, and types outside the supported set: long, arrays and
// classes other than String. The index in each generated name keeps the names unique, as the
// signatures themselves hold characters that a test name may not.
INSTANTIATE_TEST_SUITE_P(
    Cases, JniSignatureTest,
    ::testing::Values(SigCase{"()V", true, {}, Kind::VOID}, SigCase{"()Z", true, {}, Kind::BOOLEAN},
                      SigCase{"(Ljava/lang/String;II)V", true, {Kind::STRING, Kind::INT, Kind::INT}, Kind::VOID},
                      SigCase{"(Ljava/lang/String;)D", true, {Kind::STRING}, Kind::DOUBLE},
                      SigCase{"(ZID)Ljava/lang/String;", true, {Kind::BOOLEAN, Kind::INT, Kind::DOUBLE}, Kind::STRING},
                      SigCase{"", false, {}, Kind::VOID}, SigCase{"V", false, {}, Kind::VOID},
                      SigCase{"(V)V", false, {}, Kind::VOID}, SigCase{"(I", false, {}, Kind::VOID},
                      SigCase{"()", false, {}, Kind::VOID}, SigCase{"(J)V", false, {}, Kind::VOID},
                      SigCase{"([I)V", false, {}, Kind::VOID}, SigCase{"(Ljava/lang/Object;)V", false, {}, Kind::VOID},
                      SigCase{"()VV", false, {}, Kind::VOID}, SigCase{"(Ljava/lang/String)V", false, {}, Kind::VOID}),
    [](const auto& info) { return "case" + std::to_string(info.index) + (info.param.ok ? "_ok" : "_refused"); });

// The field back equals utf8 for well-formed input and differs only where malformed bytes were
// replaced.
struct Utf8Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
    std::string back; // UTF-8 after the round trip
};

class JniStringTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(JniStringTest, ConvertsBothWays) {
    const auto& c = GetParam();
    EXPECT_EQ(Jni::utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Jni::utf16ToUtf8(c.utf16), c.back);
    // Cleaning UTF-8 directly must give the same bytes as going through UTF-16 and back, so both
    // paths have to replace the same malformed bytes.
    EXPECT_EQ(Jni::sanitizeUtf8(c.utf8), c.back);
}

// Each rejected byte gives its own U+FFFD: the cut sequence e2 82 yields two and the encoded
// surrogate ed a0 80 yields three. The embedded NUL rows pass a length of 3, because building the
// string from a plain literal would stop after "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, JniStringTest,
    ::testing::Values(
        Utf8Case{"ascii", "abc", u"abc", "abc"},
        Utf8Case{"embedded_nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        Utf8Case{"bmp", "\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
        Utf8Case{"supplementary", "\xf0\x9f\x98\x80", u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
        Utf8Case{"stray_byte", "a\xff", u"a\ufffd", "a\xef\xbf\xbd"},
        Utf8Case{"truncated_sequence", "\xe2\x82", u"\ufffd\ufffd", "\xef\xbf\xbd\xef\xbf\xbd"},
        Utf8Case{"overlong", "\xc0\xaf", u"\ufffd\ufffd", "\xef\xbf\xbd\xef\xbf\xbd"},
        Utf8Case{"encoded_surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(JniString, UnpairedSurrogatesBecomeReplacements) {
    // A high surrogate with no partner must not swallow the character after it, so the x survives.
    EXPECT_EQ(Jni::utf16ToUtf8(std::u16string(1, char16_t(0xd800)) + u"x"), "\xef\xbf\xbdx");
    EXPECT_EQ(Jni::utf16ToUtf8(std::u16string(1, char16_t(0xdc00))), "\xef\xbf\xbd");
}

class JniDesktopTest : public ::testing::Test {
protected:
    // The backend and the log sink are global, so each test installs its own pair and collects the
    // lines in log.
    void SetUp() override {
        backend = std::make_shared<engine::JniDesktopBackend>();
        Jni::setBackend(backend);
        engine::setLogSink([this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        Jni::setBackend(nullptr);
        // The sink from SetUp captures this, so it must be replaced before the fixture is
        // destroyed or a later log line would write into a dead vector.
        engine::setLogSink([](const std::string&) {});
    }
    std::shared_ptr<engine::JniDesktopBackend> backend;
    std::vector<std::string> log;
};

TEST_F(JniDesktopTest, CallsTheRegisteredFunctionWithItsArguments) {
    std::vector<JniValue> seen;
    // The answer is built from the second argument, 41 + 1 = 42, so the result proves that the
    // arguments reached the function and its return value came back.
    backend->registerMethod("a/B", "f", "(Ljava/lang/String;IZD)I", [&](const std::vector<JniValue>& a) {
        seen = a;
        return JniValue(41 + std::get<int>(a[1]));
    });
    EXPECT_TRUE(Jni::hasMethod("a/B", "f", "(Ljava/lang/String;IZD)I"));
    EXPECT_FALSE(Jni::hasMethod("a/B", "f",
                                "(Ljava/lang/String;IZD)V")); // the signature is part of the name
    EXPECT_EQ(Jni::callInt("a/B", "f", "(Ljava/lang/String;IZD)I", "s", 1, true, 0.5), 42);
    // Comparing variants checks the held type as well as the value: the literal must arrive as a
    // std::string and true as a bool, not as an int.
    EXPECT_EQ(seen, (std::vector<JniValue>{std::string("s"), 1, true, 0.5}));
}

// A failed call returns false, which a function could also answer, so the counter shows that the
// bad argument lists never reached it. The missing method is called twice but logged once, which
// is why six failed calls leave five lines.
TEST_F(JniDesktopTest, MismatchesFallBackAndAreLoggedOnce) {
    int calls = 0;
    backend->registerMethod("a/B", "g", "(I)Z", [&](const std::vector<JniValue>&) {
        ++calls;
        return JniValue(true);
    });
    backend->registerMethod("a/B", "wrong", "()Z", [&](const std::vector<JniValue>&) { return JniValue(3); });
    EXPECT_FALSE(Jni::callBool("a/B", "g", "(I)Z", "text")); // a string for an int
    EXPECT_FALSE(Jni::callBool("a/B", "g", "(I)Z"));         // too few
    EXPECT_FALSE(Jni::callBool("a/B", "g", "(I)Z", 1, 2));   // too many
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Jni::callBool("a/B", "g", "(I)Z", 1));
    EXPECT_FALSE(Jni::callBool("a/B", "wrong", "()Z")); // answered an int
    EXPECT_FALSE(Jni::callVoid("a/B", "missing", "()V"));
    EXPECT_FALSE(Jni::callVoid("a/B", "missing", "()V"));
    EXPECT_EQ(log.size(), 5u); // three argument faults, one wrong answer, one missing method
}

// The last registration under the same class, name and signature wins. Once it is removed the call
// falls back to an empty string, not to the earlier function. A signature the parser refuses, here
// one with a long, makes registerMethod return false.
TEST_F(JniDesktopTest, RegistrationReplacesAndUnregisters) {
    backend->registerMethod("a/B", "s", "()Ljava/lang/String;",
                            [](const std::vector<JniValue>&) { return JniValue(std::string("one")); });
    backend->registerMethod("a/B", "s", "()Ljava/lang/String;",
                            [](const std::vector<JniValue>&) { return JniValue(std::string("two")); });
    EXPECT_EQ(Jni::callString("a/B", "s", "()Ljava/lang/String;"), "two");
    backend->unregisterMethod("a/B", "s", "()Ljava/lang/String;");
    EXPECT_EQ(Jni::callString("a/B", "s", "()Ljava/lang/String;"), "");
    EXPECT_FALSE(backend->registerMethod("a/B", "l", "(J)V", [](const std::vector<JniValue>&) { return JniValue{}; }));
}

TEST_F(JniDesktopTest, NoBackendMeansDefaults) {
    // This undoes what SetUp installed; calls must then give false or zero rather than use a null
    // backend.
    Jni::setBackend(nullptr);
    EXPECT_FALSE(Jni::callVoid("a/B", "v", "()V"));
    EXPECT_EQ(Jni::callDouble("a/B", "d", "()D"), 0.0);
    EXPECT_EQ(Jni::callInt("a/B", "i", "()I"), 0);
}

} // namespace
