/*
 * Formats messages and filters out repeats before they reach the engine's log, and separately
 * appends raw text to a file.
 */
#include "utils/LogUtils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <set>

#include "core/Files.h"
#include "core/Log.h"

namespace {
constexpr size_t kMaxMessage = 16381;
}

void log_once(const char* format, ...) {
    static std::set<std::string> seen;
    char buf[kMaxMessage + 1];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the full length even when it cut the text, hence the min. Long messages
    // that differ only past the limit count as repeats.
    std::string message(buf, std::min(size_t(n), kMaxMessage));
    if (!seen.insert(message).second) return;
    engine::logLine(message);
}

void fileLog(const std::string& text) {
    std::string path = engine::Files::getInstance()->getWritablePath() + "log.txt";
    std::string why;
    // Never through a link or into a device: the log lives in the save folder.
    if (!engine::Files::getInstance()->appendText(text, path, &why))
        engine::log("fileLog: cannot write %s (%s); the line is dropped", path.c_str(), why.c_str());
}
