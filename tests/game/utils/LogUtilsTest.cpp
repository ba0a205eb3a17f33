/*
 * Drives two logging helpers and compares what they leave behind: log_once through the lines a
 * LogCapture collects, fileLog through log.txt read back from the fixture's writable path. A test
 * that inspects engine log lines makes its LogCapture before the call, since lines are collected
 * only while it lives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "utils/LogUtils.h"

namespace {

TEST(LogOnce, EachDistinctMessageOnce) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) log_once("log-once test: missing %s %d", "frame", 1);
    // The arguments count as well as the format: 2 gives a new line, while the earlier 1 is still
    // remembered, so five calls leave two lines.
    log_once("log-once test: missing %s %d", "frame", 2);
    log_once("log-once test: missing %s %d", "frame", 1);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"log-once test: missing frame 1", "log-once test: missing frame 2"}));
}

TEST(LogOnce, LongMessagesAreCut) {
    LogCapture log;
    std::string longText(20000, 'z');
    log_once("log-once long %s", longText.c_str());
    ASSERT_EQ(log.lines.size(), 1u);
    // Uncut it would be 14 + 20000 = 20014 characters; the head is kept and the tail dropped.
    EXPECT_EQ(log.lines[0].size(), 16381u);
    EXPECT_EQ(log.lines[0].substr(0, 14), "log-once long ");
}

using FileLog = tarbo::test::EngineFixture;

TEST_F(FileLog, AppendsToLogTxtInTheWritablePath) {
    fileLog("first line\n");
    fileLog("second");
    std::ifstream in(writable().file("log.txt"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first line\nsecond");
}

// log.txt lives in the save folder: a link planted there is not written through.
TEST_F(FileLog, ALinkPlantedAsLogTxtIsNotWrittenThrough) {
    LogCapture log;
    std::ofstream(writable().file("victim.txt")) << "victim";
    std::filesystem::create_symlink(writable().file("victim.txt"), writable().file("log.txt"));
    fileLog("line");
    std::ifstream in(writable().file("victim.txt"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "victim");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("it is a link; not written through it"), std::string::npos) << log.lines[0];
}

} // namespace
