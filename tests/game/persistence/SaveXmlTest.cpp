#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "PersistFixture.h"
#include "persistence/SaveXml.h"

namespace fs = std::filesystem;
using namespace tarbo::test;

namespace {

class SaveXmlTest : public PersistFixture {
protected:
    SaveXml* store() {
        SaveXml* s = SaveXml::getInstance();
        EXPECT_NE(s, nullptr);
        return s;
    }
    /// A new process: the next getInstance() starts again from the file.
    void restart() { SaveXml::destroyInstance(); }
};

TEST_F(SaveXmlTest, FirstRunCreatesAnEmptyDocument) {
    ASSERT_FALSE(fs::exists(savePath()));
    SaveXml* s = store();
    EXPECT_EQ(s->getXMLFilePath(), savePath());
    EXPECT_EQ(saveText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<me_may/>\n");
    EXPECT_TRUE(SaveXml::LoadAll().empty());
    EXPECT_TRUE(logs.empty());
}

// The format is byte-exact: declaration, root, one indented element per key in first-written order;
// a rewritten key keeps its place; keys beginning with a digit are written and read back.
TEST_F(SaveXmlTest, FileFormatIsExactAndReadsBack) {
    SaveXml* s = store();
    s->setIntegerForKey("dfsdsss654dffsdf", 350);
    s->setIntegerForKey("djcctSfsrerajtuoxssesdhf1", 1250);
    s->setIntegerForKey("3fdsfdsnumberreplaydsadasd", 2);
    s->setStringForKey("deeBoKinhtetSeeLugntsrFdf", "[\"pack_1\",\"pack_3\"]");
    s->setIntegerForKey("dfsdsss654dffsdf", 400);
    const std::string expected = saveFileText({{"dfsdsss654dffsdf", "400"},
                                               {"djcctSfsrerajtuoxssesdhf1", "1250"},
                                               {"3fdsfdsnumberreplaydsadasd", "2"},
                                               {"deeBoKinhtetSeeLugntsrFdf", "[\"pack_1\",\"pack_3\"]"}});
    EXPECT_EQ(saveText(), expected);
    EXPECT_FALSE(fs::exists(savePath() + ".tmp"));

    restart();
    s = store();
    EXPECT_EQ(s->getIntegerForKey("3fdsfdsnumberreplaydsadasd"), 2);
    EXPECT_EQ(s->getIntegerForKey("dfsdsss654dffsdf"), 400);
    auto all = SaveXml::LoadAll();
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all["3fdsfdsnumberreplaydsadasd"], "2");
    EXPECT_EQ(all["deeBoKinhtetSeeLugntsrFdf"], "[\"pack_1\",\"pack_3\"]");
    EXPECT_EQ(saveText(), expected); // reading never rewrites
}

struct Encoding {
    const char* name;
    void (*write)(SaveXml*, const char* key);
    std::string stored;
    void (*check)(SaveXml*, const char* key);
};

const Encoding kEncodings[] = {
    {"IntAsString", [](SaveXml* s, const char* k) { s->setIntegerForKey(k, 5); }, "5",
     [](SaveXml* s, const char* k) { EXPECT_EQ(s->getStringForKey(k), "5"); }},
    {"NegativeInt", [](SaveXml* s, const char* k) { s->setIntegerForKey(k, -42); }, "-42",
     [](SaveXml* s, const char* k) { EXPECT_EQ(s->getIntegerForKey(k), -42); }},
    {"BoolTrueIsNoInteger", [](SaveXml* s, const char* k) { s->setBoolForKey(k, true); }, "true",
     [](SaveXml* s, const char* k) {
         EXPECT_TRUE(s->getBoolForKey(k));
         EXPECT_EQ(s->getIntegerForKey(k, 7), 0);
     }},
    {"BoolFalse", [](SaveXml* s, const char* k) { s->setBoolForKey(k, false); }, "false",
     [](SaveXml* s, const char* k) { EXPECT_FALSE(s->getBoolForKey(k, true)); }},
    {"OnlyExactTrueIsTrue", [](SaveXml* s, const char* k) { s->setStringForKey(k, "True"); }, "True",
     [](SaveXml* s, const char* k) { EXPECT_FALSE(s->getBoolForKey(k, true)); }},
    {"FloatSixDecimals", [](SaveXml* s, const char* k) { s->setFloatForKey(k, 0.5f); }, "0.500000",
     [](SaveXml* s, const char* k) { EXPECT_FLOAT_EQ(s->getFloatForKey(k), 0.5f); }},
    {"DoubleSixDecimals", [](SaveXml* s, const char* k) { s->setDoubleForKey(k, 1.5); }, "1.500000",
     [](SaveXml* s, const char* k) { EXPECT_DOUBLE_EQ(s->getDoubleForKey(k), 1.5); }},
    {"LeadingInteger", [](SaveXml* s, const char* k) { s->setStringForKey(k, "12abc"); }, "12abc",
     [](SaveXml* s, const char* k) { EXPECT_EQ(s->getIntegerForKey(k, 9), 12); }},
    {"MarkupEscaped", [](SaveXml* s, const char* k) { s->setStringForKey(k, " a<b & c> "); }, " a&lt;b &amp; c&gt; ",
     [](SaveXml* s, const char* k) { EXPECT_EQ(s->getStringForKey(k), " a<b & c> "); }},
};

class SaveXmlEncoding : public SaveXmlTest, public ::testing::WithParamInterface<Encoding> {};

TEST_P(SaveXmlEncoding, WritesTheTextForm) {
    SaveXml* s = store();
    GetParam().write(s, "k");
    EXPECT_EQ(saveText(), saveFileText({{"k", GetParam().stored}}));
    GetParam().check(s, "k");
    // A key that begins with a digit behaves the same.
    GetParam().write(s, "7k");
    GetParam().check(s, "7k");
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveXmlEncoding, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveXmlTest, MissingKeysAndNullKeysGiveDefaults) {
    SaveXml* s = store();
    EXPECT_EQ(s->getIntegerForKey("absent", 7), 7);
    EXPECT_EQ(s->getStringForKey("absent", "d"), "d");
    EXPECT_TRUE(s->getBoolForKey(nullptr, true));
    s->setIntegerForKey(nullptr, 3);
    s->deleteValueForKey(nullptr);
    EXPECT_EQ(saveText(), saveFileText({}));
}

TEST_F(SaveXmlTest, DeleteRemovesOnlyThatKey) {
    SaveXml* s = store();
    s->setIntegerForKey("a", 1);
    s->setIntegerForKey("b", 2);
    const std::string before = saveText();
    s->deleteValueForKey("absent");
    EXPECT_EQ(saveText(), before);
    s->deleteValueForKey("a");
    EXPECT_EQ(saveText(), saveFileText({{"b", "2"}}));
    EXPECT_EQ(s->getIntegerForKey("a", -1), -1);
}

// A hand-edited file: the getters see the first of two same-named elements, LoadAll the last; an
// element without text gives the getters' defaults and an empty value in LoadAll.
TEST_F(SaveXmlTest, HandEditedFileWithDuplicates) {
    writeBytes(savePath(), readBytes(fixture("com_me_may_hand_edited.xml")));
    SaveXml* s = store();
    EXPECT_EQ(s->getIntegerForKey("dfsdsss654dffsdf"), 120);
    EXPECT_EQ(s->getIntegerForKey("ddLmepldhjloegeevettfdsLf", 5), 5);
    EXPECT_EQ(s->getIntegerForKey("3fdsfdsnumberreplaydsadasd"), 4);
    auto all = SaveXml::LoadAll();
    EXPECT_EQ(all["dfsdsss654dffsdf"], "999");
    EXPECT_EQ(all["dsnfsdgapIdexsssfetMdf"], "2");
    ASSERT_TRUE(all.count("ddLmepldhjloegeevettfdsLf"));
    EXPECT_EQ(all["ddLmepldhjloegeevettfdsLf"], "");

    // Writing the duplicated key changes the first element only; the empty element gets its text.
    s->setIntegerForKey("dfsdsss654dffsdf", 130);
    s->setIntegerForKey("ddLmepldhjloegeevettfdsLf", 3);
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "130"},
                                        {"dsnfsdgapIdexsssfetMdf", "2"},
                                        {"dfsdsss654dffsdf", "999"},
                                        {"ddLmepldhjloegeevettfdsLf", "3"},
                                        {"3fdsfdsnumberreplaydsadasd", "4"}}));
}

