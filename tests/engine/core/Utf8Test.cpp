/*
 * Checks UTF-8 encoding at the code points where the byte count changes, then checks that length
 * is counted in code points. The append test starts from a non-empty string, so overwriting
 * instead of appending would show.
 */
#include <gtest/gtest.h>

#include "core/Utf8.h"

namespace {

struct Encoded {
    uint32_t codePoint;
    const char* bytes;
};

// The last and first code point of each encoded length.
constexpr Encoded kEdges[] = {
    {0x24, "\x24"},
    {0x7F, "\x7F"},
    {0x80, "\xC2\x80"},
    {0x7FF, "\xDF\xBF"},
    {0x800, "\xE0\xA0\x80"},
    {0xFFFD, "\xEF\xBF\xBD"},
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

TEST(Utf8Test, AppendWritesEachLengthAtItsEdges) {
    for (const auto& c : kEdges) {
        std::string out = "a";
        engine::appendUtf8(out, c.codePoint);
        EXPECT_EQ(out, std::string("a") + c.bytes) << std::hex << c.codePoint;
    }
}

TEST(Utf8Test, LengthCountsCodePointsNotBytes) {
    EXPECT_EQ(engine::utf8Length(""), 0u);
    EXPECT_EQ(engine::utf8Length("abc"), 3u);
    // Fourteen bytes give 8: six of one or two bytes, then one of three and one of four.
    EXPECT_EQ(engine::utf8Length("h\xC3\xA9llo \xE2\x82\xAC\xF0\x9F\x98\x80"), 8u); // héllo €😀
}

} // namespace
