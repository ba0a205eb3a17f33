// The replay file's text form: what the recorder writes reads back the same, floats keep their
// exact value, the save file survives line by line, and a broken file is refused with the line and
// the reason.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop/PlayStateHash.h"
#include "desktop/ReplayFile.h"

using desktop::PlayStateHash;
using desktop::ReplayFile;
using Kind = ReplayFile::Input::Kind;

namespace {

// Takes replays through text and back. The sample fills every part of a replay with awkward
// values, and the round-trip and layout tests both use it. A table of broken files then pins down
// the grammar: a version line, header lines, and timed lines in frame order up to an optional end.
// The last tests cover the small text forms for floats, keys and hashes, and parse the example in
// the documentation so that it stays valid.
ReplayFile sample() {
    ReplayFile r;
    // Above 2147483647, so a seed read as a signed 32-bit int would not survive.
    r.seed = 4000000000u;
    r.level = 12;
    r.skin = "pack_3";
    r.windowWidth = 1366;
    r.windowHeight = 768;
    r.hasMapHash = true;
    r.mapHash = 0x0123456789abcdefull;
    r.hasSaveFile = true;
    // These lines must be kept as they are: indentation, an empty line, and a "#" that would start
    // a comment elsewhere in the file.
    r.saveLines = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<me_may>", "    <a># not a comment</a>", "",
                   "</me_may>"};
    r.hasHostSettings = true;
    r.hostLines = {"{", "  \"rewardedVideo\": { \"available\": false }", "}"};
    // Two fingers go down in the same frame, one at a point whose floats have no short exact
    // decimal. Key inputs do not use the point and keep finger 1.
    r.inputs = {
        {150, Kind::DOWN, 1, {640, 360}, engine::KeyCode::NONE},
        {150, Kind::DOWN, 2, {1.0f / 3, 533.3333f}, engine::KeyCode::NONE},
        {151, Kind::MOVE, 2, {-0.25f, 719.648f}, engine::KeyCode::NONE},
        {152, Kind::UP, 1, {640, 360}, engine::KeyCode::NONE},
        {300, Kind::CANCEL, 2, {0, 0}, engine::KeyCode::NONE},
        {301, Kind::PRESS, 1, {}, engine::KeyCode::BACK},
        {302, Kind::RELEASE, 1, {}, engine::KeyCode::SPACE},
    };
    // One hash uses all sixteen digits, the other needs fifteen leading zeros. The first shares
    // frame 300 with an input, which fixes their order in the text.
    r.hashes = {{300, 0xffffffffffffffffull}, {600, 1}};
    r.endFrame = 610;
    r.endHash = 0xabcdef0123456789ull;
    return r;
}

TEST(ReplayFileText, WhatIsWrittenReadsBackTheSame) {
    const ReplayFile original = sample();
    const std::string text = original.text();
    ReplayFile read;
    std::string error;
    ASSERT_TRUE(read.parse(text, "sample.txt", error)) << error << "\n" << text;
    EXPECT_EQ(read.seed, original.seed);
    EXPECT_EQ(read.level, 12);
    EXPECT_EQ(read.skin, "pack_3");
    EXPECT_EQ(read.windowWidth, 1366);
    EXPECT_EQ(read.windowHeight, 768);
    EXPECT_TRUE(read.hasMapHash);
    EXPECT_EQ(read.mapHash, original.mapHash);
    EXPECT_EQ(read.saveLines, original.saveLines);
    EXPECT_EQ(read.hostLines, original.hostLines);
    ASSERT_EQ(read.inputs.size(), original.inputs.size());
    for (size_t i = 0; i < read.inputs.size(); ++i) {
        // Adds the index to any failure below, since the loop compares many inputs with the same
        // lines.
        SCOPED_TRACE(i);
        EXPECT_EQ(read.inputs[i].frame, original.inputs[i].frame);
        EXPECT_EQ(read.inputs[i].kind, original.inputs[i].kind);
        EXPECT_EQ(read.inputs[i].finger, original.inputs[i].finger);
        // Bit for bit: a touch replayed a hair away from where it was could miss a button's edge.
        EXPECT_EQ(read.inputs[i].point.x, original.inputs[i].point.x);
        EXPECT_EQ(read.inputs[i].point.y, original.inputs[i].point.y);
        EXPECT_EQ(read.inputs[i].key, original.inputs[i].key);
    }
    ASSERT_EQ(read.hashes.size(), 2u);
    EXPECT_EQ(read.hashes[0].value, 0xffffffffffffffffull);
    EXPECT_EQ(read.hashes[1].frame, 600);
    EXPECT_EQ(read.endFrame, 610);
    EXPECT_EQ(read.endHash, original.endHash);
    // Written again, it is the same text: a re-recording that changes nothing shows no diff.
    EXPECT_EQ(read.text(), text);
}

