// The native bridge: the wire text going out, the values coming in, and the handler registry.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "ServicesFixture.h"
#include "platform/Jni.h"
#include "services/NDKHelper.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace tarbo::test {
namespace {

// The outgoing tests read the text that the desktop host has received. Most of the incoming and
// registry tests feed text straight to NDKHelper::receiveMessage and watch what the registered
// handlers record.
class BridgeTest : public ServicesFixture {};

// ---- outgoing --------------------------------------------------------------------------------

struct OutCase {
    // Becomes the last part of the test's name through the lambda that closes the table, so it
    // must be unique and hold only letters, digits and underscores.
    const char* label;
    std::string name;
    Value params;
    const char* expected; // nullptr: nothing is sent
};

class BridgeOutTest : public BridgeTest, public ::testing::WithParamInterface<OutCase> {};

// The whole text is compared, so member order counts as well as content. The expected objects have
// their keys sorted: the nested case lists v before m, yet m goes out first.
TEST_P(BridgeOutTest, SendsCompactAsciiJson) {
    const OutCase& c = GetParam();
    sendMessageWithParams(c.name, c.params);
    const auto& sent = host().getReceivedMessages();
    // Returning here keeps the checks below, which index sent[0], away from a list that is meant
    // to be empty.
    if (!c.expected) {
        EXPECT_TRUE(sent.empty());
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c.expected);
    // The loop variable has to be unsigned: as a signed char, byte 0xC3 would be -61 and would
    // pass the comparison with 0x80.
    for (unsigned char ch : sent[0]) EXPECT_LT(ch, 0x80) << "non-ASCII byte in " << sent[0];
}

// Gives a braced member list a ValueMap to convert to. mapOf({}) is therefore an empty object,
// sent as {}, and not a null Value, which would be left out.
Value mapOf(ValueMap m) { return Value(std::move(m)); }

// Values the bridge does not carry are left out where they stand. In an array this shifts
// positions: of [7u, byte 3, true, empty int-keyed map] only true is sent, moving from index 2 to
// 0. At top level the whole calling_method_params member goes. Code points above U+FFFF need two
// escapes: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and lower bits 0x200
// give DE00. The literal with \xff is split in two because \xffb would be read as a single hex
// escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeOutTest,
    ::testing::Values(
        OutCase{"empty_name", "", mapOf({{"a", Value(1)}}), nullptr},
        OutCase{"null_params", "hideAdmobBanner", Value(), R"({"calling_method_name":"hideAdmobBanner"})"},
        OutCase{"float_member_dropped", "x", mapOf({{"f", Value(1.5f)}, {"i", Value(3)}}),
                R"({"calling_method_name":"x","calling_method_params":{"i":3}})"},
        OutCase{"float_top_level_no_params", "x", Value(2.5f), R"({"calling_method_name":"x"})"},
        OutCase{"unsigned_and_byte_dropped", "x",
                Value(ValueVector{Value(7u), Value((unsigned char)3), Value(true), Value(engine::ValueIntMap{})}),
                R"({"calling_method_name":"x","calling_method_params":[true]})"},
        OutCase{"non_ascii_escaped", "myLog", mapOf({{"m", Value("h\xc3\xa9llo \xe2\x82\xac\xf0\x9f\x98\x80")}}),
                R"({"calling_method_name":"myLog","calling_method_params":{"m":"h\u00E9llo \u20AC\uD83D\uDE00"}})"},
        OutCase{"invalid_utf8_kept_as_replacement", "x",
                Value("a\xff"
                      "b"),
                R"({"calling_method_name":"x","calling_method_params":"a\uFFFDb"})"},
        OutCase{"double_is_real", "x", mapOf({{"d", Value(2.5)}, {"z", Value(0.0)}}),
                R"({"calling_method_name":"x","calling_method_params":{"d":2.5,"z":0.0}})"},
        OutCase{"nan_member_dropped", "x", mapOf({{"n", Value(std::nan(""))}, {"s", Value("")}}),
                R"({"calling_method_name":"x","calling_method_params":{"s":""}})"},
        OutCase{"nested", "x",
                mapOf({{"v", Value(ValueVector{Value(-1), mapOf({{"k", Value(false)}}), Value(ValueVector{})})},
                       {"m", mapOf({})}}),
                R"({"calling_method_name":"x","calling_method_params":{"m":{},"v":[-1,{"k":false},[]]}})"},
        OutCase{"quotes_and_controls", "x", Value("a\"b\\c\n\t\x01"),
                R"({"calling_method_name":"x","calling_method_params":"a\"b\\c\n\t\u0001"})"}),
    [](const auto& info) { return std::string(info.param.label); });

