/*
 * Loads JSON text through Files, parses it with RapidJSON and converts values to engine types.
 * Each typed getter looks up its member, hands the value to a matching conversion or type test,
 * and falls back to the default if that fails. The conversions log nothing and report success as a
 * bool, so the getters alone decide when a wrong type is logged. Numbers pass through clampNumber
 * before they are narrowed.
 */
#include "core/JsonReader.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>

#include "core/Files.h"
#include "core/Log.h"

namespace engine {

namespace {

// Below the largest 32-bit int (2147483647), so a clamped number fits the cast in getInt.
constexpr double kLimit = 1e9;

double clampNumber(double v) {
    // NaN compares false with both limits, so std::clamp would return it unchanged.
    if (std::isnan(v)) return 0;
    return std::clamp(v, -kLimit, kLimit);
}

// Adding 0.5 before the cast rounds to nearest: 127.5 becomes 128. The clamp comes first, so 300
// ends as 255.5 and truncates to 255.
uint8_t channel(const rapidjson::Value& v) { return uint8_t(std::clamp(clampNumber(v.GetDouble()), 0.0, 255.0) + 0.5); }

} // namespace

bool JsonReader::readFile(const std::string& file, const char* what, std::string& text, std::string* fullPath) {
    Files* fu = Files::getInstance();
    std::string full = fu->fullPath(file);
    if (full.empty()) {
        log("%s: %s: file not found (check the name and the search paths)", what, file.c_str());
        return false;
    }
    text = fu->readText(full);
    // readText returns "" both for an empty file and for a failed read, hence the single message
    // for the two.
    if (text.empty()) {
        log("%s: %s: file is empty or cannot be read", what, file.c_str());
        return false;
    }
    // Set only on success, whereas `text` may already have been overwritten when the call fails.
    if (fullPath) *fullPath = std::move(full);
    return true;
}

bool JsonReader::parse(const std::string& text, rapidjson::Document& doc, const char* what) const {
    // This form of Parse leaves `text` unchanged and copies strings into `doc`, so `text` need not
    // outlive the call.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        log("%s: %s: not valid JSON (%s) at byte %zu", what, _file.c_str(),
            rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return false;
    }
    return true;
}

const rapidjson::Value* JsonReader::member(const rapidjson::Value& obj, const char* key) {
    // FindMember requires an object, so this test has to come first. The returned pointer refers
    // into the document and is good only while that value stays in place.
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

void JsonReader::warn(const char* what, const std::string& message) const {
    log("%s: %s: %s", what, _file.c_str(), message.c_str());
}

void JsonReader::wrongType(const char* key, const char* expected) const {
    log("json: %s: member \"%s\" should be %s; using its default", _file.c_str(), key, expected);
}

bool JsonReader::toFloat(const rapidjson::Value& v, float& out) const {
    if (!v.IsNumber()) return false;
    out = float(clampNumber(v.GetDouble()));
    return true;
}

bool JsonReader::toVec2(const rapidjson::Value& v, Vec2& out) const {
    // Exactly two numbers are required; the tests run left to right, so elements are touched only
    // once the array is known to hold them. `out` is unchanged on failure.
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) return false;
    out = Vec2(float(clampNumber(v[0].GetDouble())), float(clampNumber(v[1].GetDouble())));
    return true;
}

bool JsonReader::toScale(const rapidjson::Value& v, Vec2& out) const {
    float s;
    // A plain number is tried first: 2 gives (2, 2), and [2, 3] goes on to toVec2.
    if (toFloat(v, s)) {
        out = Vec2(s, s);
        return true;
    }
    return toVec2(v, out);
}

bool JsonReader::toRgb(const rapidjson::Value& v, Rgb& out) const {
    // A fourth element is accepted and must be a number, but is not used here; toRgba relies on
    // this to share the checks.
    if (!v.IsArray() || (v.Size() != 3 && v.Size() != 4)) return false;
    for (const auto& c : v.GetArray())
        if (!c.IsNumber()) return false;
    out = Rgb(channel(v[0]), channel(v[1]), channel(v[2]));
    return true;
}

bool JsonReader::toRgba(const rapidjson::Value& v, Rgba& out) const {
    Rgb rgb;
    if (!toRgb(v, rgb)) return false;
    // toRgb has already ensured 3 or 4 elements, so v[3] exists when the size is 4. Without alpha
    // the colour is opaque.
    out = Rgba(rgb, v.Size() == 4 ? channel(v[3]) : 255);
    return true;
}

float JsonReader::getFloat(const rapidjson::Value& obj, const char* key, float def) const {
    const rapidjson::Value* v = member(obj, key);
    // Only an absent member is silent; an explicit null is found as a value and is logged as the
    // wrong type.
    if (!v) return def;
    float out;
    if (toFloat(*v, out)) return out;
    wrongType(key, "a number");
    return def;
}

int JsonReader::getInt(const rapidjson::Value& obj, const char* key, int def) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return def;
    if (v->IsNumber()) {
        double d = clampNumber(v->GetDouble());
        // 3.0 is accepted as 3, while 2.5 falls through to the log line. 5e9 has been clamped and
        // returns 1000000000 without a message.
        if (d == std::floor(d)) return int(d);
    }
    wrongType(key, "an integer");
    return def;
}

bool JsonReader::getBool(const rapidjson::Value& obj, const char* key, bool def) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return def;
    if (v->IsBool()) return v->GetBool();
    wrongType(key, "true or false");
    return def;
}

std::string JsonReader::getString(const rapidjson::Value& obj, const char* key, const std::string& def) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return def;
    // Passing the length keeps text after an embedded NUL character.
    if (v->IsString()) return std::string(v->GetString(), v->GetStringLength());
    wrongType(key, "a string");
    return def;
}

Vec2 JsonReader::getVec2(const rapidjson::Value& obj, const char* key, const Vec2& def) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return def;
    Vec2 out;
    if (toVec2(*v, out)) return out;
    wrongType(key, "[x, y]");
    return def;
}

Size JsonReader::getSize(const rapidjson::Value& obj, const char* key, const Size& def) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return def;
    Vec2 out;
    // [-5, 10] gives a size of 0 by 10, without a log line.
    if (toVec2(*v, out)) return Size(std::max(out.x, 0.0f), std::max(out.y, 0.0f));
    wrongType(key, "[width, height]");
    return def;
}

Vec2 JsonReader::getScale(const rapidjson::Value& obj, const char* key, const Vec2& def) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return def;
    Vec2 out;
    if (toScale(*v, out)) return out;
    wrongType(key, "a number or [sx, sy]");
    return def;
}

Rgb JsonReader::getRgb(const rapidjson::Value& obj, const char* key, const Rgb& def) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return def;
    Rgb out;
    if (toRgb(*v, out)) return out;
    wrongType(key, "[r, g, b]");
    return def;
}

Rgba JsonReader::getRgba(const rapidjson::Value& obj, const char* key, const Rgba& def) const {
    const rapidjson::Value* v = member(obj, key);
    if (!v) return def;
    Rgba out;
    if (toRgba(*v, out)) return out;
    wrongType(key, "[r, g, b, a]");
    return def;
}

} // namespace engine
