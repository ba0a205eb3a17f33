// tarbo --level N --watch: an edit of the level file or of a tile set it uses starts the level
// again with the edit; a broken edit is logged and the last good version goes on, even through a
// restart; a change is taken only once it has held still for one look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "WorldFixture.h"
#include "core/Files.h"
#include "desktop/LevelWatcher.h"
#include "shell/GameLayer.h"
#include "world/WorldGame.h"

using desktop::LevelWatcher;
namespace fs = std::filesystem;

namespace {

// The same number stands in the file names, log lines and regexes below as plain text, so a change
// here has to be made there too.
constexpr int kLevel = 950;

// Reads through the stream buffer, so line ends and blanks stay as they are. A file that does not
// open gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A designer's folder: map/lv_950.tmx (the flat fixture level) with its tile set in map/tiles.tsx
/// and the tile set's picture beside them, as the level editor keeps them.
class LevelWatcherTest : public tarbo::test::WorldFixture {
protected:
    // Takes the tile set out of the fixture map into a file of its own, so that the level leads to
    // tiles.tsx and that leads to tileset.png: two steps for the watcher to follow.
    void SetUp() override {
        WorldFixture::SetUp();
        designer = writable().file("designer");
        fs::create_directories(designer + "/map");
        fs::copy_file(TARBO_DATA_DIR "/res/map/tileset.png", designer + "/map/tileset.png");
        std::string map = readAll(TARBO_TEST_FIXTURES "/world/map/lv_901.tmx");
        std::smatch set;
        // [^] matches line ends too, which a dot would not, and *? stops at the first closing tag.
        // The match points into map, so map must stay unchanged until the last use of set.
        ASSERT_TRUE(std::regex_search(map, set, std::regex("<tileset firstgid=\"1\" ([^]*?)</tileset>")));
        // The group starts behind firstgid, which belongs to the map's reference and not to a tile
        // set file, so the opening tag is written anew.
        std::string tileset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset " + set[1].str() + "</tileset>\n";
        // Drops the folder in front of the picture's name, since the picture now lies beside
        // tiles.tsx.
        tileset = std::regex_replace(tileset, std::regex("source=\"[^\"]*tileset.png\""), "source=\"tileset.png\"");
        writeFile("tiles.tsx", tileset);
        good = map.replace(size_t(set.position(0)), size_t(set.length(0)),
                           "<tileset firstgid=\"1\" source=\"tiles.tsx\"/>");
        writeFile("lv_950.tmx", good);
        // The folder above map is added, because the game asks for the level as map/lv_950.tmx.
        engine::Files::getInstance()->addSearchPath(designer, true);
    }
    // Destroying the watcher changes where Files finds the level, so it goes while the base
    // fixture is still up.
    void TearDown() override {
        watcher.reset();
        WorldFixture::TearDown();
    }
    /// Writes a file of the designer's map folder and moves its time on, as an editor's save does.
    void writeFile(const std::string& name, const std::string& text) {
        const std::string path = designer + "/map/" + name;
        // The unnamed stream closes at the end of this statement, so the time set next is not
        // overwritten by a late flush.
        std::ofstream(path) << text;
        // SetUp uses up +1 s and +2 s, so a test's first save lies 3 s ahead. The growing step
        // keeps two saves within one clock tick apart.
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(++saves));
    }
    // Leaves the contents alone and moves the time on from the file's own, so the new time differs
    // from the one last seen.
    void touch(const std::string& name) {
        const std::string path = designer + "/map/" + name;
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(++saves));
    }
    // The path the game would open now: inside the watcher's copy while there is one, otherwise in
    // the designer's folder.
    std::string levelFile() const { return engine::Files::getInstance()->fullPath("map/lv_950.tmx"); }
    // Works on the text kept in good, not on the disk, so it also yields a playable level after a
    // broken edit.
    std::string withJumpHigher() const {
        return std::regex_replace(good, std::regex("name=\"keep_jump_higher\" type=\"bool\" value=\"false\""),
                                  "name=\"keep_jump_higher\" type=\"bool\" value=\"true\"");
    }
    /// Starts watching, then the level as the loading screen starts it.
    void watchAndPlay() {
        watcher = std::make_unique<LevelWatcher>(kLevel);
        startLevel(kLevel);
        ASSERT_NE(world(), nullptr);
        ASSERT_NE(world()->getTileMap(), nullptr);
    }

    std::string designer, good;
    // Counts writes and touches together; gtest builds a new fixture for each test, so it starts
    // at 0 again.
    int saves = 0;
    std::unique_ptr<LevelWatcher> watcher;
};