TEST_F(SaveXmlTest, ValueReplacesNestedContentOfAnEntry) {
    writeBytes(savePath(), "<me_may><k><x/>old</k><c><![CDATA[v]]></c></me_may>");
    SaveXml* s = store();
    s->setStringForKey("k", "new");
    s->setStringForKey("c", "]]>");
    EXPECT_EQ(saveText(), "<me_may>\n    <k>new</k>\n    <c>]]&gt;</c>\n</me_may>\n");
    EXPECT_EQ(s->getStringForKey("c"), "]]>");
}

TEST_F(SaveXmlTest, KeysThatCannotBeNamesAreNotWritten) {
    SaveXml* s = store();
    s->setIntegerForKey("a", 1);
    const std::string before = saveText();
    for (const char* bad : {"", "a b", "<x>", "-lead", "a/b"}) s->setIntegerForKey(bad, 2);
    EXPECT_EQ(saveText(), before);
    EXPECT_EQ(logsWith("cannot be an element name"), 5);
}

struct Damage {
    const char* name;
    std::string bytes;
};

class SaveXmlDamaged : public SaveXmlTest, public ::testing::WithParamInterface<Damage> {};

// A damaged file reads as defaults, is reported once, and is kept beside the new file before the
// first write replaces it, so the player's earlier progress can still be recovered.
TEST_P(SaveXmlDamaged, IsKeptBeforeItIsReplaced) {
    writeBytes(savePath(), GetParam().bytes);
    SaveXml* s = store();
    EXPECT_EQ(s->getIntegerForKey("dfsdsss654dffsdf", -1), -1);
    EXPECT_EQ(s->getStringForKey("djcctSfsrerajtuoxssesdhf1", "d"), "d");
    EXPECT_TRUE(SaveXml::LoadAll().empty());
    EXPECT_EQ(logsWith("is unreadable"), 1) << ::testing::PrintToString(logs);
    EXPECT_EQ(saveText(), GetParam().bytes); // reads never touch the file

    s->setIntegerForKey("dfsdsss654dffsdf", 10);
    EXPECT_EQ(readBytes(savePath() + ".unreadable"), GetParam().bytes);
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "10"}}));
    EXPECT_EQ(logsWith("kept it as " + savePath() + ".unreadable"), 1);

    // A second damage later keeps its own copy; the first one stays.
    writeBytes(savePath(), GetParam().bytes);
    s->setIntegerForKey("dfsdsss654dffsdf", 20);
    EXPECT_EQ(readBytes(savePath() + ".unreadable"), GetParam().bytes);
    EXPECT_EQ(readBytes(savePath() + ".unreadable.2"), GetParam().bytes);
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "20"}}));
}

