/*
 * Builds one JSON object as text, piece by piece. The constructor leaves the brace open, each add
 * turns its value into JSON and hands it to raw, and text() closes a copy, so members can still be
 * added afterwards.
 */
#include "desktop/TraceRecord.h"

#include <cmath>
#include <cstdio>

namespace desktop {

TraceRecord::TraceRecord(const std::string& kind) : _text("{\"kind\":") { _text += quote(kind); }

// The comma needs no condition because "kind" always comes first. `json` goes in as it is, so it
// must already be valid JSON; a key added twice appears twice.
TraceRecord& TraceRecord::raw(const std::string& key, const std::string& json) {
    _text += ',';
    _text += quote(key);
    _text += ':';
    _text += json;
    return *this;
}

TraceRecord& TraceRecord::add(const std::string& key, int value) { return raw(key, std::to_string(value)); }

TraceRecord& TraceRecord::add(const std::string& key, size_t value) { return raw(key, std::to_string(value)); }

TraceRecord& TraceRecord::add(const std::string& key, float value) {
    if (!std::isfinite(value)) return raw(key, "null"); // JSON has no infinities
    // The largest float has 39 digits before the point, so 64 bytes are enough.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", double(value));
    // "-0.000" and "0.000" are the same number; write one of them.
    std::string text = buffer;
    // A value such as -0.0004 rounds to "-0.000".
    if (text == "-0.000") text = "0.000";
    return raw(key, text);
}

TraceRecord& TraceRecord::add(const std::string& key, bool value) { return raw(key, value ? "true" : "false"); }

TraceRecord& TraceRecord::add(const std::string& key, const std::string& value) { return raw(key, quote(value)); }

TraceRecord& TraceRecord::add(const std::string& key, const std::vector<std::string>& values) {
    std::string json = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) json += ',';
        json += quote(values[i]);
    }
    json += ']';
    return raw(key, json);
}

std::string TraceRecord::quote(const std::string& value) {
    std::string out(1, '"');
    // Read as unsigned, bytes of 0x80 and above (UTF-8 text) pass through unchanged; as negative
    // chars they would fall under the 0x20 test.
    for (unsigned char c : value) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
    return out;
}

} // namespace desktop
