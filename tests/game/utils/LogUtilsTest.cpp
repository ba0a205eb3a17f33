#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "utils/LogUtils.h"

namespace {

TEST(LogOnce, EachDistinctMessageOnce) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) log_once("log-once test: missing %s %d", "frame", 1);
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

} // namespace
