/*
 * Exercises the Kit helpers: list parsing, polylines, saved flags, rectangles and polygons, angle
 * and aspect-ratio normalising, time texts, text replacement and loading of sprite sheets. Pure
 * helpers are driven by tables of input and expected result, while those that touch the screen,
 * the preferences or files run inside the engine fixture. Broken input is expected to yield a
 * fallback value, often with a log line, which LogCapture collects while it is in scope.
 * Preferences, the stage and the sprite caches are shared singletons, so some tests destroy them
 * to force a reload or to clean up.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrameCache.h"
#include "utils/Kit.h"
#include "utils/TextRewriter.h"

using engine::Rect;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::Vec2;
using List = std::vector<std::string>;

namespace {

// ---- JSON lists ----------------------------------------------------------------------------------

struct ListCase {
    std::string text;
    List expected;
};
// Single quotes, because the texts are full of double ones.
void PrintTo(const ListCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }
class JsonListTest : public ::testing::TestWithParam<ListCase> {};
TEST_P(JsonListTest, KeepsStringsAndIntegers) {
    EXPECT_EQ(Kit::convertJsonArrayStrToList(GetParam().text), GetParam().expected) << GetParam().text;
}
// In "[3, 7]" the integers come back as text. 2.0 is dropped although its value is whole, because
// it is written as a real. Of the four large numbers, 2147483647 and -2147483648 are the limits of
// 32 bits and stay; their neighbours one step further out are dropped, not clamped. Text after the
// closing bracket makes the whole input invalid JSON. The expected "a\0b" needs its length of 3,
// or the string would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonListTest,
    ::testing::Values(ListCase{R"(["enable","disable","enable"])", {"enable", "disable", "enable"}},
                      ListCase{"[3, 7]", {"3", "7"}}, ListCase{R"(["a", 5, true])", {"a", "5"}}, ListCase{"", {}},
                      ListCase{"[]", {}},
                      // Not an array, or not JSON at all: the whole text is the one element.
                      ListCase{"abc", {"abc"}}, ListCase{R"({"a": 1})", {R"({"a": 1})"}}, ListCase{"5", {"5"}},
                      ListCase{R"(["a",)", {R"(["a",)"}}, ListCase{R"(["a"] x)", {R"(["a"] x)"}},
                      // Only whole numbers that fit 32 bits; reals, null, containers are dropped.
                      ListCase{R"([1.5, 2.0, null, [1], {"x": 1}, "z", -4])", {"z", "-4"}},
                      ListCase{"[2147483647, 2147483648, -2147483648, -2147483649]", {"2147483647", "-2147483648"}},
                      ListCase{R"(["say \"hi\"", "\u00e9"])", {"say \"hi\"", "\xc3\xa9"}},
                      ListCase{R"(["a\u0000b"])", {std::string("a\0b", 3)}}));

TEST(JsonList, DeepNestingFromABrokenFileIsNoCrash) {
    // A parser that calls itself for each bracket could run out of stack at this depth. Left
    // unclosed, the text is not JSON and comes back whole as the one element.
    std::string deep(200000, '[');
    EXPECT_EQ(Kit::convertJsonArrayStrToList(deep), List{deep});
    std::string closed = deep + std::string(200000, ']');
    EXPECT_TRUE(Kit::convertJsonArrayStrToList(closed).empty()); // one element, an array: skipped
}

// ---- polylines -----------------------------------------------------------------------------------

ValueMap point(float x, float y) { return ValueMap{{"x", Value(x)}, {"y", Value(y)}}; }

// A point's x is added to the object's and its y is subtracted: (10, 5) gives 100 + 10 and 200 -
// 5, and a y of -3 gives 203. The repeated last point stays, so the result has as many points as
// the list.
TEST(ConvertPolyLine, MakesPointsAbsoluteWithYFlipped) {
    ValueMap object{{"x", Value(100)},
                    {"y", Value(200)},
                    {"polylinePoints", Value(ValueVector{Value(point(0, 0)), Value(point(10, 5)), Value(point(20, -3)),
                                                         Value(point(20, -3))})}};
    std::vector<Vec2> expected{{100, 200}, {110, 195}, {120, 203}, {120, 203}};
    EXPECT_EQ(Kit::convertPolyLine(object), expected);
}

TEST(ConvertPolyLine, ReadsTextValuesAndAFirstPointAwayFromTheObject) {
    // Map properties arrive as text; the first point need not be at the object's origin.
    ValueMap object{{"x", Value("32.5")},
                    {"y", Value("64")},
                    {"polylinePoints",
                     Value(ValueVector{Value(ValueMap{{"x", Value("4")}, {"y", Value("8")}}), Value(point(-4, 16))})}};
    // 32.5 + 4 and 64 - 8 for the first point, then 32.5 - 4 and 64 - 16 for the second.
    std::vector<Vec2> expected{{36.5f, 56}, {28.5f, 48}};
    EXPECT_EQ(Kit::convertPolyLine(object), expected);
}

// No list, a list with no points and a value that is not a list are all refused alike, with one
// log line apiece. The object's name goes into the line so that it can be found in the map.
TEST(ConvertPolyLine, AnObjectWithoutPointsIsRefusedWithALogLine) {
    LogCapture log;
    EXPECT_TRUE(Kit::convertPolyLine(ValueMap{{"name", Value("ground")}, {"x", Value(1)}}).empty());
    EXPECT_TRUE(log.has("\"ground\""));
    EXPECT_TRUE(Kit::convertPolyLine(ValueMap{{"polylinePoints", Value(ValueVector{})}}).empty());
    EXPECT_TRUE(Kit::convertPolyLine(ValueMap{{"polylinePoints", Value("not a list")}}).empty());
    EXPECT_EQ(log.lines.size(), 3u);
}

// ---- persistent flags ------------------------------------------------------------------------

using KitStore = tarbo::test::EngineFixture;

TEST_F(KitStore, AbsentKeysGiveTheDefault) {
    EXPECT_TRUE(Kit::loadBool("never_saved", true));
    EXPECT_FALSE(Kit::loadBool("never_saved", false));
    EXPECT_EQ(Kit::loadInteger("never_saved"), 0);
}

TEST_F(KitStore, SavedValuesAreOnDiskAtOnce) {
    Kit::saveBool("music_on", false);
    Kit::saveInteger("reminder_hour", 19);
    Kit::saveInteger("negative", -5);
    // A fresh store reads the file: the saves must have been flushed without anyone asking.
    engine::Preferences::destroyInstance();
    // The default passed is the opposite of the saved value, so a lost save cannot pass unnoticed
    // as the default.
    EXPECT_FALSE(Kit::loadBool("music_on", true));
    EXPECT_EQ(Kit::loadInteger("reminder_hour"), 19);
    EXPECT_EQ(Kit::loadInteger("negative"), -5);
    // Saving under a key already in use must replace the old value on disk as well.
    Kit::saveBool("music_on", true);
    engine::Preferences::destroyInstance();
    EXPECT_TRUE(Kit::loadBool("music_on", false));
}

TEST_F(KitStore, ANullKeyIsLoggedAndIgnored) {
    LogCapture log;
    Kit::saveBool(nullptr, true);
    Kit::saveInteger(nullptr, 7);
    // Loading without a key still hands back the caller's default, so both defaults are tried.
    EXPECT_TRUE(Kit::loadBool(nullptr, true));
    EXPECT_FALSE(Kit::loadBool(nullptr, false));
    EXPECT_EQ(Kit::loadInteger(nullptr), 0);
    // Two saves and three loads, each with its own line.
    EXPECT_EQ(log.lines.size(), 5u);
    EXPECT_TRUE(log.has("no key"));
    // Nothing was stored, so nothing was written either.
    EXPECT_FALSE(std::filesystem::exists(engine::Preferences::getInstance()->getFilePath()));
}

// ---- rectangles, sides, polygons ---------------------------------------------------------------

TEST(RectIntersection, Overlaps) {
    // The overlap runs from the larger of the two lower corners to the smaller of the two upper
    // ones; swapping the arguments must not change it.
    EXPECT_EQ(Kit::rectIntersection({0, 0, 10, 10}, {5, 5, 10, 10}), Rect(5, 5, 5, 5));
    EXPECT_EQ(Kit::rectIntersection({5, 5, 10, 10}, {0, 0, 10, 10}), Rect(5, 5, 5, 5));
    EXPECT_EQ(Kit::rectIntersection({0, 0, 100, 100}, {10, 20, 5, 5}), Rect(10, 20, 5, 5));
    // In x, -10..10 meets 0..5, leaving 0..5; in y, -10..-5 lies wholly within -20..30.
    EXPECT_EQ(Kit::rectIntersection({-10, -10, 20, 5}, {0, -20, 5, 50}), Rect(0, -10, 5, 5));
    // Touching edges give a strip of zero width at the shared place, which differs from the
    // Rect::ZERO returned for rectangles that are apart.
    EXPECT_EQ(Kit::rectIntersection({0, 0, 10, 10}, {10, 0, 10, 10}), Rect(10, 0, 0, 10)); // touching
    EXPECT_EQ(Kit::rectIntersection({0, 0, 10, 10}, {11, 0, 10, 10}), Rect::ZERO);
    EXPECT_EQ(Kit::rectIntersection({0, 0, 10, 10}, {0, 20, 10, 10}), Rect::ZERO);
}

// The value is the cross product of the edge with the vector to the point: 10 * 5 - 0 * 0 = 50.
// Positive means left of the direction from the first point to the second.
TEST(IsPointLeft, SignAndTruncation) {
    EXPECT_EQ(Kit::isPointLeft({0, 0}, {10, 0}, {0, 5}), 50);
    EXPECT_EQ(Kit::isPointLeft({0, 0}, {10, 0}, {0, -5}), -50);
    EXPECT_EQ(Kit::isPointLeft({0, 0}, {10, 0}, {3, 0}), 0);
    // Because of the truncation, a result of 0 means on the line or within a fraction of it.
    EXPECT_EQ(Kit::isPointLeft({0, 0}, {1, 0}, {0, 0.9f}), 0); // toward zero
    EXPECT_EQ(Kit::isPointLeft({0, 0}, {1, 0}, {0, -1.9f}), -1);
    // The product, 1e60, is far beyond an int. Converting such a value directly is undefined in
    // C++, so it has to be clamped first.
    EXPECT_EQ(Kit::isPointLeft({0, 0}, {1e30f, 0}, {0, 1e30f}), std::numeric_limits<int>::max());
}

TEST(PointInPolygon, WindingNumber) {
    std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The same corners in reverse order wind the other way; inside means a winding number other
    // than zero, whatever its sign.
    std::vector<Vec2> clockwise(square.rbegin(), square.rend());
    // A U shape: the notch between its arms is outside.
    std::vector<Vec2> u{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    EXPECT_TRUE(Kit::pointInPolygon({5, 5}, square));
    EXPECT_TRUE(Kit::pointInPolygon({5, 5}, clockwise));
    EXPECT_FALSE(Kit::pointInPolygon({15, 5}, square));
    EXPECT_FALSE(Kit::pointInPolygon({-1, 5}, clockwise));
    EXPECT_TRUE(Kit::pointInPolygon({5, 25}, u));
    EXPECT_TRUE(Kit::pointInPolygon({15, 5}, u));
    EXPECT_FALSE(Kit::pointInPolygon({15, 20}, u));
    // The lower edge belongs to the polygon, the upper one does not.
    EXPECT_TRUE(Kit::pointInPolygon({5, 0}, square));
    // Counting one horizontal edge and not the other lets two polygons stacked on a shared edge
    // each claim their points without overlap.
    EXPECT_FALSE(Kit::pointInPolygon({5, 10}, square));
    // Close to an edge, still inside: the side test keeps fractions (truncated, it would be 0 here).
    std::vector<Vec2> thin{{0, 0}, {10, 0}, {10, 1}, {0, 1}};
    // For the right edge the cross product is 0 * 0.5 + 0.01 * 1 = 0.01. This is why the polygon
    // test cannot go through the int result of isPointLeft.
    EXPECT_TRUE(Kit::pointInPolygon({9.99f, 0.5f}, thin));
    EXPECT_TRUE(Kit::pointInPolygon({0.5f, 0.5f}, std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // Fewer than three corners enclose nothing, so even a point on a corner is outside.
    EXPECT_FALSE(Kit::pointInPolygon({0, 0}, std::vector<Vec2>{{0, 0}, {10, 0}}));
    EXPECT_FALSE(Kit::pointInPolygon({0, 0}, {}));
}

// ---- angles ------------------------------------------------------------------------------------

struct RotateCase {
    // A function pointer lets one table cover the three ranges.
    float (*fix)(float);
    float in, expected;
};
void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.in; }
class FixRotateTest : public ::testing::TestWithParam<RotateCase> {};
TEST_P(FixRotateTest, BringsIntoRangeByWholePeriods) {
    EXPECT_FLOAT_EQ(GetParam().fix(GetParam().in), GetParam().expected) << GetParam().in;
}
// The upper bound belongs to the range: 360 stays, and 720 drops by one period to 360, not to 0.
// From below, periods are added until the value is no longer negative, so -360 gives 0 and -730 +
// 3 * 360 gives 350. For the quarter range the period is 90, so -30 becomes 60.
INSTANTIATE_TEST_SUITE_P(
    Angles, FixRotateTest,
    ::testing::Values(RotateCase{Kit::fixRotate_0_360, 370, 10}, RotateCase{Kit::fixRotate_0_360, -10, 350},
                      RotateCase{Kit::fixRotate_0_360, 0, 0}, RotateCase{Kit::fixRotate_0_360, 360, 360},
                      RotateCase{Kit::fixRotate_0_360, 720, 360}, RotateCase{Kit::fixRotate_0_360, -360, 0},
                      RotateCase{Kit::fixRotate_0_360, -730, 350}, RotateCase{Kit::fixRotate_0_360, 1090, 10},
                      RotateCase{Kit::fixRotate_0_180, 190, 10}, RotateCase{Kit::fixRotate_0_180, -90, 90},
                      RotateCase{Kit::fixRotate_0_180, 180, 180}, RotateCase{Kit::fixRotate_0_90, 100, 10},
                      RotateCase{Kit::fixRotate_0_90, -30, 60}, RotateCase{Kit::fixRotate_0_90, 45, 45}));

// At 1e30 neighbouring floats are much further apart than 360, so subtracting one period changes
// nothing and a plain loop would never finish. The exact remainder is not checked, just that the
// result is in range.
TEST(FixRotate, HugeAndNonFiniteAnglesEnd) {
    float big = Kit::fixRotate_0_360(1e30f);
    EXPECT_GE(big, 0);
    EXPECT_LE(big, 360);
    float small = Kit::fixRotate_0_90(-3e29f);
    EXPECT_GE(small, 0);
    EXPECT_LE(small, 90);
    // Infinity and NaN have no remainder, so 0 stands in for both.
    EXPECT_EQ(Kit::fixRotate_0_360(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(Kit::fixRotate_0_360(std::nanf("")), 0);
}

// ---- the screen's aspect ratio -----------------------------------------------------------------

struct RatioCase {
    float frameW, frameH, expected;
};
void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.frameW << "x" << c.frameH; }
class GetRatioTest : public tarbo::test::EngineFixture, public ::testing::WithParamInterface<RatioCase> {};
TEST_P(GetRatioTest, SnapsToTheCommonAspects) {
    auto view = std::make_shared<engine::View>("ratio", engine::Size(GetParam().frameW, GetParam().frameH));
    // The design size is the same for all rows, so the differing results can come only from the
    // frame.
    view->setDesignSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::Stage::getInstance()->setView(view);
    EXPECT_NEAR(Kit::getRatio(), GetParam().expected, 1e-3) << GetParam().frameW << "x" << GetParam().frameH;
}
// The ratio is the longer side over the shorter, so portrait 720x1280 matches landscape. 2048 by
// 1186.56 is 1.726 and snaps up to 1.777; the other rows lie within the tolerance of their raw
// ratio. Shapes outside the bands, such as 2340x1080 and 1000x800, keep the ratio they have.
INSTANTIATE_TEST_SUITE_P(Views, GetRatioTest,
                         ::testing::Values(RatioCase{1280, 720, 1.777f}, RatioCase{1920, 1080, 1.777f},
                                           RatioCase{2048, 1152 * 1.03f, 1.777f}, // 1.726
                                           RatioCase{1280, 768, 1.666f}, RatioCase{1280, 800, 1.6f},
                                           RatioCase{1440, 960, 1.5f}, RatioCase{1024, 768, 1.333f},
                                           RatioCase{1000, 800, 1.25f}, // below every band
                                           RatioCase{2340, 1080, 2.1667f}, RatioCase{1000, 1000, 1},
                                           RatioCase{720, 1280, 1.777f})); // portrait

// The result is 0 without a stage, so code that divides by the ratio has to check for it.
TEST(GetRatio, NoScreenNoRatio) {
    engine::Stage::destroyInstance();
    EXPECT_EQ(Kit::getRatio(), 0);
}

// ---- time texts and replacement ----------------------------------------------------------------

TEST(ConvertSecond, Formats) {
    // 3661 is 3600 + 60 + 1, one of each unit.
    EXPECT_EQ(Kit::convertSecondToFormat(3661, "hhmmss"), "01:01:01");
    // Without an hours field the hour is carried in the minutes, 60 + 1, and is not dropped.
    EXPECT_EQ(Kit::convertSecondToFormat(3661, "mmss"), "61:01");
    EXPECT_EQ(Kit::convertSecondToFormat(59, "HHMMSS"), "00:59"); // exactly "hhmmss" only
    EXPECT_EQ(Kit::convertSecondToFormat(0, ""), "00:00");
    EXPECT_EQ(Kit::convertSecondTo_HHMMSS(0), "00:00:00");
    EXPECT_EQ(Kit::convertSecondTo_HHMMSS(86399), "23:59:59");
    // Two digits are the least width, not the most, and hours do not wrap at 24.
    EXPECT_EQ(Kit::convertSecondTo_HHMMSS(360000), "100:00:00");
    EXPECT_EQ(Kit::convertSecondTo_MMSS(5), "00:05");
    // Here the minutes are not padded, but the seconds still are.
    EXPECT_EQ(Kit::convertSecondTo_MSS(65), "1:05");
    EXPECT_EQ(Kit::convertSecondTo_MSS(600), "10:00");
}

struct ReplaceCase {
    std::string text, from, to, expected;
};
// Some cases hold over a million letters. This keeps the test names and failure messages readable
// by showing the first 20 and the length.
std::string shortened(const std::string& text) {
    return text.size() <= 40 ? text : text.substr(0, 20) + "… (" + std::to_string(text.size()) + " letters)";
}
void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << '"' << shortened(c.text) << "\" " << shortened(c.from) << " to " << shortened(c.to);
}
class ReplaceStringTest : public ::testing::TestWithParam<ReplaceCase> {};
TEST_P(ReplaceStringTest, ReplacesEveryOccurrence) {
    const auto& c = GetParam();
    LogCapture log;
    std::string out = Kit::replaceString(c.text, c.from, c.to);
    EXPECT_EQ(out.size(), c.expected.size());
    // EXPECT_TRUE is used in place of EXPECT_EQ because the latter would print both strings in
    // full. The mismatch call takes both ends, so it stays in bounds when the lengths differ.
    EXPECT_TRUE(out == c.expected)
        << shortened(out) << " differs from " << shortened(c.expected) << " at letter "
        << (std::mismatch(out.begin(), out.end(), c.expected.begin(), c.expected.end()).first - out.begin());
    EXPECT_TRUE(log.lines.empty()) << "a replacement that ends is never stopped";
}
// Output is searched again unless the replacement contains the searched text. So "aaaa" with "aa"
// to "a" shrinks through "aaa" and "aa" to "a", and "aaab" goes through "aaba" and "abaa" to
// "baaa". With "a" to "aa" a repeated search would never end, hence the single pass. A smaller
// form of the last row: "aab" becomes "abba", "bbaba", "bbbbaa", which is 2^2 letters b after 2^2
// - 1 replacements.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReplaceStringTest,
    ::testing::Values(ReplaceCase{"a-b-c", "-", "+", "a+b+c"}, ReplaceCase{"hello", "xyz", "q", "hello"},
                      ReplaceCase{"abc", "", "x", "abc"}, ReplaceCase{"", "a", "b", ""},
                      ReplaceCase{"level_%d_%d", "%d", "7", "level_7_7"}, ReplaceCase{"aaaa", "aa", "a", "a"},
                      // Searching again from the start lets a replacement meet the text before it.
                      ReplaceCase{"aab", "ab", "b", "b"}, ReplaceCase{"xxabab", "xab", "x", "xx"},
                      ReplaceCase{"aaab", "ab", "ba", "baaa"},
                      // A replacement that holds what it replaces is done once per occurrence.
                      ReplaceCase{"aaa", "a", "aa", "aaaaaa"}, ReplaceCase{"a.b", ".", "..", "a..b"},
                      // Long and growing replacements that end are completed, however many they take.
                      ReplaceCase{std::string(1200000, 'a'), "a", "b", std::string(1200000, 'b')},
                      ReplaceCase{"XX", "X", std::string(70000, 'y'), std::string(140000, 'y')},
                      // Each "a" passes every "b" after it and doubles them: 2^17 - 1 replacements.
                      ReplaceCase{std::string(17, 'a') + "b", "ab", "bba",
                                  std::string(1 << 17, 'b') + std::string(17, 'a')}));

TEST(ReplaceString, ARuleThatNeverEndsStopsWithALogLine) {
    LogCapture log;
    // The text goes from "aab" to "abbaa" to "bbaabaa", and an "ab" is there again after each
    // step.
    std::string out = Kit::replaceString("aab", "ab", "bbaa"); // every replacement makes a new "ab"
    EXPECT_TRUE(log.has("does not end"));
    // The stop must come while the text is still small; what is returned is the partly replaced
    // text.
    EXPECT_LT(out.size(), 1u << 20);
}

TEST(TextRewriter, ARuleFeedingOnItsOwnOutputStopsOnlyPastTheSizeLimit) {
    struct Case {
        std::string text, from, to;
        // The limit counts letters of text, not replacements, and ends is what run() should
        // return: true when no occurrence is left.
        size_t limit;
        bool ends;
    } cases[] = {
        // Grows without ever coming back around itself: stopped just past the limit.
        {"aaab", "ab", "bbaa", 4096, false},
        // Each "a" doubles the "b"s it passes: 4096 + 12 letters, within the limit, so it ends.
        {std::string(12, 'a') + "b", "ab", "bba", 8192, true},
    };
    for (const auto& c : cases) {
        // Using TextRewriter directly allows a small limit, so the stop is reached after a few
        // thousand letters.
        TextRewriter rewriter(c.text, c.from, c.to, c.limit);
        EXPECT_EQ(rewriter.run(), c.ends) << c.text;
        std::string out = rewriter.result();
        if (c.ends) {
            // Twelve doublings of one "b" give 2^12 = 4096, followed by the twelve letters "a"
            // that moved past them.
            EXPECT_EQ(out, std::string(4096, 'b') + std::string(12, 'a'));
        } else {
            EXPECT_GT(out.size(), c.limit);
            // The overshoot is at most one replacement text, so the size has to be checked after
            // every replacement and not now and then.
            EXPECT_LE(out.size(), c.limit + c.to.size());
        }
    }
}

// ---- sprite-sheet lists ------------------------------------------------------------------------

class ResourceList : public tarbo::test::EngineFixture {
protected:
    // Every call writes to the same path, so a later list replaces the earlier one.
    std::string write(const std::string& text) {
        std::string path = writable().file("resources.json");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is handed out.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(ResourceList, ListsTheStringsOfPlish) {
    std::string path = write(R"({"plish": ["tiles.plist", 3, "ui.plist"], "other": ["x.plist"]})");
    // The number in the list is skipped and the "other" list is not read. The parentheses round
    // the List keep its comma from splitting the macro's arguments.
    EXPECT_EQ(Kit::readResourceList(path), (List{"tiles.plist", "ui.plist"}));
}

// The expected word differs with the kind of damage: JSON that breaks off is told apart from valid
// JSON in which "plish" is absent or is not a list.
TEST_F(ResourceList, BrokenFilesAreLoggedAndGiveNothing) {
    struct Case {
        const char* text;
        const char* logged;
    } cases[] = {{"", "missing"},
                 {"{\"plish\": [", "bad JSON"},
                 {"[\"a.plist\"]", "\"plish\""},
                 {"{\"plish\": \"a.plist\"}", "\"plish\""}};
    for (const auto& c : cases) {
        // A new capture for each case keeps a line logged by an earlier one from satisfying the
        // check.
        LogCapture log;
        EXPECT_TRUE(Kit::readResourceList(write(c.text)).empty()) << c.text;
        EXPECT_TRUE(log.has(c.logged)) << c.text;
    }
    LogCapture log;
    EXPECT_TRUE(Kit::readResourceList("no/such/file.json").empty());
    EXPECT_TRUE(log.has("no/such/file.json"));
}

TEST_F(ResourceList, LoadResourceLoadsEveryListedSheet) {
    // The list holds bare file names, so the sheet is found through the search path.
    engine::Files::getInstance()->setSearchPaths({std::string(TARBO_TEST_FIXTURES) + "/sprites"});
    // The missing sheet stands first on purpose: loading has to carry on past it to reach the good
    // one.
    std::string path = write(R"({"plish": ["missing.plist", "sheet.plist"]})");
    {
        LogCapture log;
        Kit::loadResource(path);
        EXPECT_TRUE(log.has("missing.plist")) << "a missing sheet is named, the rest still load";
    }
    auto* cache = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(cache->hasSheet("sheet.plist"));
    // Having the sheet registered is not enough; a frame from inside it must be found by its own
    // name.
    EXPECT_NE(cache->findFrame("whole.png"), nullptr);
    // The caches are shared by the whole process, so they are dropped here to keep this sheet and
    // its texture from reaching later tests.
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
}

} // namespace
