// The tarbo command line: what each option sets, and a clear error for everything it refuses.
#include <gtest/gtest.h>

#include "desktop/CommandLine.h"

using desktop::CommandLine;
using desktop::DesktopOptions;

namespace {

// With no arguments, parsing succeeds and leaves a windowed 1280x720 run with no frame limit (0),
// no seed and empty paths. The derived defaults further down only appear once --headless or
// --screenshot is given.
TEST(CommandLine, DefaultsAreAWindowOf1280x720UntilClosed) {
    auto r = CommandLine::parse(std::vector<std::string>{});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.windowWidth, 1280);
    EXPECT_EQ(r.options.windowHeight, 720);
    EXPECT_EQ(r.options.frames, 0);
    EXPECT_FALSE(r.options.seedGiven);
    EXPECT_TRUE(r.options.dataDir.empty());
    EXPECT_TRUE(r.options.screenshot.empty());
}

// Mixes the two ways to give a value: as the next argument ("--level", "7") and after an equals
// sign ("--frames=300"). The set has to be consistent to parse at all: --at-frame=120 is accepted
// because a screenshot is asked for and 120 does not lie past frame 300.
TEST(CommandLine, EveryOptionInBothSpellings) {
    auto r =
        CommandLine::parse({"--data", "/d", "--save-dir=/s", "--level", "7", "--headless", "--frames=300", "--seed",
                            "42", "--screenshot", "a.png", "--at-frame=120", "--window", "640x480", "--mute"});
    // Stops the test on a refused line, so the checks below never compare options from a failed
    // parse.
    ASSERT_TRUE(r.ok) << r.error;
    const DesktopOptions& o = r.options;
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.saveDir, "/s");
    EXPECT_EQ(o.level, 7);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 300);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.atFrame, 120);
    EXPECT_EQ(o.windowWidth, 640);
    EXPECT_EQ(o.windowHeight, 480);
    EXPECT_TRUE(o.mute);
    // Needs a parse of its own, because --fullscreen is refused together with --headless and with
    // --window, and the long line above has both.
    EXPECT_TRUE(CommandLine::parse({"--fullscreen"}).options.fullscreen);
    EXPECT_EQ(CommandLine::parse({"--script", "demo.txt"}).options.script, "demo.txt");
    EXPECT_EQ(CommandLine::parse({"--script=demo.txt"}).options.script, "demo.txt");
}

// One command line and the values parse must work out from it, including those that no argument
// names.
struct Derived {
    std::vector<std::string> args;
    int frames, atFrame;
    uint32_t seed;
    bool seedGiven;
};

class DerivedDefaults : public ::testing::TestWithParam<Derived> {};

// Covers values that depend on several options at once, so each row compares the whole derived set
// and not just the option it passes.
TEST_P(DerivedDefaults, HeadlessRunsAreBoundedAndSeeded) {
    const auto& k = GetParam();
    auto r = CommandLine::parse(k.args);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.frames, k.frames);
    EXPECT_EQ(r.options.atFrame, k.atFrame);
    EXPECT_EQ(r.options.seedGiven, k.seedGiven);
    // Rows without a seed carry 0 as a filler, so the seed itself is compared only when one is
    // expected.
    if (k.seedGiven) {
        EXPECT_EQ(r.options.seed, k.seed);
    }
}

// A headless run gets 600 frames and seed 1 unless told otherwise. A screenshot without --at-frame
// is taken at the last frame (600, 10 or 50 here), or at frame 1 when a windowed run has no limit.
// A later --at-frame stretches the headless default: asking for 900 gives 900 frames, not 600.
INSTANTIATE_TEST_SUITE_P(
    Cases, DerivedDefaults,
    ::testing::Values(Derived{{"--headless"}, 600, 0, 1, true},
                      Derived{{"--headless", "--screenshot", "s.png"}, 600, 600, 1, true},
                      Derived{{"--headless", "--frames", "10", "--screenshot", "s.png"}, 10, 10, 1, true},
                      Derived{{"--headless", "--screenshot", "s.png", "--at-frame", "900"}, 900, 900, 1, true},
                      Derived{{"--headless", "--seed", "7"}, 600, 0, 7, true},
                      Derived{{"--screenshot", "s.png"}, 0, 1, 0, false},
                      Derived{{"--frames", "50", "--screenshot", "s.png"}, 50, 50, 0, false}));

struct Refused {
    std::vector<std::string> args;
    // Compared as a substring, so the rest of the wording may change without breaking a row.
    const char* mentions; // the message names the culprit
};

class Refusals : public ::testing::TestWithParam<Refused> {};

// Searching backwards from position 0 can only match at the very start, so the rfind check means
// "begins with tarbo: ". The message must also be a single line.
TEST_P(Refusals, GiveOneClearLine) {
    const auto& k = GetParam();
    auto r = CommandLine::parse(k.args);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(k.mentions), std::string::npos) << r.error;
    EXPECT_EQ(r.error.rfind("tarbo: ", 0), 0u) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
}

// The pair "--frames", "--headless" shows that a following option is not swallowed as a value,
// while "-1" after --seed is read as one and then refused. 4294967296 is one more than a uint32_t
// can hold, and "12x" shows that trailing text spoils a number. The later rows refuse options that
// are valid alone but contradict each other, such as frame 6 of a 5-frame run.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(Refused{{"--bogus"}, "unknown option '--bogus'"}, Refused{{"-x"}, "unknown option '-x'"},
                      Refused{{"stray"}, "unexpected argument 'stray'"}, Refused{{"--frames"}, "--frames needs"},
                      Refused{{"--frames", "--headless"}, "--frames needs"}, Refused{{"--frames", "0"}, "'0'"},
                      Refused{{"--frames", "12x"}, "'12x'"}, Refused{{"--frames", "99999999999"}, "'99999999999'"},
                      Refused{{"--seed", "-1"}, "--seed '-1'"}, Refused{{"--seed", "4294967296"}, "4294967296"},
                      Refused{{"--window", "1280"}, "'1280'"}, Refused{{"--window", "0x720"}, "'0x720'"},
                      Refused{{"--window", "12x-3"}, "'12x-3'"}, Refused{{"--level", "0"}, "--level '0'"},
                      Refused{{"--data"}, "--data needs"}, Refused{{"--data="}, "--data needs"},
                      Refused{{"--mute=yes"}, "--mute takes no value"},
                      Refused{{"--at-frame", "5"}, "--at-frame needs --screenshot"},
                      Refused{{"--frames", "5", "--screenshot", "a.png", "--at-frame", "6"}, "after the last frame"},
                      Refused{{"--headless", "--fullscreen"}, "--fullscreen needs a window"},
                      Refused{{"--fullscreen", "--window", "800x600"}, "drop --window"},
                      Refused{{"--autoplay"}, "--autoplay"}, Refused{{"--script"}, "--script needs"},
                      Refused{{"--script="}, "--script needs"}));

// --bogus would be refused on its own, so a successful result proves that nothing after --help is
// looked at.
TEST(CommandLine, HelpStopsParsingAndListsEveryOption) {
    auto r = CommandLine::parse({"--headless", "--help", "--bogus"});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.help);
    std::string text = CommandLine::usage();
    // The script format is told where the option is.
    for (const char* word : {"down|move|up", "press|release", "2.5s"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    for (const char* option : {"--data", "--save-dir", "--level", "--headless", "--frames", "--seed", "--screenshot",
                               "--at-frame", "--window", "--fullscreen", "--mute", "--script"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
}

} // namespace
