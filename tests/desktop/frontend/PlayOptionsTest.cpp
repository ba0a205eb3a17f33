// The options that make play reproducible: --taps (a plan of touches by frame of play) and --trace
// (a JSON line per frame of play), as the command line reads them, and the trace's record form.
#include <gtest/gtest.h>

#include "desktop/CommandLine.h"
#include "desktop/TapPlan.h"
#include "desktop/TraceRecord.h"

using desktop::CommandLine;
using desktop::TapPlan;
using desktop::TraceRecord;

namespace {

// Checks the two options from the command line down to their own formats. The command line hands
// over the texts as written, TapPlan turns a tap list into taps sorted by frame or explains the
// bad part, and TraceRecord writes one JSON object per record. Refusals are checked both in the
// parser and in the command line that wraps it.
TEST(PlayOptions, TapsAndTraceAreTakenInBothSpellings) {
    auto r = CommandLine::parse({"--headless", "--taps", "300:20,120:5", "--trace=run.jsonl"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.taps, "300:20,120:5");
    EXPECT_EQ(r.options.trace, "run.jsonl");
    auto none = CommandLine::parse({"--headless"});
    EXPECT_TRUE(none.options.taps.empty());
    EXPECT_TRUE(none.options.trace.empty());
}

TEST(PlayOptions, HelpListsThemAndTheGamepad) {
    std::string text = CommandLine::usage();
    for (const char* needle : {"--taps LIST", "FRAME:LENGTH", "--trace FILE", "gamepad"})
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
}

TEST(TapPlanParse, TapsInAnyOrderComeOutByFrame) {
    std::vector<TapPlan::Tap> taps;
    std::string error;
    // The parts are FRAME:LENGTH in any order. 100:200 runs up to frame 300, just where 300:20
    // begins, so the two touch without overlapping.
    ASSERT_TRUE(TapPlan::parse("300:20,12:1,100:200", taps, error)) << error;
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_EQ(taps[0].frame, 12);
    EXPECT_EQ(taps[0].length, 1);
    EXPECT_EQ(taps[1].frame, 100);
    EXPECT_EQ(taps[1].length, 200);
    EXPECT_EQ(taps[2].frame, 300);
    // A tap may begin on the frame the one before it ends.
    ASSERT_TRUE(TapPlan::parse("10:5,15:5", taps, error)) << error;
}

struct BadTaps {
    const char* text;
    const char* mentions;
};

class TapPlanRefusals : public ::testing::TestWithParam<BadTaps> {};

TEST_P(TapPlanRefusals, NameThePartAndTheFix) {
    std::vector<TapPlan::Tap> taps;
    std::string error;
    EXPECT_FALSE(TapPlan::parse(GetParam().text, taps, error));
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The command line refuses it the same way, as one tarbo line.
    auto r = CommandLine::parse({"--taps", GetParam().text});
    // The empty text is checked against the parser alone. For the others the command line must
    // fail too, with its error starting with the option's name.
    if (*GetParam().text) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.rfind("tarbo: --taps", 0), 0u) << r.error;
    }
}

// Both numbers must be whole, at least 1, and without spaces or trailing letters. A stray comma
// leaves an empty part, quoted as ''. 2147483000 + 2000 goes past 2147483647, the largest 32-bit
// int. 10:5 holds frames 10 to 14, so a tap at 12 would start inside it.
INSTANTIATE_TEST_SUITE_P(Cases, TapPlanRefusals,
                         ::testing::Values(BadTaps{"", "FRAME:LENGTH"}, BadTaps{"120", "'120'"},
                                           BadTaps{"120:0", "'120:0'"}, BadTaps{"0:5", "'0:5'"},
                                           BadTaps{"a:b", "'a:b'"}, BadTaps{"12:5,", "''"}, BadTaps{"12:5,,20:1", "''"},
                                           BadTaps{" 12:5", "' 12:5'"}, BadTaps{"-3:5", "'-3:5'"},
                                           BadTaps{"12:5x", "'12:5x'"},
                                           BadTaps{"2147483000:2000", "beyond the last frame"},
                                           BadTaps{"10:5,12:3", "starts while the one at frame 10 is still down"}));

// The kind comes first, then members in the order they were added. Floats get three decimals, and
// −0.0001 must come out as 0.000 without a minus sign. The state is passed as a plain C string,
// which C++ would rather convert to bool than to std::string, so the quoted result shows that it
// is taken as text.
TEST(TraceRecordForm, MembersInOrderWithFixedDecimalsAndEscapedText) {
    TraceRecord r("frame");
    r.add("frame", 12)
        .add("x", 1.0f / 3)
        .add("vy", -0.0001f)
        .add("ground", true)
        .add("state", "move_right")
        .add("stars", std::vector<std::string>{"enable", "disable"})
        .add("note", std::string("say \"hi\"\\\n"));
    EXPECT_EQ(r.text(), R"({"kind":"frame","frame":12,"x":0.333,"vy":0.000,"ground":true,"state":"move_right",)"
                        R"("stars":["enable","disable"],"note":"say \"hi\"\\\n"})");
}

} // namespace