// With no host installed there is no received list to look at, so the log line naming the Java
// method is the evidence that the send was tried and given up.
TEST_F(BridgeTest, WithoutJavaSideMessagesAreDropped) {
    desktop::uninstallDesktopHost();
    sendMessageWithParams("myLog", Value(1)); // must not crash
    EXPECT_TRUE(logged("ReceiveCppMessage"));
}

// ---- incoming --------------------------------------------------------------------------------

struct InCase {
    const char* label;
    const char* text;
    int calls;      // handler calls expected (registered for "cb")
    Value expected; // the value it receives
};

class BridgeInTest : public BridgeTest, public ::testing::WithParamInterface<InCase> {};

// Registers one recording handler under "cb" and passes the raw text to the receiver, so both the
// number of calls and the converted value can be checked.
TEST_P(BridgeInTest, DispatchesConvertedValue) {
    const InCase& c = GetParam();
    std::vector<Value> got;
    std::vector<std::string> errors;
    // Capturing the errors lets the last check prove that each of these texts parsed. The rows
    // with zero calls are thus ignored for their content, not for their syntax.
    NDKHelper::setParseErrorSink([&](const std::string& line) { errors.push_back(line); });
    NDKHelper::addSelector(
        "G", "cb", [&](engine::Node*, const Value& v) { got.push_back(v); }, nullptr);
    NDKHelper::receiveMessage(c.text);
    ASSERT_EQ(int(got.size()), c.calls);
    if (c.calls) {
        EXPECT_EQ(got[0], c.expected);
        // The type is checked apart from equality, so that 2.0 has to arrive as a double and not
        // as the int 2, however Value compares different kinds of number.
        EXPECT_EQ(got[0].getType(), c.expected.getType());
    }
    EXPECT_TRUE(errors.empty());
}

// Integers keep only their low 32 bits: 4294967301 is 2^32 + 5 and arrives as 5, while 2147483648
// is 2^31, which read as a signed 32-bit number is INT_MIN. Absent parameters and an explicit null
// look the same to a handler. The object_and_array row puts the name last, so members may come in
// either order. In rows with zero calls the expected Value is not looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeInTest,
    ::testing::Values(
        InCase{"params_absent", R"({"calling_method_name":"cb"})", 1, Value()},
        InCase{"params_null", R"({"calling_method_name":"cb","calling_method_params":null})", 1, Value()},
        InCase{"int64_cut_to_32_bits", R"({"calling_method_name":"cb","calling_method_params":4294967301})", 1,
               Value(5)},
        InCase{"int_2_pow_31_wraps", R"({"calling_method_name":"cb","calling_method_params":2147483648})", 1,
               Value(INT_MIN)},
        InCase{"real_stays_double", R"({"calling_method_name":"cb","calling_method_params":2.0})", 1, Value(2.0)},
        InCase{"escapes_become_utf8", R"({"calling_method_name":"cb","calling_method_params":"\u00e9\ud83d\ude00"})", 1,
               Value("\xc3\xa9\xf0\x9f\x98\x80")},
        InCase{"object_and_array", R"({"calling_method_params":{"a":[1,true,"s",null]},"calling_method_name":"cb"})", 1,
               Value(ValueMap{{"a", Value(ValueVector{Value(1), Value(true), Value("s"), Value()})}})},
        InCase{"unregistered_name", R"({"calling_method_name":"other","calling_method_params":1})", 0, Value()},
        InCase{"name_not_string", R"({"calling_method_name":7,"calling_method_params":1})", 0, Value()},
        InCase{"name_missing", R"({"calling_method_params":1})", 0, Value()},
        InCase{"array_root", R"(["cb"])", 0, Value()}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BridgeTest, BadJsonGivesOnlyTheErrorLine) {
    std::vector<std::string> errors;
    NDKHelper::setParseErrorSink([&](const std::string& line) { errors.push_back(line); });
    int calls = 0;
    NDKHelper::addSelector(
        "G", "cb", [&](engine::Node*, const Value&) { ++calls; }, nullptr);
    NDKHelper::receiveMessage("{\"calling_method_name\":\"cb\",\n\"calling_method_params\": [1,}");
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // that the line has this prefix.
    EXPECT_EQ(errors[0].rfind("error: on line 2: ", 0), 0u) << errors[0];
    // The sink gets the line with its line break included, so a sink that prints it need not add
    // one.
    EXPECT_EQ(errors[0].back(), '\n');
    // Dispatch logs "function name" before it runs a handler. Its absence shows that a parse error
    // ends the work before dispatch is reached.
    EXPECT_FALSE(logged("function name"));
}

