/*
 * Loads small XML tables, some from fixtures and some written on the spot, into the tile-gid table
 * and the skin table, then checks keys, defaults and log lines. Both tables are reached through
 * share(), so one object serves the whole run and teardown has to empty it. Lookups can change a
 * table as well, which is why several checks depend on the order in which they run.
 */
#include <gtest/gtest.h>

#include "../persistence/PersistFixture.h"
#include "assets/DataSkin.h"
#include "assets/TmxGidData.h"

using namespace tarbo::test;
using Entry = TmxGidData::Entry;

namespace {

class DataTablesTest : public PersistFixture {
protected:
    // Without this the entries loaded by one test would still be there in the next. The base
    // teardown comes last, after the shared tables have been emptied.
    void TearDown() override {
        TmxGidData::share()->load("");
        myData::DataSkin::share()->clear();
        PersistFixture::TearDown();
    }
};

TEST_F(DataTablesTest, TileGidTableKeysAreIdPlusOne) {
    auto* table = TmxGidData::share();
    table->load(fixture("tmx_data.xml"));
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
    EXPECT_EQ(table->getDataWithGid(13), (Entry{{"name", "tien"}, {"ability", "coin"}, {"extra", "x < y"}}));
    // Two elements named 5: gid 6 has the second one's attributes only.
    EXPECT_EQ(table->getDataWithGid(6),
              (Entry{{"name", "ene_fly"}, {"speed", "80"}, {"sound_dead_jump", "enemy_jump"}}));
    EXPECT_EQ(table->getDataWithGid(41).at("state"), "normal");
    // "41xyz" is read by its leading digits.
    EXPECT_EQ(table->getDataWithGid(42).at("name"), "brick_used");
    // Gid 1 is id 0 plus one.
    EXPECT_EQ(table->getDataWithGid(1).at("name"), "bao_cake");
}

TEST_F(DataTablesTest, UnknownGidStoresAnEmptyEntry) {
    auto* table = TmxGidData::share();
    table->load(fixture("tmx_data.xml"));
    // The size is taken before the lookup because the lookup itself inserts: asking for 777 leaves
    // an empty entry under the text key "777".
    size_t before = table->getTable().size();
    EXPECT_TRUE(table->getDataWithGid(777).empty());
    EXPECT_EQ(table->getTable().size(), before + 1);
    ASSERT_TRUE(table->getTable().count("777"));
    EXPECT_TRUE(table->getTable().at("777").empty());
}

TEST_F(DataTablesTest, ElementWithoutDigitsFillsGidOne) {
    writeBytes(writable().file("t.xml"), "<t><abc name=\"first\"/><99999999999 name=\"huge\"/></t>");
    auto* table = TmxGidData::share();
    table->load(writable().file("t.xml"));
    // "abc" has no leading digits, so its id reads as 0 and its gid is 0 + 1 = 1.
    EXPECT_EQ(table->getDataWithGid(1).at("name"), "first");
    // The largest id does not wrap around into a small or negative gid.
    EXPECT_EQ(table->getTable().count("-2147483648"), 0u);
    // 99999999999 is held at 2147483647 and then one is added. The key 2147483648 no longer fits a
    // signed 32-bit int, so it is looked up as text.
    EXPECT_EQ(table->getTable().at("2147483648").at("name"), "huge");
}

// One way for a table to be unusable. The name becomes the test's suffix, and logged is a fragment
// that both tables' log lines must contain.
struct BadTable {
    const char* name;
    std::string bytes; // empty: no file at all
    std::string logged;
};

class DataTablesBadFile : public DataTablesTest, public ::testing::WithParamInterface<BadTable> {};

// A missing or broken table leaves the table empty (a reload starts from nothing) and logs the file
// and the reason.
TEST_P(DataTablesBadFile, LeavesTablesEmpty) {
    const std::string path = writable().file("table.xml");
    if (!GetParam().bytes.empty()) writeBytes(path, GetParam().bytes);
    auto* gids = TmxGidData::share();
    // A good table goes in first, so that an empty table afterwards proves the failed load dropped
    // the old entries.
    gids->load(fixture("tmx_data.xml"));
    gids->load(path);
    EXPECT_TRUE(gids->getTable().empty());
    auto* skins = myData::DataSkin::share();
    skins->load(fixture("skin_data.xml"));
    skins->load(path);
    EXPECT_TRUE(skins->empty());
    EXPECT_EQ(skins->getPackIdDefault(), "");
    EXPECT_TRUE(skins->getDataDefault().empty());
    // One line per failed load, tile table first; the good fixtures add none. This is an ASSERT
    // because the checks below index into logs.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("tile-gid table: "), std::string::npos);
    EXPECT_NE(logs[0].find(GetParam().logged), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("skin table: "), std::string::npos);
    EXPECT_NE(logs[1].find(GetParam().logged), std::string::npos) << logs[1];
}

INSTANTIATE_TEST_SUITE_P(Cases, DataTablesBadFile,
                         ::testing::Values(BadTable{"Missing", "", "table.xml not found"},
                                           BadTable{"Truncated", "<t><5 name=\"a\"", "line 1: <5> is not finished"},
                                           BadTable{"Garbage", "\x01\x02\x03", "text outside the root element"},
                                           BadTable{"NoRoot", "<!-- x -->", "has no root element"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTablesTest, SkinTableOrderAndDefault) {
    auto* skins = myData::DataSkin::share();
    skins->load(fixture("skin_data.xml"));
    std::vector<std::string> ids;
    for (const auto& entry : *skins) ids.push_back(entry.first);
    // Ids sort as text, so "pack_10" comes before "pack_2" because '1' is less than '2'.
    EXPECT_EQ(ids, (std::vector<std::string>{"pack_1", "pack_10", "pack_2", "pack_3"}));
    // pack_10 (no price) sorts before pack_2 (price 0), so it is the default pack.
    EXPECT_EQ(skins->getPackIdDefault(), "pack_10");
    EXPECT_EQ(skins->getDataDefault().at("title"), "Snow & Ice");
    EXPECT_EQ(skins->getDataDefault().at("note"), "kept");
    // A pack id given twice keeps the later element.
    EXPECT_EQ(skins->getDataByPackId("pack_3"),
              (myData::DataSkin::Attributes{
                  {"title", "Gold"}, {"price", "1200"}, {"image", "skin_3.png"}, {"spine", "hero_gold"}}));
    EXPECT_TRUE(skins->getDataByPackId("pack_99").empty());
    // Asking for the unknown pack_99 just above stored an empty entry for it, so it now counts as
    // present.
    EXPECT_TRUE(skins->count("pack_99"));
}

TEST_F(DataTablesTest, DefaultPackNeedsAPriceOfZero) {
    writeBytes(writable().file("s.xml"), "<s><pack_1 price=\"500\"/><pack_2 price=\"abc\"/><pack_3 price=\"\"/></s>");
    auto* skins = myData::DataSkin::share();
    skins->load(writable().file("s.xml"));
    EXPECT_EQ(skins->getPackIdDefault(), "pack_2"); // "abc" reads as 0
    writeBytes(writable().file("s.xml"), "<s><pack_1 price=\"500\"/><pack_2 price=\"7 coins\"/></s>");
    skins->load(writable().file("s.xml"));
    // "7 coins" reads as 7 by its leading digits, so no pack costs 0. The default goes back to
    // empty instead of staying pack_2 from the load before.
    EXPECT_EQ(skins->getPackIdDefault(), "");
}

} // namespace
