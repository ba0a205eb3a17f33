// The text forms of values: what level files, world-map pages, the save data and actor attributes
// read and write.

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <cmath>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "utils/Conversions.h"

using engine::BlendFunc;
using engine::Rect;
using engine::Rgb;
using engine::Rgba;
using engine::Size;
using engine::Vec2;

namespace {

// ---- numbers and flags -----------------------------------------------------------------------

struct IntCase {
    const char* text;
    int expected;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// IntCase. The quotes keep blanks at the ends of a text visible in the printed parameter.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class StrToIntTest : public ::testing::TestWithParam<IntCase> {};
// The named function and the strTo template both read the same text, so a specialization that
// drifts away from its function fails here.
TEST_P(StrToIntTest, ReadsTheLeadingInteger) {
    EXPECT_EQ(strToInt(GetParam().text), GetParam().expected);
    EXPECT_EQ(strTo<int>(GetParam().text), GetParam().expected);
}
// Reading is in base ten and stops at the first character that cannot belong to the number:
// "12abc" gives 12, "3.9" gives 3, and "0x1F" gives the 0 before the x. A text without a leading
// number gives 0, so the result alone does not tell "abc" from "0".
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntTest,
                         ::testing::Values(IntCase{"", 0}, IntCase{"42", 42}, IntCase{"-7", -7}, IntCase{"+3", 3},
                                           IntCase{"12abc", 12}, IntCase{"abc", 0}, IntCase{"3.9", 3}, IntCase{"-", 0},
                                           IntCase{"0x1F", 0},
                                           // Out-of-range texts saturate instead of wrapping.
                                           IntCase{"99999999999", INT_MAX}, IntCase{"-99999999999", INT_MIN}));

// The text is read as a signed int first and converted afterwards, so -1 ends up as the largest
// value of the unsigned type.
TEST(StrTo, UnsignedTypesTakeTheIntResult) {
    EXPECT_EQ(strTo<unsigned int>("-1"), 0xFFFFFFFFu);
    EXPECT_EQ(strTo<unsigned long>("-1"), ULONG_MAX); // sign-extended
    EXPECT_EQ(strTo<unsigned long>("123"), 123ul);
}

struct FloatCase {
    const char* text;
    float expected;
};
void PrintTo(const FloatCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class StrToFloatTest : public ::testing::TestWithParam<FloatCase> {};
TEST_P(StrToFloatTest, ReadsTheLeadingNumber) {
    EXPECT_FLOAT_EQ(strToFloat(GetParam().text), GetParam().expected);
    EXPECT_FLOAT_EQ(strTo<float>(GetParam().text), GetParam().expected);
}
// Exponents count, so "-1.5e2" is -1.5 times 100. The words "inf" and "nan" give 0, although the C
// library's strtof would accept both.
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatTest,
                         ::testing::Values(FloatCase{"", 0}, FloatCase{"2.5", 2.5f}, FloatCase{"-1.5e2", -150},
                                           FloatCase{".5", 0.5f}, FloatCase{"1.5kg", 1.5f}, FloatCase{"abc", 0},
                                           FloatCase{"7", 7}, FloatCase{"inf", 0}, FloatCase{"nan", 0}));

struct BoolCase {
    const char* text;
    bool expected;
};
void PrintTo(const BoolCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class StrToBoolTest : public ::testing::TestWithParam<BoolCase> {};
TEST_P(StrToBoolTest, TrueOnlyForTheFourWords) {
    EXPECT_EQ(strToBool(GetParam().text), GetParam().expected);
    EXPECT_EQ(strTo<bool>(GetParam().text), GetParam().expected);
}
// The match is exact: case matters, nothing is trimmed, and "1" is false even though many formats
// use it for true.
INSTANTIATE_TEST_SUITE_P(Texts, StrToBoolTest,
                         ::testing::Values(BoolCase{"true", true}, BoolCase{"True", true}, BoolCase{"yes", true},
                                           BoolCase{"Yes", true}, BoolCase{"1", false}, BoolCase{"TRUE", false},
                                           BoolCase{"YES", false}, BoolCase{"yes ", false}, BoolCase{" yes", false},
                                           BoolCase{"", false}, BoolCase{"no", false}, BoolCase{"false", false}));

TEST(ToStr, NumbersAndFlags) {
    EXPECT_EQ(toStr(5), "5");
    EXPECT_EQ(toStr<int>(-3), "-3");
    EXPECT_EQ(toStr(4294967295u), "-1"); // taken as a 32-bit signed integer
    EXPECT_EQ(toStr(4294967296ul), "0"); // only the low 32 bits count
    // The explicit type matters, because a bare 2 is an int and would be written without decimals.
    EXPECT_EQ(toStr<float>(2), "2.00");
    EXPECT_EQ(toStr(3.14159f), "3.14");
    EXPECT_EQ(toStr(-0.5f), "-0.50");
    // 1e10 is 9765625 times 1024, which a float holds exactly, so the full row of digits can be
    // compared.
    EXPECT_EQ(toStr(1e10f), "10000000000.00");
    EXPECT_EQ(toStr(true), "yes");
    EXPECT_EQ(toStr<bool>(false), "no");
    // floatToStr2 keeps six decimals where toStr keeps two, so the two are not interchangeable in
    // stored texts.
    EXPECT_EQ(floatToStr2(1.5f), "1.500000");
    EXPECT_EQ(toStr(std::string("as is")), "as is");
    // A literal must come out as text. Between plain bool and std::string overloads, C++ prefers
    // the pointer's conversion to bool, which would give "yes".
    EXPECT_EQ(toStr("literal"), "literal");
    EXPECT_EQ(strTo<std::string>("as is"), "as is");
}

TEST(ToStr, WrittenFlagsAndNumbersReadBack) {
    EXPECT_TRUE(strTo<bool>(toStr(true)));
    EXPECT_FALSE(strTo<bool>(toStr(false)));
    for (int v : {0, 1, -1, INT_MAX, INT_MIN}) EXPECT_EQ(strTo<int>(toStr(v)), v);
    // These values need at most two decimals. Something like 0.125 would not come back, because
    // toStr rounds it away.
    for (float v : {0.0f, 2.0f, -12.25f, 640.5f}) EXPECT_FLOAT_EQ(strTo<float>(toStr(v)), v);
}

TEST(ToStr, ManyCallsDoNotShareAResult) {
    // Each result is its own text, so two conversions in one expression do not clobber each other.
    std::string both = intToStr(1) + "," + intToStr(2) + "," + floatToStr(3) + "," + floatToStr2(4);
    EXPECT_EQ(both, "1,2,3.00,4.000000");
}

// ---- points, sizes, rectangles -----------------------------------------------------------------

struct PointCase {
    const char* text;
    Vec2 expected;
};
void PrintTo(const PointCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
// The prefixes depend on the size of the screen, so these cases need the engine. EngineFixture is
// already a test class, so the parameter comes from WithParamInterface; TestWithParam would bring
// in a second Test base.
class StrToPointTest : public tarbo::test::EngineFixture, public ::testing::WithParamInterface<PointCase> {};
TEST_P(StrToPointTest, ReadsUnder1280x720) {
    Vec2 p = strTo<Vec2>(GetParam().text);
    EXPECT_FLOAT_EQ(p.x, GetParam().expected.x) << GetParam().text;
    EXPECT_FLOAT_EQ(p.y, GetParam().expected.y) << GetParam().text;
}
// With a 1280x720 screen, "top:" adds 720 to y, "right:" adds 1280 to x, the half forms add 640 or
// 360 on the centred axis, and "frame:" multiplies by the size. So "righttop:-10x-20" is 1280 - 10
// by 720 - 20. In a chain the innermost prefix acts first: "frame:top:0.5x0" becomes 0.5x720, then
// 640 by 720 * 720 = 518400.
INSTANTIATE_TEST_SUITE_P(Texts, StrToPointTest,
                         ::testing::Values(PointCase{"12x34", {12, 34}}, PointCase{"12.5x-3.25", {12.5f, -3.25f}},
                                           PointCase{"300x0", {300, 0}}, PointCase{"top:10x-5", {10, 715}},
                                           PointCase{"frame:0.5x0.5", {640, 360}}, PointCase{"right:1x2", {1281, 2}},
                                           PointCase{"righttop:-10x-20", {1270, 700}},
                                           PointCase{"halfbottom:0x5", {640, 5}}, PointCase{"halftop:0x-5", {640, 715}},
                                           PointCase{"lefthalf:3x0", {3, 360}}, PointCase{"righthalf:0x0", {1280, 360}},
                                           // The rest after a prefix is a point again, so prefixes nest.
                                           PointCase{"top:right:1x2", {1281, 722}},
                                           PointCase{"frame:top:0.5x0", {640, 518400}},
                                           // No x, nothing before or after it.
                                           PointCase{"12", {0, 0}}, PointCase{"", {0, 0}}, PointCase{"x5", {0, 5}},
                                           PointCase{"1.5x", {1.5f, 0}}, PointCase{"1x2x3", {1, 2}},
                                           // A prefix counts only at the very start; elsewhere it is just text.
                                           PointCase{"5xtop:5", {5, 0}}, PointCase{" top:1x1", {0, 1}},
                                           PointCase{"Top:1x1", {0, 1}}, PointCase{"top:", {0, 720}}));

TEST(StrToPoint, PrefixesAddNothingWithoutAScreen) {
    // Without a stage the size counts as zero, so "top:" adds 0, while "frame:" multiplies by 0
    // and wipes out the numbers.
    engine::Stage::destroyInstance();
    EXPECT_EQ(strToPoint("top:10x-5"), Vec2(10, -5));
    EXPECT_EQ(strToPoint("frame:0.5x0.5"), Vec2(0, 0));
    EXPECT_EQ(engine::Stage::findInstance(), nullptr) << "reading a text must not make a stage";
}

TEST(StrToPoint, LongPrefixChainsFromBrokenFilesAreCheap) {
    // The text grows to 600003 letters. One nested call per prefix could exhaust the stack, and
    // copying the rest after each prefix would move about 30 billion letters, so the prefixes have
    // to be consumed in place.
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "right:";
    text += "1x1";
    EXPECT_EQ(strToPoint(text), Vec2(1, 1)); // no screen: every prefix adds 0
}

TEST(ToStr, PointsSizesRectangles) {
    EXPECT_EQ(toStr(Vec2(12, 34.5f)), "12.00x34.50");
    EXPECT_EQ(toStr(Size(100, 50)), "100.00x50.00");
    EXPECT_EQ(toStr(Rect(0, 0, 100, 50)), "0.00x0.00,100.00x50.00");
    // 4.125 is exact in binary and lies midway between two results; printf-style rounding goes to
    // the even digit, giving 4.12 and not 4.13.
    EXPECT_EQ(toStr(Rect(-1.5f, 2, 3, 4.125f)), "-1.50x2.00,3.00x4.12");
}

TEST(StrTo, WrittenPointsAndRectanglesReadBack) {
    // Quarters and whole numbers survive the two written decimals, which is why exact comparison
    // works here.
    Rect r(-1.5f, 2.25f, 300, 40.75f);
    EXPECT_EQ(strTo<Rect>(toStr(r)), r);
    EXPECT_EQ(strTo<Vec2>(toStr(Vec2(-7.5f, 0.25f))), Vec2(-7.5f, 0.25f));
    EXPECT_EQ(strTo<Size>(toStr(Size(64, 32))), Size(64, 32));
}

struct RectCase {
    const char* text;
    Rect expected;
};
void PrintTo(const RectCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class StrToRectTest : public ::testing::TestWithParam<RectCase> {};
TEST_P(StrToRectTest, SplitsAtTheFirstComma) {
    EXPECT_EQ(strTo<Rect>(GetParam().text), GetParam().expected) << GetParam().text;
}
// A missing half reads as 0x0. In "1x2,3x4,5x6" the second half is "3x4,5x6"; its height is read
// from "4,5x6" and stops at the comma, giving 4.
INSTANTIATE_TEST_SUITE_P(Texts, StrToRectTest,
                         ::testing::Values(RectCase{"1x2,3x4", {1, 2, 3, 4}}, RectCase{"1x2", {1, 2, 0, 0}},
                                           RectCase{",3x4", {0, 0, 3, 4}}, RectCase{"1x2,", {1, 2, 0, 0}},
                                           RectCase{"", {0, 0, 0, 0}}, RectCase{"1x2,3x4,5x6", {1, 2, 3, 4}}));

// ---- colours and blend functions ---------------------------------------------------------------

TEST(StrToColor, HexadecimalPairs) {
    // Two digits make one part, in the order red, green, blue: FF is 255 and 80 is 128.
    EXPECT_EQ(strTo<Rgb>("FF8000"), Rgb(255, 128, 0));
    EXPECT_EQ(strTo<Rgb>("0a0B0c"), Rgb(10, 11, 12));
    EXPECT_EQ(strTo<Rgb>("112233FF"), Rgb(0x11, 0x22, 0x33)); // extra digits are not read
    EXPECT_EQ(strTo<Rgb>("zz00g0"), Rgb(0, 0, 0));            // like "%x": no digit → 0
    EXPECT_EQ(strTo<Rgb>(" f+f\tf"), Rgb(15, 15, 15));        // like "%x": white space and a sign first
    // The pairs are "-1", "-f" and "+ ". Kept to eight bits, -1 is 256 - 1 = 255 and -15 is 256 -
    // 15 = 241.
    EXPECT_EQ(strTo<Rgb>("-1-f+ "), Rgb(255, 241, 0));        // a minus wraps round; a lone sign → 0
    EXPECT_EQ(strTo<Rgba>(" a+b\nc-0"), Rgba(10, 11, 12, 0));
    EXPECT_EQ(strTo<Rgba>("11223344"), Rgba(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(strTo<Rgba>("FFFFFF00"), Rgba(255, 255, 255, 0));
}

TEST(StrToColor, EmptyTextIsWhite) {
    LogCapture log;
    EXPECT_EQ(strToColor3B(""), Rgb::WHITE);
    EXPECT_EQ(strToColor4B(""), Rgba::WHITE);
    EXPECT_TRUE(log.lines.empty()) << "an empty colour is valid";
}

TEST(StrToColor, ShortTextIsRefusedWithALogLineAndWhite) {
    // The capture has to exist before the conversions, or their log lines would be missed.
    LogCapture log;
    EXPECT_EQ(strToColor3B("FFF"), Rgb::WHITE);
    EXPECT_TRUE(log.has("\"FFF\""));
    EXPECT_EQ(strToColor3B("00000"), Rgb::WHITE);
    EXPECT_EQ(strToColor4B("000000"), Rgba::WHITE); // six digits are short for four parts
    EXPECT_TRUE(log.has("\"000000\""));
    // One line per refused text, so a colour that is refused does not log twice.
    EXPECT_EQ(log.lines.size(), 3u);
}

struct BlendCase {
    const char* text;
    BlendFunc func;
};
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.text; }
class BlendFuncTest : public ::testing::TestWithParam<BlendCase> {};
// Reading and writing are checked against the same row, so a name added in one direction but not
// the other shows up.
TEST_P(BlendFuncTest, NamesBothWays) {
    EXPECT_EQ(strTo<BlendFunc>(GetParam().text), GetParam().func);
    EXPECT_EQ(toStr(GetParam().func), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Names, BlendFuncTest,
                         ::testing::Values(BlendCase{"additive", BlendFunc::ADDITIVE},
                                           BlendCase{"disable", BlendFunc::DISABLE},
                                           BlendCase{"alphapremultiplied", BlendFunc::ALPHA_PREMULTIPLIED},
                                           BlendCase{"alphanonpremultiplied", BlendFunc::ALPHA_NON_PREMULTIPLIED}));

TEST(BlendFunc, UnknownNamesAndPairs) {
    // Names are case-sensitive, and an unknown one falls back to DISABLE.
    EXPECT_EQ(strToBlendFunc("Additive"), BlendFunc::DISABLE);
    EXPECT_EQ(strToBlendFunc(""), BlendFunc::DISABLE);
    // A pair without a name is written as an empty text, which reads back as DISABLE, so such a
    // pair does not survive a round trip.
    EXPECT_EQ(blendFuncToStr({engine::BlendFactor::ZERO, engine::BlendFactor::ZERO}), "");
}

} // namespace
