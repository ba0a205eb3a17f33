/*
 * Runs split over a table of texts and separators, then checks that it adds to a container without
 * clearing it. An empty field counts when a separator ends it, but nothing is added after a final
 * separator: "a," gives one field and ",," gives two empty ones.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <list>

#include "utils/Split.h"

using List = std::vector<std::string>;

namespace {

struct SplitCase {
    const char* text;
    char sep;
    List expected;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter
// readably.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.text << "\" at '" << c.sep << "'"; }
class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, Fields) {
    List out;
    split(out, GetParam().text, GetParam().sep);
    EXPECT_EQ(out, GetParam().expected) << '"' << GetParam().text << '"';
}
INSTANTIATE_TEST_SUITE_P(Texts, SplitTest,
                         ::testing::Values(SplitCase{"a,,b", ',', {"a", "", "b"}}, SplitCase{"a,", ',', {"a"}},
                                           SplitCase{"", ',', {}}, SplitCase{",a", ',', {"", "a"}},
                                           SplitCase{",", ',', {""}}, SplitCase{",,", ',', {"", ""}},
                                           SplitCase{"abc", ',', {"abc"}}, SplitCase{"1x2,3x4", 'x', {"1", "2,3", "4"}},
                                           SplitCase{"a b  c", ' ', {"a", "b", "", "c"}}));

TEST(Split, AppendsToAListOrVector) {
    std::list<std::string> list{"kept"};
    split(list, "a;b", ';');
    EXPECT_EQ(list, (std::list<std::string>{"kept", "a", "b"}));
    List vec{"x"};
    split(vec, "", ';');
    // An empty text has no fields, so the list keeps just what it held.
    EXPECT_EQ(vec, List{"x"});
}

} // namespace
