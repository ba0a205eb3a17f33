/*
 * Checks that settings and files survive on disk and are found again. Preferences are written by
 * flush and read back by a new instance, so the tests destroy the current one to force a fresh
 * read. The Files tests cover replacing a file whole and the order in which a relative name is
 * looked up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"

using namespace engine;

namespace {

class StorageTest : public tarbo::test::EngineFixture {};

TEST_F(StorageTest, PreferencesPersistAcrossInstances) {
    auto* ud = Preferences::getInstance();
    ud->setBoolForKey("music", false);
    ud->setIntegerForKey("hour", 18);
    ud->setFloatForKey("volume", 0.25f);
    ud->setDoubleForKey("pi", 3.141592653589793);
    ud->setStringForKey("name with spaces & <marks>", "caf\xc3\xa9");
    ASSERT_TRUE(ud->flush());
    Preferences::destroyInstance();

    ud = Preferences::getInstance();
    // The default passed is the opposite of the stored value, so a lost entry can't pass for a
    // kept one.
    EXPECT_FALSE(ud->getBoolForKey("music", true));
    EXPECT_EQ(ud->getIntegerForKey("hour"), 18);
    EXPECT_FLOAT_EQ(ud->getFloatForKey("volume"), 0.25f);
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("pi"), 3.141592653589793);
    EXPECT_EQ(ud->getStringForKey("name with spaces & <marks>"), "caf\xc3\xa9");
    EXPECT_TRUE(ud->getBoolForKey("absent", true));
}

TEST_F(StorageTest, UnflushedValuesAreNotOnDisk) {
    Preferences::getInstance()->setIntegerForKey("coins", 7);
    Preferences::destroyInstance();
    EXPECT_EQ(Preferences::getInstance()->getIntegerForKey("coins", -1), -1);
}

TEST_F(StorageTest, BrokenPreferencesFileStartsEmptyWithoutCrashing) {
    // getInstance is called only to learn the file's path; the text breaks off inside a tag, and
    // the next instance has to cope with it.
    std::ofstream(Preferences::getInstance()->getFilePath()) << "<preferences><entry key=";
    Preferences::destroyInstance();
    EXPECT_EQ(Preferences::getInstance()->getIntegerForKey("x", 5), 5);
}

TEST_F(StorageTest, AtomicWriteLeavesNoTemporaryAndReplacesWhole) {
    auto* fu = Files::getInstance();
    std::string path = fu->getWritablePath() + "a.txt";
    ASSERT_TRUE(fu->writeText("first version, longer", path));
    // Shorter than the first text, so any tail left from it would show.
    ASSERT_TRUE(fu->writeText("second", path));
    EXPECT_EQ(fu->readText(path), "second");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(StorageTest, SearchPathsAreTriedInOrderThenTheRoot) {
    namespace fs = std::filesystem;
    tarbo::test::TempDir root;
    fs::create_directories(root.file("res"));
    fs::create_directories(root.file("cos"));
    std::ofstream(root.file("res/a.txt")) << "res";
    std::ofstream(root.file("cos/a.txt")) << "cos";
    std::ofstream(root.file("cos/b.txt")) << "cos-b";
    std::ofstream(root.file("c.txt")) << "root";
    auto* fu = Files::getInstance();
    fu->setResourceRoot(root.path());
    fu->setSearchPaths({"res", "cos"});
    EXPECT_EQ(fu->readText("a.txt"), "res");
    EXPECT_EQ(fu->readText("b.txt"), "cos-b");
    EXPECT_EQ(fu->readText("c.txt"), "root");
    // Neither search folder holds a "cos/a.txt" of its own, so this one is found from the root.
    EXPECT_EQ(fu->readText("cos/a.txt"), "cos");
    EXPECT_EQ(fu->fullPath("missing.txt"), "");
    EXPECT_EQ(fu->readText(root.file("c.txt")), "root"); // absolute
    EXPECT_TRUE(fu->readBytes("missing.txt").empty());
}

} // namespace