TEST(ReplayFileText, LinesReadWellAndComeInFrameOrder) {
    const std::string text = sample().text();
    // Each fragment has a line break at both ends, so whole lines are matched. Finger 1 is left
    // unsaid and other fingers get a "finger N" suffix. An empty save line is still written, as
    // "save " with its space, or the save file would lose a line.
    for (const char* line :
         {"\ntarbo-replay 1\n", "\nseed 4000000000\n", "\nlevel 12\n", "\nskin pack_3\n", "\nwindow 1366x768\n",
          "\nmap 0123456789abcdef\n", "\nsave     <a># not a comment</a>\n", "\nsave \n", "\n150 down 640 360\n",
          "\n150 down 0.33333334 533.3333 finger 2\n", "\n300 cancel 0 0 finger 2\n", "\n300 hash ffffffffffffffff\n",
          "\n301 press back\n", "\n302 release 59\n", "\n610 end abcdef0123456789\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The input of frame 300 is delivered as that frame begins, its hash taken once it has run.
    EXPECT_LT(text.find("300 cancel"), text.find("300 hash"));
    // Together with the check above this gives cancel, hash, press: frame order first, and within
    // frame 300 the input before the hash.
    EXPECT_LT(text.find("300 hash"), text.find("301 press"));
}

// Host settings, save lines and the end line are all optional. Without an end line, endFrame stays
// 0.
TEST(ReplayFileText, AFileWithoutHostOrSaveLinesHasNone) {
    ReplayFile r;
    r.level = 1;
    std::string error;
    ReplayFile read;
    ASSERT_TRUE(read.parse(r.text(), "plain", error)) << error;
    EXPECT_FALSE(read.hasSaveFile);
    EXPECT_FALSE(read.hasHostSettings);
    EXPECT_EQ(read.endFrame, 0);
    EXPECT_EQ(read.text().find("save"), std::string::npos);
}

TEST(ReplayFileText, CommentsAndCarriageReturnsAreSkipped) {
    // Comments may stand before the version line and after values. With Windows line ends, a
    // carriage return left on "seed 7" would spoil the number, and an "empty" line would not be
    // empty.
    const std::string text = "# made by hand\r\ntarbo-replay 1   # the version\r\nseed 7\r\nlevel 2\r\n\r\n"
                             "  40 down 10 20   # a jump\r\n41 up 10 20\r\n";
    ReplayFile read;
    std::string error;
    ASSERT_TRUE(read.parse(text, "hand.txt", error)) << error;
    EXPECT_EQ(read.seed, 7u);
    ASSERT_EQ(read.inputs.size(), 2u);
    EXPECT_EQ(read.inputs[0].frame, 40);
    EXPECT_EQ(read.inputs[1].kind, Kind::UP);
}

struct Broken {
    const char* text;
    int line;
    const char* mentions;
};
// Shows the expected line and reason in test output instead of the raw struct.
void PrintTo(const Broken& b, std::ostream* os) { *os << "line " << b.line << ": " << b.mentions; }

class ReplayFileRefusals : public ::testing::TestWithParam<Broken> {};

TEST_P(ReplayFileRefusals, NameTheLineAndWhatIsWrong) {
    ReplayFile read;
    // A marker value: if parse wrote into the object before finding the error, 99 would be gone.
    read.level = 99;
    std::string error;
    EXPECT_FALSE(read.parse(GetParam().text, "bad.txt", error));
    // A result of 0 from rfind means that the message begins with this text, so file and line come
    // before the reason.
    EXPECT_EQ(error.rfind("tarbo: replay bad.txt line " + std::to_string(GetParam().line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(read.level, 99) << "a refused file leaves nothing behind";
}

#define HEAD "tarbo-replay 1\nseed 1\nlevel 1\n"
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayFileRefusals,
    ::testing::Values(
        Broken{"", 0, "tarbo-replay 1"}, Broken{"seed 1\n", 1, "first line"},
        Broken{"tarbo-replay 2\nseed 1\nlevel 1\n", 1, "newer tarbo"}, Broken{"tarbo-replay one\n", 1, "version"},
        Broken{"save x\n", 1, "first line"}, Broken{"tarbo-replay 1\nseed -1\n", 2, "'seed' takes"},
        Broken{"tarbo-replay 1\nseed 4294967296\n", 2, "'seed' takes"},
        Broken{"tarbo-replay 1\nseed 1\nseed 2\n", 3, "twice"}, Broken{"tarbo-replay 1\nlevel 0\n", 2, "'level' takes"},
        Broken{"tarbo-replay 1\nwindow 1280\n", 2, "1280x720"}, Broken{"tarbo-replay 1\nwindow 0x720\n", 2, "1280x720"},
        Broken{"tarbo-replay 1\nmap 12\n", 2, "sixteen hex digits"},
        Broken{"tarbo-replay 1\ncolour red\n", 2, "neither a header line"},
        Broken{"tarbo-replay 1\nseed 1\n5 down 1 1\n", 3, "before the input"},
        Broken{"tarbo-replay 1\nseed 1\n", 2, "'seed' and 'level'"},
        Broken{HEAD "5 down 1 1\nseed 2\n", 5, "not a replay line"},
        Broken{HEAD "5 down 1 1\nsave x\n", 5, "belong to the header"},
        Broken{HEAD "9 down 1 1\n8 up 1 1\n", 5, "comes after frame 9"},
        Broken{HEAD "0 down 1 1\n", 4, "neither a header line"}, Broken{HEAD "5\n", 4, "needs what happens"},
        Broken{HEAD "5 jump\n", 4, "'jump'"}, Broken{HEAD "5 down 1\n", 4, "takes a point"},
        Broken{HEAD "5 down 1 nan\n", 4, "not a point"}, Broken{HEAD "5 down 1 inf\n", 4, "not a point"},
        Broken{HEAD "5 down 1 2e9\n", 4, "not a point"}, Broken{HEAD "5 down 1 1 finger 0\n", 4, "'finger N'"},
        Broken{HEAD "5 down 1 1 finger 11\n", 4, "'finger N'"}, Broken{HEAD "5 down 1 1 hand 2\n", 4, "'finger N'"},
        Broken{HEAD "5 press jump\n", 4, "takes a key"}, Broken{HEAD "5 press 5000\n", 4, "takes a key"},
        Broken{HEAD "5 hash 12345\n", 4, "sixteen hex digits"},
        Broken{HEAD "300 hash 0000000000000001\n300 hash 0000000000000002\n", 5, "two hashes"},
        Broken{HEAD "9 end 0000000000000001\n10 down 1 1\n", 5, "nothing may follow"}));
#undef HEAD

TEST(ReplayFileText, ExactNumbersAreShortAndRoundTrip) {
    EXPECT_EQ(ReplayFile::exactNumber(640), "640");
    // Minus zero is written as plain "0", so the sign of a zero cannot make two recordings differ.
    EXPECT_EQ(ReplayFile::exactNumber(-0.0f), "0");
    EXPECT_EQ(ReplayFile::exactNumber(640.5f), "640.5");
    // Values that need many digits, a tiny one and a negative one go through a whole file. The
    // comparison is exact on purpose: a nearly equal float would be a failure.
    for (float v : {1.0f / 3, 719.648f, 1e-7f, -12345.678f}) {
        ReplayFile::Input input;
        input.point = engine::Vec2(v, v);
        ReplayFile r;
        r.level = 1;
        r.inputs = {input};
        ReplayFile read;
        std::string error;
        ASSERT_TRUE(read.parse(r.text(), "n", error)) << error;
        EXPECT_EQ(read.inputs[0].point.x, v);
    }
}

TEST(ReplayFileText, KeysAreNamedWhereTheyHaveANameAndNumberedElse) {
    EXPECT_EQ(ReplayFile::keyText(engine::KeyCode::ENTER), "enter");
    EXPECT_EQ(ReplayFile::keyText(engine::KeyCode::DPAD_CENTER), "dpad-center");
    // Space has no key name, just as InputScript::keyNamed knows none, so it is written as its
    // engine number. The number still reads back, as the sample's RELEASE shows.
    EXPECT_EQ(ReplayFile::keyText(engine::KeyCode::SPACE), "59");
}

TEST(PlayStateHashText, HexDigitsRoundTripAndRefuseAnythingElse) {
    uint64_t value = 0;
    // Written form: lower case and padded to sixteen digits. Reading accepts capitals too.
    EXPECT_EQ(PlayStateHash::hex(0x00000000000000a1ull), "00000000000000a1");
    ASSERT_TRUE(PlayStateHash::readHex("DEADbeef00000001", value));
    EXPECT_EQ(value, 0xdeadbeef00000001ull);
    // Three texts have the wrong length: empty, 3 and 17 characters. The last two are sixteen
    // characters long but hold a letter beyond f and a minus sign, which a general number parser
    // such as strtoull would accept.
    for (const char* bad : {"", "123", "00000000000000000", "000000000000000g", "-000000000000001"})
        EXPECT_FALSE(PlayStateHash::readHex(bad, value)) << bad;
}

} // namespace

namespace {

TEST(ReplayFileText, TheExampleOfTheFormatsDocumentReads) {
    std::ifstream in(TARBO_DATA_DIR "/../docs/formats.md");
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string text = doc.str();
    const size_t section = text.find("## Replays");
    // A document that could not be opened gives an empty text, which stops the test here.
    ASSERT_NE(section, std::string::npos);
    const size_t open = text.find("```\n", section);
    // The search starts 4 characters on, past the opening fence and its line break, or it would
    // find the opening fence again.
    const size_t close = text.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    ReplayFile r;
    std::string error;
    ASSERT_TRUE(r.parse(text.substr(open + 4, close - open - 4), "formats.md", error)) << error;
    // These values are copied from the documented example, so editing that example means editing
    // them as well.
    EXPECT_EQ(r.level, 1);
    EXPECT_TRUE(r.hasSaveFile);
    EXPECT_EQ(r.endFrame, 688);
    EXPECT_EQ(r.inputs[3].finger, 2);
}

} // namespace