const std::string kGood = saveFileText({{"dfsdsss654dffsdf", "350"}, {"djcctSfsrerajtuoxssesdhf1", "1250"}});

INSTANTIATE_TEST_SUITE_P(Cases, SaveXmlDamaged,
                         ::testing::Values(Damage{"Truncated", kGood.substr(0, kGood.size() - 20)},
                                           Damage{"BinaryGarbage",
                                                  std::string("\x89PNG\r\n\x1a\n\x00\x00\xff\xfe<me", 15)},
                                           Damage{"OnlyTheDeclaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"},
                                           Damage{"MismatchedTags", "<me_may><3x>1</3y></me_may>"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnreadableSave {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* why; // part of the line at load
};

class SaveXmlUnreadable : public SaveXmlTest, public ::testing::WithParamInterface<UnreadableSave> {};

// A save file that exists but cannot be read as one reads as defaults with one line, and is moved
// aside whole (whatever it is) before the first write starts a new file.
TEST_P(SaveXmlUnreadable, IsMovedAsideBeforeTheFirstWrite) {
    GetParam().make(savePath());
    struct stat before;
    ASSERT_EQ(::lstat(savePath().c_str(), &before), 0);
    SaveXml* s = store();
    EXPECT_EQ(s->getIntegerForKey("dfsdsss654dffsdf", -1), -1);
    EXPECT_TRUE(SaveXml::LoadAll().empty());
    ASSERT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
    EXPECT_NE(logs[0].find(savePath() + " is unreadable (" + GetParam().why), std::string::npos) << logs[0];

    s->setIntegerForKey("dfsdsss654dffsdf", 10);
    EXPECT_TRUE(s->lastWriteSucceeded());
    struct stat kept;
    ASSERT_EQ(::lstat((savePath() + ".unreadable").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & S_IFMT, before.st_mode & S_IFMT);
    EXPECT_EQ(kept.st_ino, before.st_ino) << "the very file, moved, not a copy";
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "10"}}));
    EXPECT_EQ(logsWith("kept it as " + savePath() + ".unreadable"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveXmlUnreadable,
    ::testing::Values(UnreadableSave{"Folder",
                                     [](const std::string& p) {
                                         fs::create_directories(p);
                                         writeBytes(p + "/note", "inside");
                                     },
                                     "a folder, not a regular file"},
                      UnreadableSave{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                                     "a FIFO, not a regular file"},
                      UnreadableSave{"TooLarge",
                                     [](const std::string& p) {
                                         writeBytes(p, kGood);
                                         fs::resize_file(p, engine::Files::MAX_FILE_BYTES + 1);
                                     },
                                     "larger than"}),
    [](const auto& info) { return std::string(info.param.name); });

// As root every file is readable; elsewhere a file without read permission is the common case.
TEST_F(SaveXmlTest, FileWithoutReadPermissionIsMovedAside) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    writeBytes(savePath(), kGood);
    fs::permissions(savePath(), fs::perms::none);
    SaveXml* s = store();
    EXPECT_EQ(s->getIntegerForKey("dfsdsss654dffsdf", -1), -1);
    s->setIntegerForKey("dfsdsss654dffsdf", 10);
    fs::permissions(savePath() + ".unreadable", fs::perms::owner_read);
    EXPECT_EQ(readBytes(savePath() + ".unreadable"), kGood);
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "10"}}));
}

