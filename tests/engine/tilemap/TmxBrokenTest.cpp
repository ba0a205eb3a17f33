/*
 * Feeds the map loader broken input and checks that it returns no map and logs exactly one line
 * naming the file and the cause. A table pairs each broken text with a piece of the expected
 * message, and one parameterised test writes the text to a file and loads it. Separate tests cover
 * a missing file and a map in which only a later layer is bad.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TilemapFixture.h"

using namespace engine;

namespace {

// Leaves the map element open, so whoever appends to it must also close it. At 2 x 2 tiles, a full
// layer holds 4.
const char* const kHead = R"(<map orientation="orthogonal" width="2" height="2" tilewidth="16" tileheight="16">)";

// One broken map: what names the test, text is the whole file content, and reason must occur in
// the logged line.
struct BrokenCase {
    const char* what;
    std::string text;
    const char* reason; // part of the one log line
};

// Wraps a data element in an otherwise valid map, so the data is the only thing to complain about.
// The layer gives no size of its own and is held to the map's 4 tiles.
std::string withLayer(const std::string& data) {
    return std::string(kHead) + "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\"/>" +
           "<layer name=\"items\">" + data + "</layer></map>";
}

// Opens and closes the same number of groups, so the XML stays well-formed and only the depth can
// be refused.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<group>";
    for (int i = 0; i < depth; ++i) s += "</group>";
    return s;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Failures then show the short name instead of raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

// Positions in the messages count differently: the x in "1,2,x,4" is CSV entry 3, counted from
// one, while the star in "AAAA*AAA" is byte 4, counted from zero.
const BrokenCase kCases[] = {
    {"empty file", "", "empty or cannot be read"},
    {"not XML", "<map width=\"2\"", "not well-formed XML"},
    {"not a map", "<tileset firstgid=\"1\"/>", "the root element is <tileset>, not <map>"},
    {"isometric", R"(<map orientation="isometric" width="2" height="2" tilewidth="16" tileheight="16"/>)",
     "orientation \"isometric\" is not supported"},
    {"infinite", R"(<map orientation="orthogonal" infinite="1" width="2" height="2" tilewidth="16" tileheight="16"/>)",
     "infinite maps are not supported"},
    {"no size", R"(<map orientation="orthogonal" width="0" height="2" tilewidth="16" tileheight="16"/>)",
     "must be positive"},
    {"too big", R"(<map orientation="orthogonal" width="100000" height="100000" tilewidth="16" tileheight="16"/>)",
     "more than a map may hold"},
    {"tile set without first gid", std::string(kHead) + "<tileset source=\"tiles.tsx\"/></map>", "no firstgid"},
    {"layer without data", std::string(kHead) + "<layer name=\"items\"/></map>", "layer \"items\" has no <data>"},
    {"short CSV", withLayer("<data encoding=\"csv\">1,2,3</data>"),
     "layer \"items\": the data holds 3 tiles, expected 4"},
    {"long CSV", withLayer("<data encoding=\"csv\">1,2,3,4,5</data>"), "more tiles than the layer"},
    {"CSV word", withLayer("<data encoding=\"csv\">1,2,x,4</data>"), "CSV entry 3 is not a number"},
    {"CSV overflow", withLayer("<data encoding=\"csv\">1,2,3,99999999999</data>"), "larger than a gid"},
    {"bad base64", withLayer("<data encoding=\"base64\">AAAA*AAA</data>"), "bad base64 at byte 4"},
    {"short base64", withLayer("<data encoding=\"base64\">AQAAAA==</data>"), "the data holds 1 tiles, expected 4"},
    {"corrupt zlib", withLayer("<data encoding=\"base64\" compression=\"zlib\">eJz//////w==</data>"),
     "the compressed data is corrupt"},
    {"zstd", withLayer("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"),
     "zstd compression is not supported"},
    {"unknown encoding", withLayer("<data encoding=\"hex\">00</data>"), "unknown encoding \"hex\""},
    {"chunks",
     withLayer("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\">1,1,1,1</chunk></data>"),
     "chunked data"},
    {"groups too deep", std::string(kHead) + nested(40) + "</map>", "groups nested deeper"},
};

class TmxBrokenTest : public tarbo::test::TilemapFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(TmxBrokenTest, YieldsNoMapAndOneLineNamingTheFileAndTheReason) {
    const BrokenCase& c = GetParam();
    std::string path = writable().file("broken.tmx");
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the loader opens the file. Binary mode keeps the bytes as written.
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(TileMap::create(path), nullptr);
    // Exactly one line means the loader stops at the first problem without reporting follow-on
    // errors. The fatal check also guards the indexing below.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("broken.tmx"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find(c.reason), std::string::npos) << logLines[0];
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// "not XML" becomes "not_XML". A new case needs a name that still differs after this replacement.
INSTANTIATE_TEST_SUITE_P(Cases, TmxBrokenTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string s = info.param.what;
    // The cast matters because isalnum is undefined for negative char values.
    for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
});

class TmxMissingTest : public tarbo::test::TilemapFixture {};

TEST_F(TmxMissingTest, AMissingFileIsOneLineToo) {
    EXPECT_EQ(TileMap::create("map/lv_999.tmx"), nullptr);
    ASSERT_EQ(logLines.size(), 1u);
    // The path is reported as the caller gave it, folder included.
    EXPECT_NE(logLines[0].find("map/lv_999.tmx: no such file"), std::string::npos);
}

TEST_F(TmxMissingTest, AGoodLayerAfterOneThatFailsDoesNotSaveTheMap) {
    // Half a map is worse than none: the game would run on a level with holes in it.
    std::string text = std::string(kHead) + "<tileset firstgid=\"1\" source=\"tiles.tsx\"/>"
                                            "<layer name=\"a\"><data encoding=\"csv\">1,1,1,1</data></layer>"
                                            "<layer name=\"b\"><data encoding=\"csv\">1,1</data></layer></map>";
    // No half.tmx is written here; the name only labels the log line, while the fixture folder is
    // where tiles.tsx is looked up. Layer a has all 4 tiles and layer b only 2, so the message
    // must name b.
    EXPECT_EQ(TileMapInfo::createFromText(text, fixtures(), "half.tmx"), nullptr);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("half.tmx: layer \"b\""), std::string::npos);
}

} // namespace
