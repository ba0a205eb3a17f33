#include <gtest/gtest.h>

#include <filesystem>

#include "PersistFixture.h"
#include "assets/DataSkin.h"
#include "persistence/SaveXml.h"
#include "persistence/UserData.h"

using namespace tarbo::test;
namespace fs = std::filesystem;

namespace {

// Counts the keys that reach the file.
struct CountingSaveXml : SaveXml {
    std::vector<std::string> written;
    void setStringForKey(const char* key, const std::string& value) override {
        written.push_back(key);
        SaveXml::setStringForKey(key, value);
    }
};

class UserDataTest : public PersistFixture {
protected:
    void SetUp() override {
        PersistFixture::SetUp();
        myData::DataSkin::share()->load(fixture("skin_data.xml"));
        user = UserData::share();
        user->Load();
    }
    void TearDown() override {
        myData::DataSkin::share()->clear();
        PersistFixture::TearDown();
    }
    /// The keys save() writes, in order.
    std::vector<std::string> saveAndCount() {
        SaveXml::getInstance();
        auto* counting = new CountingSaveXml();
        SaveXml::setDelegate(counting);
        user->save();
        return counting->written;
    }
    /// A new process on the same save file.
    void restart() {
        SaveXml::destroyInstance();
        user->Load();
    }

