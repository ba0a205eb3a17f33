// --record, --replay, --levels and --watch as the command line reads them, and the combinations it
// refuses because a replay could not repeat them.
#include <gtest/gtest.h>

#include "desktop/CommandLine.h"

using desktop::CommandLine;

namespace {

TEST(ReplayOptions, AreTakenInBothSpellings) {
    // --record takes its value after an equals sign here and --levels as a separate argument. The
    // --level is needed too, since --record without it is refused.
    auto r = CommandLine::parse({"--headless", "--level", "3", "--record=run.txt", "--levels", "tests/fixtures/world"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.record, "run.txt");
    EXPECT_EQ(r.options.levelsDir, "tests/fixtures/world");
    // No --level is given with --replay: the two together are refused.
    auto p = CommandLine::parse({"--headless", "--replay", "run.txt", "--trace=t.jsonl"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.replay, "run.txt");
    // The replay says when the run ends, not the headless default of 600 frames.
    EXPECT_EQ(p.options.frames, 0);
    auto w = CommandLine::parse({"--level", "2", "--watch"});
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_TRUE(w.options.watch);
}

// --record is accepted here without --level because --replay is present. The same path serves as
// source and target, and parsing alone decides the result: the test creates no old.txt.
TEST(ReplayOptions, ReplayingIntoANewRecordingIsAllowed) {
    auto r = CommandLine::parse({"--headless", "--replay", "old.txt", "--record", "old.txt"});
    ASSERT_TRUE(r.ok) << r.error;
}

// One refused command line, with a fragment its error must contain. The rest of the wording can
// change without breaking a case.
struct Refused {
    std::vector<std::string> args;
    const char* mentions;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refused. A failing case is then printed by its fragment instead of as raw bytes.
void PrintTo(const Refused& r, std::ostream* os) { *os << r.mentions; }

class ReplayOptionRefusals : public ::testing::TestWithParam<Refused> {};

TEST_P(ReplayOptionRefusals, SayWhatToDrop) {
    auto r = CommandLine::parse(GetParam().args);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(GetParam().mentions), std::string::npos) << r.error;
    // Searching backwards from position 0 can match at index 0 alone, so this checks how the
    // message begins.
    EXPECT_EQ(r.error.rfind("tarbo: ", 0), 0u) << r.error;
}

// An empty value, as in --replay=, is refused with the same words as a missing one would need: a
// file has to be named.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayOptionRefusals,
    ::testing::Values(Refused{{"--record"}, "--record needs a file"}, Refused{{"--replay="}, "--replay needs a file"},
                      Refused{{"--record", "r.txt"}, "--record needs --level N"},
                      Refused{{"--replay", "r.txt", "--level", "2"}, "drop --level"},
                      Refused{{"--replay", "r.txt", "--seed", "2"}, "drop --seed"},
                      Refused{{"--replay", "r.txt", "--window", "800x600"}, "drop --window"},
                      Refused{{"--replay", "r.txt", "--headless", "--frames", "90"}, "drop --frames"},
                      Refused{{"--replay", "r.txt", "--save-dir", "/tmp/x"}, "drop --save-dir"},
                      Refused{{"--replay", "r.txt", "--taps", "9:1"}, "drop --taps"},
                      Refused{{"--replay", "r.txt", "--script", "s.txt"}, "drop --script"},
                      Refused{{"--watch"}, "--watch needs --level N"},
                      Refused{{"--level", "1", "--watch", "--record", "r.txt"}, "drop --record"},
                      Refused{{"--levels"}, "--levels needs a folder"}, Refused{{"--watch=yes"}, "takes no value"}));

TEST(ReplayOptions, HelpListsThem) {
    std::string text = CommandLine::usage();
    // EXPECT rather than ASSERT lets the loop go on, so one run reports each missing entry.
    for (const char* needle : {"--record FILE", "--replay FILE", "--levels DIR", "--watch", "exit status 3"})
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
}

} // namespace
