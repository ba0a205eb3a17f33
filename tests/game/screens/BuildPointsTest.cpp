// The dots of a world-map path: 18 points apart along the curve, none on either location.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "screens/LevelMapLayer.h"

using engine::Vec2;

namespace {

Vec2 bezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * t * u * u) + c2 * (3 * t * t * u) + p3 * (t * t * t);
}

/// How far `p` lies from the curve (against a dense sampling of it).
float distanceToCurve(const Vec2& p, const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i <= 20000; ++i) best = std::min(best, p.distance(bezier(p0, c1, c2, p3, float(i) / 20000)));
    return best;
}

struct StraightCase {
    const char* name;
    Vec2 p0, c1, c2, p3;
    std::vector<Vec2> dots;
};

class StraightPaths : public ::testing::TestWithParam<StraightCase> {};

TEST_P(StraightPaths, GetEvenDotsAndNoneOnTheLocations) {
    const StraightCase& c = GetParam();
    auto dots = buildPoints(c.p0, c.c1, c.c2, c.p3);
    ASSERT_EQ(dots.size(), c.dots.size());
    for (size_t i = 0; i < dots.size(); ++i) {
        EXPECT_NEAR(dots[i].x, c.dots[i].x, 1e-3) << "dot " << i;
        EXPECT_NEAR(dots[i].y, c.dots[i].y, 1e-3) << "dot " << i;
    }
}

std::vector<Vec2> every18(Vec2 from, Vec2 step, int n) {
    std::vector<Vec2> v;
    for (int i = 1; i <= n; ++i) v.push_back(from + step * float(i));
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Dots, StraightPaths,
    ::testing::Values(
        // The page's own example: 180 points gives 9 dots at 18, 36, … 162.
        StraightCase{"horizontal", {0, 0}, {60, 0}, {120, 0}, {180, 0}, every18({0, 0}, {18, 0}, 9)},
        StraightCase{"right_to_left", {180, 0}, {120, 0}, {60, 0}, {0, 0}, every18({180, 0}, {-18, 0}, 9)},
        StraightCase{"vertical", {0, 0}, {0, 60}, {0, 120}, {0, 180}, every18({0, 0}, {0, 18}, 9)},
        StraightCase{"raised_row", {300, 250}, {360, 250}, {420, 250}, {480, 250}, every18({300, 250}, {18, 0}, 9)},
        // A dot never lands on the end: exactly two steps long gives one dot.
        StraightCase{"two_steps", {0, 0}, {12, 0}, {24, 0}, {36, 0}, {{18, 0}}},
        StraightCase{"shorter_than_a_step", {0, 0}, {3, 0}, {6, 0}, {10, 0}, {}},
        StraightCase{"one_point", {5, 5}, {5, 5}, {5, 5}, {5, 5}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CurveCase {
    const char* name;
    Vec2 p0, c1, c2, p3;
    size_t minDots;
};

class CurvedPaths : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurvedPaths, DotsFollowTheCurveEighteenApart) {
    const CurveCase& c = GetParam();
    auto dots = buildPoints(c.p0, c.c1, c.c2, c.p3);
    ASSERT_GE(dots.size(), c.minDots);
    EXPECT_NEAR(dots.front().distance(c.p0), 18, 1e-2) << "the first dot is one step from the start";
    for (size_t i = 1; i < dots.size(); ++i) EXPECT_NEAR(dots[i].distance(dots[i - 1]), 18, 1e-2) << "dot " << i;
    EXPECT_LE(dots.back().distance(c.p3), 18 + 1e-2) << "the path is dotted to its end";
    EXPECT_GT(dots.back().distance(c.p3), 1) << "no dot on the end location";
    // Refined where it bends, so that the chords between samples stay close to the curve (a dot
    // is about ten points wide).
    for (size_t i = 0; i < dots.size(); ++i)
        EXPECT_LT(distanceToCurve(dots[i], c.p0, c.c1, c.c2, c.p3), 6.0f) << "dot " << i;
}

INSTANTIATE_TEST_SUITE_P(Dots, CurvedPaths,
                         ::testing::Values(
                             // the first path of page 1
                             CurveCase{"page_one_first", {300, 250}, {426, 340}, {534, 520}, {660, 430}, 20},
                             // a tight arch, where five samples alone would cut the corners
                             CurveCase{"arch", {0, 0}, {0, 300}, {300, 300}, {300, 0}, 25},
                             CurveCase{"s_bend", {0, 0}, {400, 0}, {-200, 300}, {200, 300}, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BrokenPaths, NumbersThatAreNotFiniteOrAbsurdlyFarGiveNoDots) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(buildPoints({0, 0}, {nan, 0}, {10, 0}, {20, 0}).empty());
    EXPECT_TRUE(buildPoints({0, 0}, {10, 0}, {20, 0}, {inf, 0}).empty());
    // A page file with a location a billion points away must not make a billion-point path.
    EXPECT_TRUE(buildPoints({0, 0}, {1e9f, 0}, {2e9f, 0}, {3e9f, 0}).empty());
}

} // namespace
