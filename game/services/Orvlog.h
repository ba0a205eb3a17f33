#pragma once
// Log lines forwarded to the Java side as "myLog" requests.

#include <string>

class Orvlog {
public:
    /// The longest line forwarded, in bytes; longer ones are cut.
    static constexpr size_t MAX_LENGTH = 16384;

    /// Formats a debug line (printf rules) and sends it as {"logType": "d", "logMessage": text}.
    static void d(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// Formats an error line and sends it as {"logType": "e", "logMessage": text}.
    static void e(const char* format, ...) __attribute__((format(printf, 1, 2)));

    /// Whether lines are forwarded; starts as Config::SHOW_LOG (tests switch it).
    static bool isEnabled();
    static void setEnabled(bool enabled);
    /// Sends an already formatted line of the given type ("d" or "e"), cut to MAX_LENGTH.
    static void send(const char* logType, std::string message);
};
