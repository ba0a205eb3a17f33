#pragma once
// Reading our JSON content files (layouts, skeletons, atlases): parsing without recursion, and
// typed member reads that fall back to a default with one log line naming the file and member.

#include <rapidjson/document.h>

#include <string>

#include "core/Color.h"
#include "core/Geometry.h"

namespace engine {

class JsonReader {
public:
    /// `file` names the document in log lines ("cos/pause.csb").
    explicit JsonReader(std::string file) : _file(std::move(file)) {}

    /// Parses `text` into `doc` (iteratively, so deep nesting cannot exhaust the stack). On failure
    /// logs "<what>: <file>: <reason> at byte N" and returns false.
    bool parse(const std::string& text, rapidjson::Document& doc, const char* what) const;

    /// Reads content file `file` (found through the search paths) into `text`; `fullPath`, when given,
    /// receives where it was found. False, with a log line "<what>: <file>: <reason>", when the file
    /// is missing, empty or unreadable.
    static bool readFile(const std::string& file, const char* what, std::string& text, std::string* fullPath = nullptr);

    /// Member `key` of `obj` (nullptr when `obj` is not an object or lacks it).
    static const rapidjson::Value* member(const rapidjson::Value& obj, const char* key);

    // Typed reads: an absent member gives `def` silently; a member of the wrong type gives `def`
    // and logs. Numbers are clamped to ±1e9 so that casts stay defined.
    float getFloat(const rapidjson::Value& obj, const char* key, float def) const;
    int getInt(const rapidjson::Value& obj, const char* key, int def) const;
    bool getBool(const rapidjson::Value& obj, const char* key, bool def) const;
    std::string getString(const rapidjson::Value& obj, const char* key, const std::string& def) const;
    /// `[x, y]`.
    Vec2 getVec2(const rapidjson::Value& obj, const char* key, const Vec2& def) const;
    /// `[w, h]`; negative sides become 0.
    Size getSize(const rapidjson::Value& obj, const char* key, const Size& def) const;
    /// A number (both axes) or `[sx, sy]`.
    Vec2 getScale(const rapidjson::Value& obj, const char* key, const Vec2& def) const;
    /// `[r, g, b]` or `[r, g, b, a]`, channels clamped to 0..255.
    Rgb getRgb(const rapidjson::Value& obj, const char* key, const Rgb& def) const;
    Rgba getRgba(const rapidjson::Value& obj, const char* key, const Rgba& def) const;

    // The same conversions for a value that is not a member (key frame values).
    bool toFloat(const rapidjson::Value& v, float& out) const;
    bool toVec2(const rapidjson::Value& v, Vec2& out) const;
    bool toScale(const rapidjson::Value& v, Vec2& out) const;
    bool toRgb(const rapidjson::Value& v, Rgb& out) const;
    bool toRgba(const rapidjson::Value& v, Rgba& out) const;

    /// Logs "<what>: <file>: <message>".
    void warn(const char* what, const std::string& message) const;
    const std::string& file() const { return _file; }

private:
    void wrongType(const char* key, const char* expected) const;
    std::string _file;
};

} // namespace engine
