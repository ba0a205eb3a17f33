/*
 * Formats log lines and hands them to the Java side while the shared switch g_enabled is on. d()
 * and e() turn their arguments into text with format() and pass it to send(), which packs type and
 * text into a map. Both format() and send() cut long text through the same UTF-8 trimming.
 */
#include "services/Orvlog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Config.h"
#include "core/Resets.h"
#include "core/Value.h"
#include "services/NDKHelper.h"

namespace {
bool g_enabled = Config::SHOW_LOG;
[[maybe_unused]] const bool g_enabledListed =
    (engine::Resets::add(engine::ResetStage::Services, "game.log-switch", [] { g_enabled = Config::SHOW_LOG; }), true);

// A cut can fall inside a multi-byte character; the broken tail is dropped, not sent as garbage.
void trimPartialUtf8(std::string& text) {
    size_t end = text.size();
    size_t lead = end;
    int back = 0;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, which tells how long the
    // character should be. Text ending in E2 82 gives back = 1 and need = 3; 1 + 1 < 3, so both
    // bytes go.
    while (lead > 0 && back < 4 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
        --lead;
        ++back;
    }
    if (lead == 0) return;
    unsigned char c = static_cast<unsigned char>(text[lead - 1]);
    size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (need > 1 && size_t(back) + 1 < need) text.resize(lead - 1);
}

// printf into a buffer of MAX_LENGTH + 1 bytes: longer output is cut to MAX_LENGTH.
std::string format(const char* fmt, va_list args) {
    std::string buffer(Orvlog::MAX_LENGTH + 1, '\0');
    // vsnprintf returns the length the full text needs, not what it wrote, so n above MAX_LENGTH
    // means a cut.
    int n = std::vsnprintf(buffer.data(), buffer.size(), fmt ? fmt : "", args);
    if (n < 0) return "";
    buffer.resize(std::min<size_t>(size_t(n), Orvlog::MAX_LENGTH));
    if (size_t(n) > Orvlog::MAX_LENGTH) trimPartialUtf8(buffer);
    return buffer;
}
} // namespace

bool Orvlog::isEnabled() { return g_enabled; }
void Orvlog::setEnabled(bool enabled) { g_enabled = enabled; }

void Orvlog::send(const char* logType, std::string message) {
    if (!g_enabled) return;
    // Text from d() and e() already fits; this cut serves direct callers.
    if (message.size() > MAX_LENGTH) {
        message.resize(MAX_LENGTH);
        trimPartialUtf8(message);
    }
    engine::ValueMap params;
    params["logType"] = engine::Value(logType ? logType : "d");
    params["logMessage"] = engine::Value(std::move(message));
    sendMessageWithParams("myLog", engine::Value(std::move(params)));
}

void Orvlog::d(const char* fmt, ...) {
    // Checked before formatting, so a switched-off log skips that work.
    if (!g_enabled) return;
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    send("d", std::move(text));
}

void Orvlog::e(const char* fmt, ...) {
    if (!g_enabled) return;
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    send("e", std::move(text));
}
