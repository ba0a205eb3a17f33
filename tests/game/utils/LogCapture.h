#pragma once
// Collects the engine's log lines while it lives, then puts the test programs' quiet sink back.

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Log.h"

class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        if (std::getenv("TARBO_TEST_LOG"))
            engine::setLogSink({});
        else
            engine::setLogSink([](const std::string&) {});
    }
    /// True when some line holds `part`.
    bool has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};
