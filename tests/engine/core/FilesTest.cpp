// Files as an attacker with write access to a data folder or the save folder would try them: devices,
// FIFOs, huge files and planted links are refused, never read for ever, blocked on or written through.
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
using tarbo::test::TempDir;

namespace {

// Reads with a plain ifstream and not through Files, so a check never rests on the code it checks.
// A missing file gives the same empty string as an empty one.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The unnamed stream closes at the end of the statement, so the text has reached the file before
// the next step looks at it. What the file held before is cut off, and a link at `path` is
// followed.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

/// Captured log lines, and a watchdog: a read that blocks on a FIFO ends the test program after a
/// few seconds instead of hanging the suite.
class FilesTest : public ::testing::Test {
public:
    /// A FIFO named `name` in the test's folder; its path.
    std::string fifo(const std::string& name) const {
        // Public, unlike `dir`, because the case tables call it from lambdas outside the class.
        // mkfifo fails if the name is already taken, so each name can be used once in a test.
        std::string path = dir.file(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        return path;
    }

protected:
    void SetUp() override {
        // The sink holds `this`, so TearDown must take it away before the fixture dies; a line
        // logged later would otherwise be pushed into a destroyed vector.
        setLogSink([this](const std::string& line) { logs.push_back(line); });
        // SIGALRM's default action ends the process. Each test sets its own 20 seconds, and
        // TearDown's alarm(0) cancels what is left so the next test doesn't inherit it.
        alarm(20);
    }
    void TearDown() override {
        alarm(0);
        setLogSink({});
    }
    int logsWith(const std::string& part) const {
        int n = 0;
        // The comparison adds 0 or 1 per line, so a line that holds `part` twice still counts
        // once.
        for (const auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }
    TempDir dir;
    std::vector<std::string> logs;
};

// ---- reading --------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    // The folder comes as an argument of its own because `dir` is protected in FilesTest and a
    // lambda in the table couldn't reach it through the fixture.
    std::function<std::string(FilesTest&, const TempDir&)> make; // the path to read
    Files::ReadStatus status;
    const char* content; // when OK
    const char* why;     // part of the reason when not OK
};

class CheckedRead : public FilesTest, public ::testing::WithParamInterface<ReadCase> {};

// The OneByteOverTheLimit row spells this number out in its expected reason, "larger than 1000
// bytes", so the two change together.
constexpr size_t kSmallLimit = 1000;

TEST_P(CheckedRead, OpensRegularFilesOnlyWithinTheLimit) {
    const ReadCase& k = GetParam();
    std::string path = k.make(*this, dir);
    // Starts filled on purpose: a refused read has to clear it, and an empty file has to replace
    // it with nothing. Starting empty, neither would be noticed.
    std::string out = "left over";
    std::string why;
    EXPECT_EQ(Files::readRegular(path, out, kSmallLimit, &why), k.status) << why;
    if (k.status == Files::ReadStatus::OK) {
        EXPECT_EQ(out, k.content);
    } else {
        EXPECT_TRUE(out.empty());
        EXPECT_NE(why.find(k.why), std::string::npos) << why;
    }
    EXPECT_TRUE(logs.empty()) << "readRegular logs nothing; its callers do";
}

const ReadCase kReads[] = {
    {"RegularFile",
     [](FilesTest&, const TempDir& d) {
         put(d.file("a.txt"), "abc");
         return d.file("a.txt");
     },
     Files::ReadStatus::OK, "abc", ""},
    {"EmptyFile",
     [](FilesTest&, const TempDir& d) {
         put(d.file("e.txt"), "");
         return d.file("e.txt");
     },
     Files::ReadStatus::OK, "", ""},
    {"Missing", [](FilesTest&, const TempDir& d) { return d.file("nothing"); }, Files::ReadStatus::MISSING, "",
     "no such file"},
    {"Folder",
     [](FilesTest&, const TempDir& d) {
         fs::create_directory(d.file("sub"));
         return d.file("sub");
     },
     Files::ReadStatus::NOT_A_FILE, "", "a folder"},
    {"Fifo", [](FilesTest& t, const TempDir&) { return t.fifo("pipe"); }, Files::ReadStatus::NOT_A_FILE, "", "a FIFO"},
    {"DeviceThatNeverEnds", [](FilesTest&, const TempDir&) { return std::string("/dev/zero"); },
     Files::ReadStatus::NOT_A_FILE, "", "a device"},
    {"LinkToADevice",
     [](FilesTest&, const TempDir& d) {
         // It is what a link leads to that decides, not the link itself: this one ends at a device
         // and is refused, while LinkToAFile below reads "real" through its link.
         fs::create_symlink("/dev/zero", d.file("zero.png"));
         return d.file("zero.png");
     },
     Files::ReadStatus::NOT_A_FILE, "", "a device"},
    {"LinkToAFile",
     [](FilesTest&, const TempDir& d) {
         put(d.file("real.txt"), "real");
         fs::create_symlink(d.file("real.txt"), d.file("link.txt"));
         return d.file("link.txt");
     },
     Files::ReadStatus::OK, "real", ""},
    {"OneByteOverTheLimit",
     [](FilesTest&, const TempDir& d) {
         put(d.file("big"), "");
         // Growing the empty file gives it a length of 1001 bytes without writing any; the limit
         // of 1000 is passed by exactly one.
         fs::resize_file(d.file("big"), kSmallLimit + 1);
         return d.file("big");
     },
     Files::ReadStatus::TOO_LARGE, "", "larger than 1000 bytes"},
};

// The row's name becomes part of the test's name, so gtest needs it to be unique in the table and
// made of plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, CheckedRead, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

// The other side of OneByteOverTheLimit: the limit is inclusive, so 1000 bytes read whole where
// 1001 are refused. It also takes the byte-vector form of readRegular and leaves out the reason.
TEST_F(FilesTest, ExactlyAtTheLimitReadsWhole) {
    put(dir.file("k.txt"), std::string(kSmallLimit, 'k'));
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Files::readRegular(dir.file("k.txt"), bytes, kSmallLimit), Files::ReadStatus::OK);
    EXPECT_EQ(bytes.size(), kSmallLimit);
}

// readText and readBytes, which every table, layout, skeleton, sheet and map reader goes through,
// refuse with one line and hand back nothing.
TEST_F(FilesTest, ReadTextAndBytesRefuseDevicesFifosAndHugeFilesInOneLine) {
    auto* files = Files::getInstance();
    std::string pipe = fifo("sound.json");
    std::string huge = dir.file("huge.json");
    put(huge, "");
    fs::resize_file(huge, Files::MAX_FILE_BYTES + 1); // sparse: costs no disk
    for (const std::string& path : {std::string("/dev/zero"), pipe, huge}) {
        // Cleared for each path, so the counts below belong to that path alone.
        logs.clear();
        EXPECT_EQ(files->readText(path), "") << path;
        EXPECT_TRUE(files->readBytes(path).empty()) << path;
        // One line comes from readText and one from readBytes. Together with the total of 2 below,
        // this shows that neither logs anything else.
        EXPECT_EQ(logsWith("files: " + path + ": not read ("), 2) << ::testing::PrintToString(logs);
        EXPECT_EQ(logs.size(), 2u) << ::testing::PrintToString(logs);
    }
    // A missing file is not news: the callers say what they looked for.
    logs.clear();
    EXPECT_EQ(files->readText(dir.file("absent")), "");
    EXPECT_TRUE(logs.empty());
}

// ---- writing --------------------------------------------------------------------------------

struct PlantedTemp {
    const char* name;
    // `temp` is the target's name with ".tmp" added, where writeText puts the new text before
    // renaming it over the target. `victim` is a file that must keep its own text whatever is
    // planted.
    std::function<void(const std::string& temp, const std::string& victim)> plant;
    bool written;       // whether the write goes through (replacing what was planted)
    const char* logged; // part of the refusal's line
};

class PlantedTemporary : public FilesTest, public ::testing::WithParamInterface<PlantedTemp> {};

TEST_P(PlantedTemporary, IsNeverWrittenThrough) {
    const PlantedTemp& k = GetParam();
    const std::string target = dir.file("com_me_may.xml");
    const std::string victim = dir.file("victim.txt");
    put(victim, "the victim's own text");
    put(target, "old save");
    // Whatever the row plants now stands exactly where writeText wants to create its temporary
    // file.
    k.plant(target + ".tmp", victim);

    EXPECT_EQ(Files::getInstance()->writeText("new save", target), k.written);
    EXPECT_EQ(contentOf(victim), "the victim's own text");
    // A refused write has to leave the old save whole, not cut short or missing: the target
    // changes only once the new text is complete.
    EXPECT_EQ(contentOf(target), k.written ? "new save" : "old save");
    if (k.written) {
        // symlink_status looks at the name itself. Plain exists() follows links and would report a
        // dangling one as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(target + ".tmp")));
        EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
    } else {
        ASSERT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
        EXPECT_NE(logs[0].find(k.logged), std::string::npos) << logs[0];
    }
}

// Links are refused whether or not their target exists, since opening a dangling one for writing
// would create a file elsewhere. A plain file left over is no obstacle: "half a sa" is replaced
// and the write succeeds without a log line.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedTemporary,
    ::testing::Values(
        PlantedTemp{"LinkToAnotherFile",
                    [](const std::string& temp, const std::string& victim) { fs::create_symlink(victim, temp); }, false,
                    "is a link; not written through it"},
        PlantedTemp{
            "LinkToAFileNotYetThere",
            [](const std::string& temp, const std::string& victim) { fs::create_symlink(victim + ".created", temp); },
            false, "is a link; not written through it"},
        PlantedTemp{"FolderInTheWay", [](const std::string& temp, const std::string&) { fs::create_directory(temp); },
                    false, "is in the way (a folder)"},
        PlantedTemp{"LeftByAnInterruptedWrite",
                    [](const std::string& temp, const std::string&) { put(temp, "half a sa"); }, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A link at the target is treated differently from one at the temporary name. The rename replaces
// the link itself and doesn't follow it, so the write succeeds, the name becomes a regular file
// and the victim keeps its text.
TEST_F(FilesTest, LinkAtTheFinalNameIsReplacedNotWrittenThrough) {
    const std::string target = dir.file("settings.xml");
    const std::string victim = dir.file("victim.txt");
    put(victim, "the victim's own text");
    fs::create_symlink(victim, target);
    ASSERT_TRUE(Files::getInstance()->writeText("<userDefault/>", target));
    EXPECT_EQ(contentOf(victim), "the victim's own text");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(contentOf(target), "<userDefault/>");
}

TEST_F(FilesTest, FailedRenameLeavesTheOldNameAndNoTemporary) {
    const std::string target = dir.file("taken");
    // A file can't be renamed onto a folder, so the write gets as far as its last step and fails
    // there. The temporary file exists by then and has to be removed again.
    fs::create_directories(target + "/inside");
    EXPECT_FALSE(Files::getInstance()->writeText("text", target));
    EXPECT_TRUE(fs::is_directory(target + "/inside"));
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    EXPECT_EQ(logsWith("rename from"), 1) << ::testing::PrintToString(logs);
}

// ---- appending ------------------------------------------------------------------------------

struct AppendCase {
    const char* name;
    std::function<void(FilesTest&, const std::string& log, const std::string& victim)> plant;
    bool appended;
    const char* why;
};

class Append : public FilesTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(Append, GoesToRegularFilesOnly) {
    const AppendCase& k = GetParam();
    // The Fifo row repeats this name as a literal, because fifo() takes a bare name and not a
    // path; change both together.
    const std::string logFile = dir.file("desktop_host_bridge.log");
    const std::string victim = dir.file("victim.txt");
    put(victim, "victim");
    k.plant(*this, logFile, victim);
    std::string why;
    EXPECT_EQ(Files::getInstance()->appendText("line\n", logFile, &why), k.appended) << why;
    EXPECT_EQ(contentOf(victim), "victim");
    if (k.appended) {
        // Compares only the last five bytes, the length of "line\n", so one check serves both
        // rows: the new file holds just those, the existing one "first\n" before them. Content
        // shorter than five bytes would make the subtraction wrap and substr throw.
        EXPECT_EQ(contentOf(logFile).substr(contentOf(logFile).size() - 5), "line\n");
    } else {
        // An empty k.why is found at position 0 of any string, so the Fifo and Folder rows check
        // the refusal and not its wording.
        EXPECT_NE(why.find(k.why), std::string::npos) << why;
    }
    EXPECT_TRUE(logs.empty()) << "with a reason asked for, nothing is logged";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Append,
    ::testing::Values(
        AppendCase{"Missing", [](FilesTest&, const std::string&, const std::string&) {}, true, ""},
        AppendCase{"Existing", [](FilesTest&, const std::string& log, const std::string&) { put(log, "first\n"); },
                   true, ""},
        AppendCase{
            "LinkToAnotherFile",
            [](FilesTest&, const std::string& log, const std::string& victim) { fs::create_symlink(victim, log); },
            false, "it is a link; not written through it"},
        AppendCase{"Fifo",
                   [](FilesTest& t, const std::string&, const std::string&) { t.fifo("desktop_host_bridge.log"); },
                   false, ""},
        AppendCase{"Folder", [](FilesTest&, const std::string& log, const std::string&) { fs::create_directory(log); },
                   false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, AppendWithoutAReasonAskedForLogsOneLine) {
    // The link dangles: "victim" is never created by the test, so the last check shows that the
    // append didn't create it through the link.
    fs::create_symlink(dir.file("victim"), dir.file("log.txt"));
    EXPECT_FALSE(Files::getInstance()->appendText("x", dir.file("log.txt")));
    EXPECT_EQ(logsWith("files: cannot append to " + dir.file("log.txt") + ": it is a link"), 1);
    EXPECT_FALSE(fs::exists(dir.file("victim")));
}

// ---- moving aside ---------------------------------------------------------------------------

TEST_F(FilesTest, MoveAsideTakesTheFirstFreeNameAndReadsNothing) {
    auto* files = Files::getInstance();
    const std::string save = dir.file("com_me_may.xml");
    put(save, "first");
    // The first name tried has no number; later ones count from 2. With ".unreadable" taken here
    // and ".unreadable.2" taken by the link below, the next move lands on ".unreadable.3".
    EXPECT_EQ(files->moveAside(save), save + ".unreadable");
    // A folder moves with what it holds; a dangling link already standing under a name counts as taken
    // and is left alone.
    fs::create_symlink(dir.file("nowhere"), save + ".unreadable.2");
    fs::create_directories(save + "/inside");
    EXPECT_EQ(files->moveAside(save), save + ".unreadable.3");
    EXPECT_EQ(contentOf(save + ".unreadable"), "first");
    EXPECT_TRUE(fs::is_directory(save + ".unreadable.3/inside"));
    EXPECT_TRUE(fs::is_symlink(save + ".unreadable.2"));
    EXPECT_FALSE(fs::exists(save));
    EXPECT_TRUE(logs.empty());
}

// Nine names are tried, ".unreadable" and ".unreadable.2" to ".unreadable.9". With all of them
// taken the result is an empty string, the reason names the last one tried, and the file stays
// where it was.
TEST_F(FilesTest, MoveAsideFailsWhenNoNameCanTakeIt) {
    const std::string save = dir.file("settings.xml");
    put(save, "settings");
    // The folders are not empty, so no rename could replace them, not even that of another folder.
    fs::create_directories(save + ".unreadable/full");
    for (int i = 2; i <= 9; ++i) fs::create_directories(save + ".unreadable." + std::to_string(i) + "/full");
    std::string why;
    EXPECT_EQ(Files::getInstance()->moveAside(save, &why), "");
    EXPECT_NE(why.find("cannot rename it to " + save + ".unreadable.9"), std::string::npos) << why;
    EXPECT_EQ(contentOf(save), "settings");
}

} // namespace
