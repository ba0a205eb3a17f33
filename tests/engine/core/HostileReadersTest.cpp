// Every reader of a data file, given a device or a FIFO where a level designer's file should be: each
// returns nothing, says so, and never reads for ever or blocks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "EngineFixture.h"
#include "audio/AudioPlayer.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrameCache.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"
#include "tilemap/TileMap.h"
#include "ui/BitmapFont.h"
#include "ui/LayoutLoader.h"

using namespace engine;

namespace {

struct Reader {
    const char* name;
    // Brings the readers' different results, such as a bool, a pointer or a sound id, down to one
    // answer: true when the reader accepted the path.
    std::function<bool(const std::string& path)> loadsSomething;
};

class HostileReaders : public tarbo::test::EngineFixture, public ::testing::WithParamInterface<Reader> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Comes before the sink is set, so anything logged while the player shuts down stays out
        // of `logs`.
        AudioPlayer::shutdown();
        setLogSink([this](const std::string& line) { logs.push_back(line); });
        alarm(20); // a reader that blocked on the FIFO would end the program here
    }
    void TearDown() override {
        alarm(0);
        // The sink holds `this` and has to go before the fixture does; the shutdowns after it no
        // longer log into the test.
        setLogSink({});
        AudioPlayer::shutdown();
        TextureCache::destroyInstance();
        EngineFixture::TearDown();
    }
    std::vector<std::string> logs;
};

TEST_P(HostileReaders, RefuseDevicesAndFifos) {
    std::string fifo = writable().file(std::string("fifo-") + GetParam().name);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The two paths fail in different ways if a reader simply opens them: /dev/zero delivers bytes
    // without end, and a FIFO with no writer blocks the open.
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        logs.clear();
        EXPECT_FALSE(GetParam().loadsSomething(path)) << path;
        int naming = 0;
        for (const auto& line : logs) naming += line.find(path) != std::string::npos;
        // At least one line, not exactly one: a reader may add its own line to that of the file
        // layer, as long as the path is named.
        EXPECT_GE(naming, 1) << path << ": " << ::testing::PrintToString(logs);
        // Searched apart from the path, since the reason may stand in a different line from the
        // one that names the file.
        bool saysWhy = false;
        for (const auto& line : logs)
            saysWhy = saysWhy || line.find("a device") != std::string::npos || line.find("a FIFO") != std::string::npos;
        EXPECT_TRUE(saysWhy) << ::testing::PrintToString(logs);
    }
}

// SheetImage and Skeleton pair the bad path with a good fixture file, so the refusal has to come
// from the image or the skeleton file and not from its partner.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileReaders,
    ::testing::Values(
        Reader{"SpriteSheet", [](const std::string& p) { return SpriteFrameCache::getInstance()->addSheet(p); }},
        Reader{"SheetImage",
               [](const std::string& p) {
                   return SpriteFrameCache::getInstance()->addSheet(
                       std::string(TARBO_TEST_FIXTURES) + "/sprites/sheet.plist", p);
               }},
        Reader{"BitmapFont", [](const std::string& p) { return BitmapFont::load(p) != nullptr; }},
        Reader{"Layout", [](const std::string& p) { return LayoutLoader::createNode(p) != nullptr; }},
        Reader{"Atlas", [](const std::string& p) { return Atlas::createWithFile(p) != nullptr; }},
        Reader{"Skeleton",
               [](const std::string& p) {
                   return SkeletonData::createWithFiles(p, std::string(TARBO_TEST_FIXTURES) + "/skeleton/hero.atlas") !=
                          nullptr;
               }},
        Reader{"TileMap", [](const std::string& p) { return TileMap::create(p) != nullptr; }},
        Reader{"Texture", [](const std::string& p) { return TextureCache::getInstance()->load(p) != nullptr; }},
        Reader{"Sound", [](const std::string& p) { return AudioPlayer::play(p) != AudioPlayer::INVALID_ID; }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