TEST_F(BridgeTest, ParseErrorsGoToStandardErrorByDefault) {
    ::testing::internal::CaptureStderr();
    // No sink is set in this test, so the error takes the default route. The call has to stand
    // between the start and the end of the capture, as only output written in between is
    // collected.
    NDKHelper::receiveMessage("not json");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("error: on line 1: ", 0), 0u) << err;
}

// The handler and the log sink append to the same vector, which turns two separate outputs into
// one sequence whose order can be compared.
TEST_F(BridgeTest, DispatchWritesTheTwoDebugLinesAroundTheHandler) {
    std::vector<std::string> order;
    NDKHelper::addSelector(
        "G", "cb", [&](engine::Node*, const Value&) { order.push_back("handler"); }, nullptr);
    // From here on each logged line enters the sequence, and the comparison is exact, so one more
    // log line during dispatch would fail this test.
    engine::setLogSink([&](const std::string& line) { order.push_back(line); });
    NDKHelper::receiveMessage(R"({"calling_method_name":"cb"})");
    EXPECT_EQ(order, (std::vector<std::string>{"function name cb", "handler", "chua rash cb"}));
}

// A record with an empty selector still counts as a match: the name is found and logged, and only
// the call between the two lines is skipped.
TEST_F(BridgeTest, EmptySelectorWritesBothLinesAndCallsNothing) {
    NDKHelper::addSelector("G", "cb", nullptr, nullptr);
    NDKHelper::receiveMessage(R"({"calling_method_name":"cb"})");
    EXPECT_TRUE(logged("function name cb"));
    EXPECT_TRUE(logged("chua rash cb"));
}

// ---- registry --------------------------------------------------------------------------------

std::vector<std::string> names(const std::vector<NDKCallbackNode>& list) {
    // Flattens the records to "group/name" in list order, so one comparison covers both which
    // records exist and where they stand.
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r.getGroup() + "/" + r.getName());
    return out;
}

// A message carries a name but no group, so dispatch takes the first record in the list with that
// name. Groups matter for replacing and removing records.
TEST_F(BridgeTest, FirstRecordWinsAcrossGroups) {
    std::string who;
    NDKHelper::addSelector(
        "A", "cb", [&](engine::Node*, const Value&) { who += "A"; }, nullptr);
    NDKHelper::addSelector(
        "B", "cb", [&](engine::Node*, const Value&) { who += "B"; }, nullptr);
    NDKHelper::receiveMessage(R"({"calling_method_name":"cb"})");
    EXPECT_EQ(who, "A"); // only one handler runs per message
}

