/*
 * Pins down how a Value converts between text, numbers and containers, and that a seeded Random
 * repeats itself. Text cases run from one table, where a row gives the int, double and bool
 * expected from the same string. The remaining tests stand alone, but the generator they seed is a
 * shared instance.
 */
#include <gtest/gtest.h>

#include "core/Random.h"
#include "core/Value.h"

using namespace engine;

namespace {

struct TextCase {
    const char* text;
    int asInt;
    double asDouble;
    bool asBool;
};

// GoogleTest finds this by argument lookup, so it must stay in the type's namespace. The quotes
// make the empty text visible.
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ValueTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ValueTextTest, TextConvertsByItsLeadingNumber) {
    const TextCase& c = GetParam();
    Value v(c.text);
    EXPECT_EQ(v.asInt(), c.asInt) << c.text;
    EXPECT_DOUBLE_EQ(v.asDouble(), c.asDouble) << c.text;
    EXPECT_EQ(v.asBool(), c.asBool) << c.text;
}

// The conversions disagree on purpose: "1e3" is 1 as an int, where reading stops at the e, but
// 1000 as a double. "x12" holds no leading number yet is true, and an int too large is clamped to
// 2147483647.
INSTANTIATE_TEST_SUITE_P(Cases, ValueTextTest,
                         ::testing::Values(TextCase{"", 0, 0, false}, TextCase{"0", 0, 0, false},
                                           TextCase{"false", 0, 0, false}, TextCase{"true", 0, 0, true},
                                           TextCase{"12abc", 12, 12, true}, TextCase{"-7.5", -7, -7.5, true},
                                           TextCase{"  42", 42, 42, true}, TextCase{"1e3", 1, 1000, true},
                                           TextCase{"x12", 0, 0, true}, TextCase{"0x10", 0, 0, true},
                                           TextCase{"99999999999", 2147483647, 99999999999.0, true}));

TEST(ValueTest, NumbersConvertAmongThemselves) {
    EXPECT_EQ(Value(3.9).asInt(), 3);
    EXPECT_EQ(Value(true).asInt(), 1);
    EXPECT_EQ(Value(7).asString(), "7");
    EXPECT_EQ(Value(0.5f).asString(), "0.5");
    EXPECT_EQ(Value(false).asString(), "false");
    EXPECT_TRUE(Value(2).asBool());
    EXPECT_TRUE(Value().isNull());
}

TEST(ValueTest, ContainersCopyDeeplyAndCompare) {
    ValueMap m{{"x", Value(1)}, {"list", Value(ValueVector{Value("a"), Value(2)})}};
    Value a(m);
    Value b = a;
    // Writing through the copy must leave a untouched, so the map cannot be shared.
    b.asValueMap()["x"] = Value(2);
    EXPECT_EQ(a.asValueMap().at("x").asInt(), 1);
    EXPECT_NE(a, b);
    b.asValueMap()["x"] = Value(1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.asValueMap().at("list").asValueVector().size(), 2u);
    // Asking a number for a container gives an empty one.
    EXPECT_TRUE(Value(5).asValueMap().empty());
}

TEST(RandomTest, SameSeedSameSequence) {
    auto& r = Random::getInstance();
    r.seed(42);
    std::vector<int> a;
    for (int i = 0; i < 5; ++i) a.push_back(r.nextInt(0, 1000));
    // Reseeding restarts the sequence, so the next five draws must match the stored ones.
    r.seed(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.nextInt(0, 1000), a[size_t(i)]);
    for (int i = 0; i < 100; ++i) {
        float f = r.next01();
        EXPECT_GE(f, 0);
        EXPECT_LT(f, 1);
    }
}

} // namespace