TEST_F(LevelWatcherTest, TheGameReadsACopyOfTheLevelAndEverythingItUses) {
    watchAndPlay();
    EXPECT_EQ(fs::weakly_canonical(watcher->getLevelFile()), fs::weakly_canonical(designer + "/map/lv_950.tmx"));
    // Must hold before the next check, since an empty path is a prefix of everything.
    ASSERT_FALSE(watcher->getCopyPath().empty());
    // rfind from position 0 can match only at the start, so 0 means that the level file lies
    // inside the copy.
    EXPECT_EQ(levelFile().rfind(watcher->getCopyPath(), 0), 0u) << levelFile();
    std::vector<std::string> names;
    for (const std::string& f : watcher->getWatchedFiles()) names.push_back(fs::path(f).filename().string());
    // The order counts too: the level, the tile set it names, then the picture the tile set names.
    EXPECT_EQ(names, (std::vector<std::string>{"lv_950.tmx", "tiles.tsx", "tileset.png"}));
    // The copy draws with its own copy of the tile set: the map's relative names still work.
    EXPECT_TRUE(fs::exists(fs::path(levelFile()).parent_path() / "tiles.tsx"));
    EXPECT_TRUE(fs::exists(fs::path(levelFile()).parent_path() / "tileset.png"));
    EXPECT_FALSE(logged("tmx:")) << "the copy loads without a complaint";
}

TEST_F(LevelWatcherTest, AnEditStartsTheLevelAgainOnceItHoldsStill) {
    watchAndPlay();
    WorldGame* before = world();
    EXPECT_FALSE(before->getKeepJumpHigher());
    writeFile("lv_950.tmx", withJumpHigher());
    watcher->poll();
    // Gives a restart the chance to happen, so that the unchanged world means something.
    frames(1);
    EXPECT_EQ(world(), before) << "a file may be caught half-written: one look only notes the change";
    EXPECT_EQ(watcher->getRestarts(), 0);
    // The file is as the first look found it, so this look takes the edit.
    watcher->poll();
    frames(2);
    EXPECT_EQ(watcher->getRestarts(), 1);
    ASSERT_NE(world(), before);
    EXPECT_TRUE(world()->getKeepJumpHigher()) << "the new game plays the edit";
    EXPECT_LE(world()->getLevelFrame(), 2);
    EXPECT_TRUE(logged("watch: map/lv_950.tmx changed; level 950 starts again"));
    // Nothing changed since: no more restarts.
    watcher->poll();
    watcher->poll();
    EXPECT_EQ(watcher->getRestarts(), 1);
}

TEST_F(LevelWatcherTest, AnEditOfTheTileSetOrItsPictureStartsTheLevelAgain) {
    watchAndPlay();
    for (const char* used : {"tiles.tsx", "tileset.png"}) {
        // Taken anew in each pass, because the count runs on: 0 to 1 for the tile set, 1 to 2 for
        // the picture.
        const int restarts = watcher->getRestarts();
        touch(used);
        watcher->poll();
        watcher->poll();
        frames(1);
        EXPECT_EQ(watcher->getRestarts(), restarts + 1) << used;
    }
}