    UserData* user = nullptr;
};

TEST_F(UserDataTest, FirstRunDefaults) {
    EXPECT_EQ(saveText(), saveFileText({})); // Load made the file
    EXPECT_EQ(user->getCoin(), 0);
    EXPECT_EQ(user->getMapIndex(), 1);
    EXPECT_EQ(user->getSKinSelected(), "");
    EXPECT_TRUE(user->getSKinBought().empty());
    EXPECT_EQ(user->getScore(3), 0);
    EXPECT_EQ(user->getNumberStar(7), "[disable, disable, disable]");
    EXPECT_EQ(user->getNumberReplay(7), 0);
    EXPECT_EQ(user->getLevelMapComplete(), 0);
    EXPECT_FALSE(user->getLoadTut());
    EXPECT_EQ(user->getTotalScore(), 0);
    EXPECT_EQ(user->getTotalStar(), 0);
    // The free pack of the skin table is owned without being stored; "pack_10" sorts first.
    EXPECT_TRUE(user->isBoughtSkin("pack_10"));
    EXPECT_FALSE(user->isBoughtSkin("pack_2"));
}

// Every key name is part of the save format; after a save the file holds them in key order (one
// write per key, each appended as it is first written).
TEST_F(UserDataTest, KeysAndFileAfterSave) {
    user->setCoin(350);
    user->setMapIndex(2);
    user->setSKinSelected("pack_3");
    user->setSKinBought("pack_3");
    user->setScore(12, 900);
    user->setNumberStar(12, "[\"enable\",\"disable\",\"enable\"]");
    user->setNumberReplay(12, 3);
    user->setLevelMapComplete(12);
    user->setLoadTut(true);
    user->save();
    EXPECT_EQ(saveText(), saveFileText({
                              {"12fdsfdsnumberreplaydsadasd", "3"},
                              {"ddLmepldhjloegeevettfdsLf", "12"},
                              {"deeBoKinhtetSeeLugntsrFdf", "[\"pack_3\"]"},
                              {"dfsdsss654dffsdf", "350"},
                              {"djcaTxsgoetttufssdLdhf", "yes"},
                              {"djcctSfsrerajtuoxssesdhf12", "900"},
                              {"djcxsetNvkerrajtufssdhf12", "[\"enable\",\"disable\",\"enable\"]"},
                              {"dsnSelfsgetSKctedMinedf", "pack_3"},
                              {"dsnfsdgapIdexsssfetMdf", "2"},
                          }));

    restart();
    EXPECT_EQ(user->getCoin(), 350);
    EXPECT_EQ(user->getMapIndex(), 2);
    EXPECT_EQ(user->getSKinSelected(), "pack_3");
    EXPECT_EQ(user->getSKinBought(), std::vector<std::string>{"pack_3"});
    EXPECT_EQ(user->getScore(12), 900);
    EXPECT_EQ(user->getNumberReplay(12), 3);
    EXPECT_EQ(user->getLevelMapComplete(), 12);
    EXPECT_TRUE(user->getLoadTut());
}

TEST_F(UserDataTest, SaveWritesOnlyChangedKeys) {
    user->setCoin(50);
    EXPECT_EQ(saveAndCount(), std::vector<std::string>{"dfsdsss654dffsdf"});
    EXPECT_TRUE(saveAndCount().empty());
    user->setCoin(50);
    user->setScore(1, 100);
    EXPECT_EQ(saveAndCount(), std::vector<std::string>{"djcctSfsrerajtuoxssesdhf1"});
}

// A value set back to the empty text is never written: the file keeps the earlier value.
TEST_F(UserDataTest, EmptyValueIsNotWritten) {
    user->setSKinSelected("pack_1");
    user->save();
    user->setSKinSelected("");
    EXPECT_TRUE(saveAndCount().empty());
    EXPECT_EQ(user->getSKinSelected(), "");
    restart();
    EXPECT_EQ(user->getSKinSelected(), "pack_1");
}

TEST_F(UserDataTest, ResetAndClear) {
    user->setCoin(10);
    user->save();
    user->setCoin(99);
    user->setScore(1, 5);
    user->reset();
    EXPECT_EQ(user->getCoin(), 10);
    EXPECT_EQ(user->getScore(1), 0);

    writeBytes(savePath(), saveFileText({{"dfsdsss654dffsdf", "10"}, {"other", "x"}}));
    user->clear();
    EXPECT_EQ(user->getCoin(), 0);
    EXPECT_TRUE(UserData::dataSave.empty());
    // Only the store's own keys are deleted from the file.
    EXPECT_EQ(saveText(), saveFileText({{"other", "x"}}));
}

TEST_F(UserDataTest, LoadSkipsEmptyValuesAndReadsDigitKeys) {
    writeBytes(savePath(), readBytes(fixture("com_me_may_hand_edited.xml")));
    restart();
    EXPECT_EQ(user->getCoin(), 999); // the file's last duplicate
    EXPECT_EQ(user->getMapIndex(), 2);
    EXPECT_EQ(user->getNumberReplay(3), 4);
    EXPECT_EQ(UserData::data.count("ddLmepldhjloegeevettfdsLf"), 0u);
    EXPECT_EQ(user->getLevelMapComplete(), 0);
}

struct TypedCase {
    const char* name;
    std::string stored;
    int asInt;
    bool asBool;
};

class UserDataTyped : public UserDataTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(UserDataTyped, ConvertsStoredText) {
    user->write_string("k", GetParam().stored);
    EXPECT_EQ(user->get<int>("k", 77), GetParam().asInt);
    EXPECT_EQ(user->get<bool>("k", true), GetParam().asBool);
    EXPECT_EQ(user->get<std::string>("k", "d"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserDataTyped,
                         ::testing::Values(TypedCase{"Empty", "", 0, false}, TypedCase{"Number", "12", 12, false},
                                           TypedCase{"LeadingDigits", "7coins", 7, false},
                                           TypedCase{"Letters", "abc", 0, false}, TypedCase{"Yes", "yes", 0, true},
                                           TypedCase{"CapitalTrue", "True", 0, true},
                                           TypedCase{"CapitalYES", "YES", 0, false},
                                           TypedCase{"Negative", "-3", -3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserDataTest, DefaultsGoThroughTheirTextForm) {
    EXPECT_EQ(user->get<int>("absent", 5), 5);
    EXPECT_TRUE(user->get<bool>("absent", true));
    EXPECT_EQ(user->get_string("absent", "raw"), "raw");
}

TEST_F(UserDataTest, OwnedSkins) {
    user->setSKinBought("pack_3");
    user->setSKinBought("pack_1");
    user->setSKinBought("pack_3");
    EXPECT_EQ(user->get_string("deeBoKinhtetSeeLugntsrFdf", ""), "[\"pack_3\",\"pack_1\"]");
    EXPECT_EQ(user->getSKinBought(), (std::vector<std::string>{"pack_3", "pack_1"}));
    EXPECT_TRUE(user->isBoughtSkin("pack_1"));
    EXPECT_TRUE(user->isBoughtSkin("pack_10")); // the default pack
    EXPECT_FALSE(user->isBoughtSkin("pack_2"));

    // An odd id stays readable JSON instead of losing the whole list.
    user->setSKinBought("a\"b");
    EXPECT_EQ(user->getSKinBought(), (std::vector<std::string>{"pack_3", "pack_1", "a\"b"}));

    for (const char* broken : {"not json", "{\"a\":1}", "[1,2]", "[\"x\""}) {
        user->write_string("deeBoKinhtetSeeLugntsrFdf", broken);
        EXPECT_EQ(user->getSKinBought().size(), 0u) << broken;
    }
}

TEST_F(UserDataTest, TotalsCountCompletedLevelsOnly) {
    user->setNumberStar(1, "[\"enable\",\"disable\",\"enable\"]");
    user->setNumberStar(2, "[\"enable\",\"enable\",\"enable\"]");
    user->setNumberStar(3, "[\"enable\",\"enable\",\"enable\"]"); // beyond the completed levels
    user->setScore(1, 100);
    user->setScore(2, 250);
    user->setScore(3, 1000);
    user->write_string("djcctSfsrerajtuoxssesdhf02", "5000"); // not the key of any level
    user->setLevelMapComplete(2);
    EXPECT_EQ(user->getTotalStar(), 5);
    EXPECT_EQ(user->getTotalScore(), 350);
    user->setLevelMapComplete(0);
    EXPECT_EQ(user->getTotalStar(), 0);
    EXPECT_EQ(user->getTotalScore(), 0);

    // A hand-edited level count or scores neither stall the game nor overflow.
    user->setLevelMapComplete(2147483647);
    user->setScore(5, 2147483647);
    EXPECT_EQ(user->getTotalScore(), 2147483647);
    EXPECT_EQ(user->getTotalStar(), 8);
}

// Without a save file to write to, changes stay pending and reach the file at the next save that can.
TEST_F(UserDataTest, SaveWithoutAFileKeepsChangesPending) {
    const std::string blocker = writable().file("blocker");
    writeBytes(blocker, "a file, not a folder");
    engine::Files::getInstance()->setWritablePath(blocker + "/saves");
    restart();
    user->setCoin(70);
    user->save();
    EXPECT_EQ(logsWith("progress is kept in memory"), 1);
    EXPECT_EQ(user->getCoin(), 70);

    engine::Files::getInstance()->setWritablePath(writable().path());
    SaveXml::destroyInstance();
    user->save();
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "70"}}));
}

// A write that fails (here: a link planted under the temporary name, which is refused) leaves its keys
// pending: a later save() with nothing new writes them.
TEST_F(UserDataTest, FailedWriteStaysPendingForTheNextSave) {
    user->setCoin(10);
    user->save();
    const std::string victim = writable().file("victim.txt");
    writeBytes(victim, "victim");
    fs::create_symlink(victim, savePath() + ".tmp");
    user->setCoin(70);
    user->setLevelMapComplete(2);
    user->save();
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "10"}}));
    EXPECT_EQ(readBytes(victim), "victim");
    EXPECT_EQ(logsWith("progress: the save file " + savePath() + " could not be written"), 1)
        << ::testing::PrintToString(logs);
    EXPECT_EQ(logsWith("files: cannot write"), 1) << "the first failure ends the round";
    EXPECT_EQ(user->getCoin(), 70);

    fs::remove(savePath() + ".tmp");
    EXPECT_EQ(saveAndCount(), (std::vector<std::string>{"ddLmepldhjloegeevettfdsLf", "dfsdsss654dffsdf"}));
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "70"}, {"ddLmepldhjloegeevettfdsLf", "2"}}));
    EXPECT_TRUE(saveAndCount().empty()) << "written once, no longer pending";
}