TEST_F(BridgeTest, ReRegistrationLeavesOneRecordAtTheEnd) {
    std::string who;
    NDKHelper::addSelector(
        "A", "cb", [&](engine::Node*, const Value&) { who += "A1"; }, nullptr);
    NDKHelper::addSelector(
        "B", "cb", [&](engine::Node*, const Value&) { who += "B"; }, nullptr);
    NDKHelper::addSelector("C", "x", nullptr, nullptr);
    NDKHelper::addSelector(
        "A", "cb", [&](engine::Node*, const Value&) { who += "A2"; }, nullptr);
    // A/cb was removed by moving the last record (C/x) into its place; the new one is appended.
    EXPECT_EQ(names(NDKHelper::getSelectorList()), (std::vector<std::string>{"C/x", "B/cb", "A/cb"}));
    // Replacing its handler has cost group A its precedence: A/cb now stands behind B/cb, so B
    // answers and neither A1 nor A2 runs.
    NDKHelper::receiveMessage(R"({"calling_method_name":"cb"})");
    EXPECT_EQ(who, "B");
}

// Removal does not keep the order: a, b, c, d without b becomes a, d, c. Because the first match
// wins, removing one record can change which group answers a name that several groups share.
TEST_F(BridgeTest, RemoveMovesTheLastRecordIntoItsPlace) {
    for (const char* n : {"a", "b", "c", "d"}) NDKHelper::addSelector("G", n, nullptr, nullptr);
    NDKHelper::removeSelectorInGroup("G", "b");
    EXPECT_EQ(names(NDKHelper::getSelectorList()), (std::vector<std::string>{"G/a", "G/d", "G/c"}));
    NDKHelper::removeSelectorInGroup("H", "a"); // wrong group: nothing happens
    NDKHelper::removeSelectorInGroup("G", "zz");
    EXPECT_EQ(NDKHelper::getSelectorList().size(), 3u);
}

TEST_F(BridgeTest, HandlerMayUnregisterItselfAndPassesItsTarget) {
    auto* target = engine::Node::create();
    engine::Node* seen = nullptr;
    // A second record so that removal really overwrites the running handler's slot.
    NDKHelper::addSelector(
        "G", "cb",
        [&](engine::Node* node, const Value&) {
            // The record goes before the handler has finished. The next line still reaches seen
            // through the lambda's captures, so dispatch has to keep the running function alive
            // independently of its slot in the list.
            NDKHelper::removeSelectorInGroup("G", "cb");
            seen = node;
        },
        target);
    NDKHelper::addSelector("G", "other", nullptr, nullptr);
    NDKHelper::receiveMessage(R"({"calling_method_name":"cb"})");
    EXPECT_EQ(seen, target);
    EXPECT_EQ(names(NDKHelper::getSelectorList()), (std::vector<std::string>{"G/other"}));
    NDKHelper::receiveMessage(R"({"calling_method_name":"cb"})"); // no handler any more
}

// Converts to a json_t tree and back without any text in between. 0.125 is a power of two and
// exact in binary, so the equality check does not depend on rounding.
TEST_F(BridgeTest, ValuesRoundTripThroughJson) {
    Value v(ValueMap{{"i", Value(-42)},
                     {"d", Value(0.125)},
                     {"b", Value(true)},
                     {"s", Value("\xe6\x97\xa5\xe6\x9c\xac")},
                     {"v", Value(ValueVector{Value(1), Value("x")})}});
    json_t* j = NDKHelper::getJsonFromValue(v);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(NDKHelper::getValueFromJson(j), v);
    // The tree from getJsonFromValue belongs to the caller, who gives up the reference here.
    // getValueFromJson only reads it, so it stays valid until this line.
    json_decref(j);
    // Null maps to null both ways: a null Value has no tree at all, and a null pointer converts to
    // a null Value.
    EXPECT_EQ(NDKHelper::getJsonFromValue(Value()), nullptr);
    EXPECT_TRUE(NDKHelper::getValueFromJson(nullptr).isNull());
}

} // namespace
} // namespace tarbo::test
