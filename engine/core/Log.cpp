/*
 * Formats messages and sends each line to the installed sink, or to standard error without one.
 */
#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {
std::function<void(const std::string&)>& sink() {
    // A function-local static is built on first use, so logging also works while other globals are
    // initialised.
    static std::function<void(const std::string&)> s;
    return s;
}
} // namespace

void logLine(const std::string& line) {
    if (sink())
        sink()(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures, and it consumes its argument list, so it uses the copy.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        // One extra byte holds the terminator, which is left out of the line.
        std::vector<char> buf(size_t(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), size_t(n));
    }
    va_end(args);
    logLine(line);
}

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

} // namespace engine