// A save file that is a folder gives one clear line at load; the first save moves it aside whole and
// writes the progress beside it.
TEST_F(UserDataTest, SaveFileThatIsAFolderIsReportedAndKept) {
    fs::remove(savePath());
    fs::create_directories(savePath());
    writeBytes(savePath() + "/what-the-player-put-here", "x");
    logs.clear();
    restart();
    EXPECT_EQ(user->getCoin(), 0);
    EXPECT_EQ(logsWith(savePath() + " is unreadable (a folder, not a regular file)"), 1)
        << ::testing::PrintToString(logs);
    user->setCoin(5);
    user->save();
    EXPECT_EQ(readBytes(savePath() + ".unreadable/what-the-player-put-here"), "x");
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "5"}}));
}

// The player's progress survives a damaged file: the store starts from defaults, and the first save
// keeps the damaged bytes beside the new file before replacing it.
TEST_F(UserDataTest, DamagedFileIsKeptAndPlayGoesOn) {
    user->setCoin(350);
    user->setLevelMapComplete(4);
    user->save();
    const std::string good = saveText();
    const std::string truncated = good.substr(0, good.size() / 2);
    writeBytes(savePath(), truncated);

    restart();
    EXPECT_EQ(user->getCoin(), 0);
    EXPECT_EQ(logsWith("is unreadable"), 1);
    user->setCoin(5);
    user->save();
    EXPECT_EQ(readBytes(savePath() + ".unreadable"), truncated);
    EXPECT_EQ(saveText(), saveFileText({{"dfsdsss654dffsdf", "5"}}));
}

} // namespace
