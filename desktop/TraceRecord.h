#pragma once
// One line of a play trace: a JSON object whose first member names its kind ("frame", "level", …),
// with members added in order. Numbers are written with a fixed number of decimals, so that a run
// gives the same text every time.

#include <string>
#include <vector>

namespace desktop {

class TraceRecord {
public:
    /// A record of `kind` (written as its "kind" member).
    explicit TraceRecord(const std::string& kind);

    TraceRecord& add(const std::string& key, int value);
    TraceRecord& add(const std::string& key, size_t value);
    /// Three decimals.
    TraceRecord& add(const std::string& key, float value);
    TraceRecord& add(const std::string& key, bool value);
    TraceRecord& add(const std::string& key, const std::string& value);
    TraceRecord& add(const std::string& key, const char* value) { return add(key, std::string(value)); }
    TraceRecord& add(const std::string& key, const std::vector<std::string>& values);

    /// The JSON object, without a line break.
    std::string text() const { return _text + "}"; }

    /// `value` as a JSON string literal (quotes, backslashes and control characters escaped).
    static std::string quote(const std::string& value);

private:
    TraceRecord& raw(const std::string& key, const std::string& json);
    std::string _text;
};

} // namespace desktop