// When no name is free to keep it under, the unreadable file stays exactly as it is and nothing is
// written: the player's progress may still be in it.
TEST_F(SaveXmlTest, UnreadableFileThatCannotBeKeptIsNeverOverwritten) {
    fs::create_directories(savePath() + "/progress");
    fs::create_directories(savePath() + ".unreadable/full");
    for (int i = 2; i <= 9; ++i) fs::create_directories(savePath() + ".unreadable." + std::to_string(i) + "/full");
    SaveXml* s = store();
    s->setIntegerForKey("dfsdsss654dffsdf", 10);
    EXPECT_FALSE(s->lastWriteSucceeded());
    EXPECT_TRUE(fs::is_directory(savePath() + "/progress"));
    EXPECT_EQ(logsWith("could not be kept aside"), 1) << ::testing::PrintToString(logs);
}

// A link planted under the temporary name is never written through: the write fails, its target
// keeps its bytes, and the save file keeps its old content.
TEST_F(SaveXmlTest, LinkPlantedAsTheTemporaryIsNotWrittenThrough) {
    SaveXml* s = store();
    s->setIntegerForKey("dfsdsss654dffsdf", 350);
    const std::string before = saveText();
    const std::string victim = writable().file("victim.txt");
    writeBytes(victim, "someone else's file");
    fs::create_symlink(victim, savePath() + ".tmp");
    s->setIntegerForKey("dfsdsss654dffsdf", 999);
    EXPECT_FALSE(s->lastWriteSucceeded());
    EXPECT_EQ(readBytes(victim), "someone else's file");
    EXPECT_EQ(saveText(), before);
    EXPECT_EQ(logsWith("is a link; not written through it"), 1) << ::testing::PrintToString(logs);
}

// An empty file (nothing to recover) is simply started again.
TEST_F(SaveXmlTest, EmptyFileStartsANewDocument) {
    writeBytes(savePath(), "");
    SaveXml* s = store();
    EXPECT_EQ(s->getIntegerForKey("k", 4), 4);
    s->setIntegerForKey("k", 1);
    EXPECT_EQ(saveText(), saveFileText({{"k", "1"}}));
    EXPECT_FALSE(fs::exists(savePath() + ".unreadable"));
}

// The file on disk is always the old or the new complete document: a write that cannot finish leaves
// the old file as it was.
TEST_F(SaveXmlTest, FailedWriteLeavesTheOldFile) {
    SaveXml* s = store();
    s->setIntegerForKey("dfsdsss654dffsdf", 350);
    const std::string before = saveText();
    fs::create_directory(savePath() + ".tmp"); // the temporary file cannot be made
    s->setIntegerForKey("dfsdsss654dffsdf", 999);
    s->setIntegerForKey("new", 1);
    EXPECT_EQ(saveText(), before);
    fs::remove(savePath() + ".tmp");
    s->setIntegerForKey("dfsdsss654dffsdf", 999);
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "999"}}));
}

TEST_F(SaveXmlTest, NoInstanceWhileTheFileCannotBeCreated) {
    const std::string blocker = writable().file("blocker");
    writeBytes(blocker, "a file, not a folder");
    engine::Files::getInstance()->setWritablePath(blocker + "/saves");
    EXPECT_EQ(SaveXml::getInstance(), nullptr);
    EXPECT_EQ(SaveXml::getInstance(), nullptr); // tries again, still nothing

    restart();
    engine::Files::getInstance()->setWritablePath(writable().path());
    EXPECT_NE(SaveXml::getInstance(), nullptr);
    EXPECT_TRUE(fs::exists(savePath()));
}

// The virtual operations are the store's seam: a delegate replaces the instance.
TEST_F(SaveXmlTest, DelegateReplacesTheInstance) {
    struct Counting : SaveXml {
        int* writes;
        explicit Counting(int* w) : writes(w) {}
        void setStringForKey(const char* key, const std::string& value) override {
            ++*writes;
            SaveXml::setStringForKey(key, value);
        }
    };
    int writes = 0;
    store();
    auto* delegate = new Counting(&writes);
    SaveXml::setDelegate(delegate);
    EXPECT_EQ(SaveXml::getInstance(), delegate);
    SaveXml::getInstance()->setStringForKey("k", "v");
    EXPECT_EQ(writes, 1);
    SaveXml::setDelegate(delegate); // the same object again is kept, not deleted
    EXPECT_EQ(SaveXml::getInstance()->getStringForKey("k"), "v");
}

} // namespace
