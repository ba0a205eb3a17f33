#pragma once
// The engine's log: one line per call, to standard error unless a sink is installed.

#include <functional>
#include <string>

namespace engine {

/// printf-style; the line break is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes one already formatted line.
void logLine(const std::string& line);
/// Replaces where lines go (tests capture them); an empty function restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace engine
