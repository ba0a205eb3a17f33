// The user-default store's file: its name and form stay those of players' existing files, and a file
// that cannot be read is kept aside, never overwritten with the defaults.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PreferencesTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setLogSink([this](const std::string& line) { logs.push_back(line); });
        alarm(20); // a load that blocked on a FIFO would end the program here
    }
    void TearDown() override {
        alarm(0);
        setLogSink({});
        EngineFixture::TearDown();
    }
    std::string path() const { return writable().file(Preferences::FILE_NAME); }
    /// A new run: the store is read again from its file.
    Preferences* reload() {
        Preferences::destroyInstance();
        return Preferences::getInstance();
    }
    int logsWith(const std::string& part) const {
        int n = 0;
        for (const auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> logs;
};

// Players' settings live in the file name and form they already have on disk, spelled out here so
// that a rename is seen: a file written before keeps its sound switches and reminder time.
TEST_F(PreferencesTest, TheFileKeepsTheNameAndFormPlayersHave) {
    const std::string stored = writable().file("UserDefault.xml");
    std::ofstream(stored) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefault>\n"
                             "    <entry key=\"jkhjkh2456j\">false</entry>\n"
                             "    <entry key=\"fdsfgfdgrwetgrq\">1700000000</entry>\n</userDefault>\n";
    Preferences* prefs = reload();
    EXPECT_FALSE(prefs->getBoolForKey("jkhjkh2456j", true));
    EXPECT_EQ(prefs->getIntegerForKey("fdsfgfdgrwetgrq"), 1700000000);
    EXPECT_EQ(prefs->getFilePath(), stored);

    prefs->setBoolForKey("mlksgghdfds", false);
    ASSERT_TRUE(prefs->flush());
    std::string text = contentOf(stored);
    EXPECT_NE(text.find("<userDefault>"), std::string::npos) << text;
    EXPECT_NE(text.find("<entry key=\"mlksgghdfds\">false</entry>"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(writable().file("Preferences.xml")));
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

struct Unreadable {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* why; // part of the load's line
};

class PreferencesUnreadable : public PreferencesTest, public ::testing::WithParamInterface<Unreadable> {};

// The defaults are used with one line at load; the first flush moves the file aside before it writes.
TEST_P(PreferencesUnreadable, IsKeptAsideBeforeTheFirstWrite) {
    const Unreadable& k = GetParam();
    k.make(path());
    struct stat before;
    ASSERT_EQ(::lstat(path().c_str(), &before), 0);

    Preferences* prefs = reload();
    EXPECT_TRUE(prefs->getBoolForKey("jkhjkh2456j", true));
    ASSERT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
    EXPECT_NE(logs[0].find("user defaults: " + path() + " cannot be read ("), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find(k.why), std::string::npos) << logs[0];

    prefs->setBoolForKey("jkhjkh2456j", false);
    ASSERT_TRUE(prefs->flush());
    struct stat kept;
    ASSERT_EQ(::lstat((path() + ".unreadable").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & S_IFMT, before.st_mode & S_IFMT);
    EXPECT_EQ(kept.st_ino, before.st_ino) << "the very file, moved whole";
    EXPECT_EQ(logsWith("is kept as " + path() + ".unreadable"), 1);
    EXPECT_FALSE(reload()->getBoolForKey("jkhjkh2456j", true));

    // Kept once: later flushes just write.
    logs.clear();
    Preferences::getInstance()->setIntegerForKey("fdsfgfdgrwetgrq", 5);
    EXPECT_TRUE(Preferences::getInstance()->flush());
    EXPECT_FALSE(fs::exists(path() + ".unreadable.2"));
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesUnreadable,
    ::testing::Values(
        Unreadable{"NotADocument", [](const std::string& p) { std::ofstream(p) << "<userDefault><entry key="; }, ""},
        Unreadable{"OnlyTheDeclaration", [](const std::string& p) { std::ofstream(p) << "<?xml version=\"1.0\"?>"; },
                   "no root element"},
        Unreadable{"Folder", [](const std::string& p) { fs::create_directories(p + "/inside"); }, "a folder"},
        Unreadable{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
        Unreadable{"TooLarge",
                   [](const std::string& p) {
                       std::ofstream(p) << "<userDefault/>";
                       fs::resize_file(p, Files::MAX_FILE_BYTES + 1);
                   },
                   "larger than"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without root (as root every file is readable) a file without read permission stands for itself.
TEST_F(PreferencesTest, FileWithoutReadPermissionIsKeptAside) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    std::ofstream(path()) << "<userDefault><entry key=\"jkhjkh2456j\">false</entry></userDefault>";
    fs::permissions(path(), fs::perms::none);
    Preferences* prefs = reload();
    EXPECT_EQ(logsWith("cannot be read (Permission denied)"), 1) << ::testing::PrintToString(logs);
    prefs->setBoolForKey("k", true);
    EXPECT_TRUE(prefs->flush());
    fs::permissions(path() + ".unreadable", fs::perms::owner_read);
    EXPECT_NE(contentOf(path() + ".unreadable").find("jkhjkh2456j"), std::string::npos);
}

// When the unreadable file cannot be moved aside, it is left exactly as it is and the store writes
// nothing; the reason is logged once, not at every flush.
TEST_F(PreferencesTest, UnreadableFileThatCannotBeKeptAsideIsNeverOverwritten) {
    std::ofstream(path()) << "<userDefault><entry key=";
    fs::create_directories(path() + ".unreadable/full");
    for (int i = 2; i <= 9; ++i) fs::create_directories(path() + ".unreadable." + std::to_string(i) + "/full");
    Preferences* prefs = reload();
    prefs->setBoolForKey("jkhjkh2456j", false);
    EXPECT_FALSE(prefs->flush());
    EXPECT_FALSE(prefs->flush());
    EXPECT_EQ(contentOf(path()), "<userDefault><entry key=");
    EXPECT_EQ(logsWith("it is not overwritten"), 1) << ::testing::PrintToString(logs);
    EXPECT_EQ(logs.size(), 2u) << ::testing::PrintToString(logs); // the load's line and this one
}

// An empty file holds nothing to keep: it is simply written again.
TEST_F(PreferencesTest, EmptyFileIsStartedAgain) {
    std::ofstream(path()) << "";
    Preferences* prefs = reload();
    prefs->setIntegerForKey("fdsfgfdgrwetgrq", 3);
    EXPECT_TRUE(prefs->flush());
    EXPECT_FALSE(fs::exists(path() + ".unreadable"));
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

} // namespace
