#pragma once
// Logging helpers: a message logged once per process, and a plain log file in the writable path.

#include <string>

/// printf-style; writes the message (at most 16381 characters) to the engine's log the first time
/// this exact message is seen in the process, and never again.
void log_once(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Appends `text` as it is (no line break added) to "log.txt" in the writable path.
void fileLog(const std::string& text);