// One way to break the level. The test picks its change by the text of what, so a new case needs a
// branch there as well; without one the file is saved unbroken.
struct BrokenEdit {
    const char* what;
    // The file that is broken, named relative to the designer's map folder.
    const char* file;
    // A piece of the log line that has to tell the designer the cause.
    const char* mentions;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BrokenEdit;
// otherwise failures show the struct as raw bytes.
void PrintTo(const BrokenEdit& b, std::ostream* os) { *os << b.what; }

class BrokenEdits : public LevelWatcherTest, public ::testing::WithParamInterface<BrokenEdit> {};

TEST_P(BrokenEdits, AreLoggedAndTheLastGoodLevelGoesOnThroughARestart) {
    watchAndPlay();
    WorldGame* before = world();
    std::string text = std::string(GetParam().file) == "lv_950.tmx" ? good : readAll(designer + "/map/tiles.tsx");
    // A std::string, so that the comparisons below look at the characters and not at pointers.
    const std::string what = GetParam().what;
    if (what == "not xml")
        text = text.substr(0, text.size() / 2);
    else if (what == "no terrain")
        text = std::regex_replace(text, std::regex("name=\"terrain\""), "name=\"terrane\"");
    else if (what == "missing tile set")
        text = std::regex_replace(text, std::regex("tiles.tsx"), "tiles2.tsx");
    else if (what == "missing picture")
        text = std::regex_replace(text, std::regex("source=\"tileset.png\""), "source=\"gone.png\"");
    else if (what == "missing template")
        text = std::regex_replace(text, std::regex("<object id=\"1\""), "<object id=\"1\" template=\"enemy.tx\"");
    writeFile(GetParam().file, text);
    watcher->poll();
    watcher->poll();
    frames(1);
    EXPECT_EQ(world(), before) << "the level keeps running";
    EXPECT_EQ(watcher->getRefusals(), 1);
    EXPECT_EQ(watcher->getRestarts(), 0);
    // The level is named even where tiles.tsx is the broken file, since it is the level that
    // cannot be played.
    EXPECT_TRUE(logged("watch: map/lv_950.tmx cannot be played: ")) << what;
    EXPECT_TRUE(logged(GetParam().mentions)) << what;
    EXPECT_TRUE(logged("; level 950 keeps running as it was")) << what;
    // A death in the meantime starts the last good version, not the broken one.
    EXPECT_EQ(readAll(levelFile()), good);
    // Starts the level directly and not through the watcher, so this start is not counted: the
    // mended edit further down brings getRestarts to 1, not 2.
    auto* again = GameLayer::create();
    again->replaceScenePhysics();
    again->newGame(kLevel, 0, {}, engine::Rect::ZERO);
    frames(2);
    ASSERT_NE(world(), before);
    ASSERT_NE(world()->getTileMap(), nullptr) << "the restart found a level to play";
    // Mending the edit starts the mended level.
    writeFile("lv_950.tmx", withJumpHigher());
    // A mended level still needs its tile set, so a broken one is written back from the watcher's
    // copy. Both saves come before the next look and make one restart.
    if (std::string(GetParam().file) != "lv_950.tmx")
        writeFile(GetParam().file, readAll(watcher->getCopyPath() + "/map/" + GetParam().file));
    watcher->poll();
    watcher->poll();
    frames(2);
    EXPECT_EQ(watcher->getRestarts(), 1);
    EXPECT_TRUE(world()->getKeepJumpHigher());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenEdits,
    ::testing::Values(BrokenEdit{"not xml", "lv_950.tmx", "the map does not read"},
                      BrokenEdit{"no terrain", "lv_950.tmx", "no \"terrain\" object group"},
                      BrokenEdit{"missing tile set", "lv_950.tmx", "tile set tiles2.tsx cannot be read"},
                      BrokenEdit{"missing picture", "tiles.tsx", "image gone.png of tile set \"tiles\" is not there"},
                      BrokenEdit{"missing template", "lv_950.tmx", "object template enemy.tx cannot be read"}),
    [](const ::testing::TestParamInfo<BrokenEdit>& info) {
        // gtest takes no spaces in a case name, so "not xml" becomes not_xml.
        std::string name;
        for (char c : std::string(info.param.what)) name += c == ' ' ? '_' : c;
        return name;
    });

TEST_F(LevelWatcherTest, ALevelThatIsNotThereYetStartsWhenItAppears) {
    // Removed before the watcher is built, so that it starts with nothing to copy.
    fs::remove(designer + "/map/lv_950.tmx");
    watcher = std::make_unique<LevelWatcher>(kLevel);
    EXPECT_TRUE(logged("watch: map/lv_950.tmx is not under the search paths yet"));
    EXPECT_TRUE(watcher->getCopyPath().empty());
    writeFile("lv_950.tmx", good);
    watcher->poll();
    watcher->poll();
    frames(2);
    EXPECT_EQ(watcher->getRestarts(), 1);
    // startLevel is not called in this test, so the world can only come from the watcher, and that
    // first start counts as a restart.
    ASSERT_NE(world(), nullptr);
    EXPECT_EQ(world()->getLevelMap(), kLevel);
}

// No call of poll here: running frames alone must bring the looks about.
TEST_F(LevelWatcherTest, TheFrameStepLooksEveryQuarterOfASecond) {
    watchAndPlay();
    writeFile("lv_950.tmx", withJumpHigher());
    // Two looks: one sees the change, the next takes it.
    frames(2 * LevelWatcher::kPollFrames + 1);
    EXPECT_EQ(watcher->getRestarts(), 1);
    EXPECT_TRUE(world()->getKeepJumpHigher());
}

TEST_F(LevelWatcherTest, WithoutTheWatcherTheGameReadsTheDesignersFolderAgain) {
    watchAndPlay();
    // While it lived the level was found in the copy; its end must put the lookup back.
    watcher.reset();
    EXPECT_EQ(fs::weakly_canonical(levelFile()), fs::weakly_canonical(designer + "/map/lv_950.tmx"));
}

} // namespace
