// The game's own tables in data/ load through the same readers without a complaint. Each case is
// skipped while its file does not exist yet.
#include <gtest/gtest.h>

#include <set>

#include "../persistence/PersistFixture.h"
#include "assets/DataSkin.h"
#include "assets/SkeletonRendererCache.h"
#include "assets/TmxGidData.h"
#include "shell/Sound.h"

using namespace tarbo::test;

namespace {

// Runs the readers on the real data folder. The search paths let the tests ask for files by bare
// name.
class ShippedDataTest : public PersistFixture {
protected:
    // The base set-up runs first, so that the resource root and search paths chosen here are the
    // ones in force during the test.
    void SetUp() override {
        PersistFixture::SetUp();
        engine::Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
        engine::Files::getInstance()->setSearchPaths({"res", "cos", "spine"});
    }
    // The tables, the skeleton cache and the sound list outlive a test, so each is emptied here
    // before the base fixture goes down.
    void TearDown() override {
        TmxGidData::share()->load("");
        myData::DataSkin::share()->clear();
        SkeletonRendererCache::share()->purge();
        Sound::_datSound.clear();
        engine::ReleasePool::getInstance().clear();
        PersistFixture::TearDown();
    }
    // Asks the engine instead of the disk, so the search paths count when deciding whether to
    // skip.
    static bool missing(const std::string& name) { return !engine::Files::getInstance()->exists(name); }
};

TEST_F(ShippedDataTest, TileGidTable) {
    if (missing("tmx_data.xml")) GTEST_SKIP() << "tmx_data.xml is not in data/ yet";
    TmxGidData::share()->load("tmx_data.xml");
    EXPECT_FALSE(TmxGidData::share()->getTable().empty());
    // Terrain tiles carry no skeleton; the things that spawn do.
    std::set<std::string> names;
    // Several gids may share a name, so a set is enough. The count check comes first because at()
    // throws on an entry without a name.
    for (const auto& [gid, entry] : TmxGidData::share()->getTable())
        if (entry.count("name")) names.insert(entry.at("name"));
    for (const char* expected : {"tien", "bao_cake", "ene1", "ene2", "ene_fly"})
        EXPECT_TRUE(names.count(expected)) << expected;
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

TEST_F(ShippedDataTest, SkinTable) {
    if (missing("skin_data.xml")) GTEST_SKIP() << "skin_data.xml is not in data/ yet";
    auto* skins = myData::DataSkin::share();
    skins->load("skin_data.xml");
    // A default exists only if some pack's price is missing or reads as 0.
    EXPECT_FALSE(skins->getPackIdDefault().empty());
    for (int n = 1; n <= 6; ++n) {
        const std::string id = "pack_" + std::to_string(n);
        // Stops before at(id), which would throw for a missing pack.
        ASSERT_TRUE(skins->count(id)) << id;
        // The attribute has to be present; its value is not checked.
        EXPECT_FALSE(skins->at(id).count("spine") == 0) << id;
    }
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

TEST_F(ShippedDataTest, SkeletonListLoadsEverySkeleton) {
    if (missing("spineData.json")) GTEST_SKIP() << "spineData.json is not in data/ yet";
    SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
    EXPECT_EQ(logsWith("stands in"), 0) << ::testing::PrintToString(logs);
}

TEST_F(ShippedDataTest, SoundListNamesFilesThatExist) {
    if (missing("sound.json")) GTEST_SKIP() << "sound.json is not in data/ yet";
    Sound::PreloadSound("sound.json");
    EXPECT_FALSE(Sound::_datSound.empty());
    // The list maps a sound name to its file, and a failure prints both.
    for (const auto& [name, file] : Sound::_datSound)
        EXPECT_TRUE(engine::Files::getInstance()->exists(file)) << name << " → " << file;
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

} // namespace
