/*
 * Turns a JSON settings file into a DesktopHostSettings and back. parse() begins with the defaults
 * and lets each well-formed member overwrite its field, so a bad member costs only itself, while
 * text that is not a JSON object leaves the defaults untouched. Reader checks types and logs what
 * it refuses, and section() finds the objects it reads from. toJson() writes the same sections and
 * member names, so load() can read its output back.
 */
#include "desktop/DesktopHostSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <string_view>

#include "core/Files.h"
#include "core/Log.h"

namespace desktop {

namespace {
using rapidjson::Value;

// Each read method leaves `out` alone when the member is missing or of the wrong type, and logs
// only the second case. The caller must therefore pass a field that already holds its default.
class Reader {
public:
    explicit Reader(const std::string& origin) : _origin(origin) {}

    void readBool(const Value& obj, const char* section, const char* key, bool& out) const {
        if (const Value* v = member(obj, key)) {
            if (v->IsBool())
                out = v->GetBool();
            else
                wrongType(section, key, "true or false");
        }
    }
    void readNumber(const Value& obj, const char* section, const char* key, double& out) const {
        if (const Value* v = member(obj, key)) {
            // Whole numbers pass too, so 2 becomes 2.0, while -1 is refused because these values
            // serve as delays and durations.
            if (v->IsNumber() && v->GetDouble() >= 0)
                out = v->GetDouble();
            else
                wrongType(section, key, "a number of seconds, 0 or more");
        }
    }
    void readInt(const Value& obj, const char* section, const char* key, int& out) const {
        if (const Value* v = member(obj, key)) {
            // 1.0 is refused, since RapidJSON parses it as a double.
            if (v->IsInt())
                out = v->GetInt();
            else
                wrongType(section, key, "a whole number");
        }
    }
    // `obj` must be a JSON object, which section() and parse() check beforehand. The pointer
    // refers into the document and is good only as long as the document lives.
    static const Value* member(const Value& obj, const char* key) { return obj.HasMember(key) ? &obj[key] : nullptr; }
    void wrongType(const char* section, const char* key, const char* want) const {
        engine::log("desktop host: %s: \"%s.%s\" must be %s; keeping the default", _origin.c_str(), section, key, want);
    }
    const std::string& origin() const { return _origin; }

private:
    std::string _origin;
};

// On null the caller skips the section and its fields keep their defaults. A missing section is
// normal and goes unlogged; one of the wrong type is reported.
const Value* section(const rapidjson::Document& doc, const char* name, const Reader& r) {
    if (!doc.HasMember(name)) return nullptr;
    const Value& v = doc[name];
    if (!v.IsObject()) {
        engine::log("desktop host: %s: \"%s\" must be an object; keeping its defaults", r.origin().c_str(), name);
        return nullptr;
    }
    return &v;
}

// The members both kinds of ad have.
template <class Ad>
void readAd(const Reader& r, const Value& v, const char* name, Ad& ad) {
    r.readBool(v, name, "available", ad.available);
    r.readNumber(v, name, "loadDelay", ad.loadDelay);
    r.readNumber(v, name, "duration", ad.duration);
}

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void put(Writer& w, std::string_view key, bool value) {
    w.Key(key.data(), rapidjson::SizeType(key.size()));
    w.Bool(value);
}
// This overload keeps rewardValue an integer in the file: the double one would write 1.0, which
// readInt refuses.
void put(Writer& w, std::string_view key, int value) {
    w.Key(key.data(), rapidjson::SizeType(key.size()));
    w.Int(value);
}
void put(Writer& w, std::string_view key, double value) {
    w.Key(key.data(), rapidjson::SizeType(key.size()));
    w.Double(value);
}

// Adds the members to the object the caller has open, under the names readAd looks up.
template <class Ad>
void writeAd(Writer& w, const Ad& ad) {
    put(w, "available", ad.available);
    put(w, "loadDelay", ad.loadDelay);
    put(w, "duration", ad.duration);
}
} // namespace

// Only the remote values are filled in here; the other defaults come from the member initialisers
// in the struct.
DesktopHostSettings DesktopHostSettings::defaults() {
    DesktopHostSettings s;
    s.remoteConfig.values = {
        {"min_level_to_show_inters", 3}, {"time_show_no_thanks", 2}, {"watch_ad_coin", 100},   {"level_reward_skin", 5},
        {"skin_id_rewarded", 2},         {"level_reward_skin2", 10}, {"skin_id_rewarded2", 3},
    };
    return s;
}

DesktopHostSettings DesktopHostSettings::load(const std::string& path) {
    auto* files = engine::Files::getInstance();
    // A missing file is not an error, so nothing is logged.
    if (!files->exists(path)) return defaults();
    return parse(files->readText(path), path);
}

DesktopHostSettings DesktopHostSettings::parse(const std::string& text, const std::string& origin) {
    DesktopHostSettings s = defaults();
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        engine::log("desktop host: %s: not JSON (%s at byte %zu); using the default settings", origin.c_str(),
                    rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return s;
    }
    // HasMember may be called only on an object, so an array or a bare number has to stop here.
    if (!doc.IsObject()) {
        engine::log("desktop host: %s: the settings must be a JSON object; using the default settings", origin.c_str());
        return s;
    }
    Reader r(origin);
    if (const Value* v = section(doc, "rewardedVideo", r)) {
        readAd(r, *v, "rewardedVideo", s.rewardedVideo);
        r.readBool(*v, "rewardedVideo", "watchToEnd", s.rewardedVideo.watchToEnd);
        r.readInt(*v, "rewardedVideo", "rewardValue", s.rewardedVideo.rewardValue);
    }
    if (const Value* v = section(doc, "interstitial", r)) readAd(r, *v, "interstitial", s.interstitial);
    if (const Value* v = section(doc, "remoteConfig", r)) {
        r.readBool(*v, "remoteConfig", "available", s.remoteConfig.available);
        r.readNumber(*v, "remoteConfig", "fetchDelay", s.remoteConfig.fetchDelay);
        if (const Value* values = Reader::member(*v, "values")) {
            if (!values->IsObject()) {
                r.wrongType("remoteConfig", "values", "an object of numbers");
            } else {
                // A given map replaces the default one instead of merging with it. With
                // {"watch_ad_coin": 50} that is the only key left, and the host's getDouble
                // answers 0 for the others. Negative numbers are accepted here.
                s.remoteConfig.values.clear();
                for (const auto& m : values->GetObject()) {
                    if (m.value.IsNumber())
                        s.remoteConfig.values[m.name.GetString()] = m.value.GetDouble();
                    else
                        engine::log("desktop host: %s: remote value \"%s\" is not a number; left out", origin.c_str(),
                                    m.name.GetString());
                }
            }
        }
    }
    if (const Value* v = section(doc, "facebook", r)) {
        r.readBool(*v, "facebook", "answer", s.facebook.answer);
        r.readNumber(*v, "facebook", "delay", s.facebook.delay);
        if (const Value* friends = Reader::member(*v, "friends")) {
            if (!friends->IsArray()) {
                r.wrongType("facebook", "friends", "an array of strings");
            } else {
                // The list replaces the default friend. Entries that are not strings are dropped
                // without a log line, so ["a", 5, "b"] gives a and b, and [] gives no friends.
                s.facebook.friends.clear();
                for (const auto& f : friends->GetArray()) {
                    if (f.IsString()) s.facebook.friends.emplace_back(f.GetString(), f.GetStringLength());
                }
            }
        }
    }
    return s;
}

std::string DesktopHostSettings::toJson() const {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("rewardedVideo");
    w.StartObject();
    writeAd(w, rewardedVideo);
    put(w, "watchToEnd", rewardedVideo.watchToEnd);
    put(w, "rewardValue", rewardedVideo.rewardValue);
    w.EndObject();
    w.Key("interstitial");
    w.StartObject();
    writeAd(w, interstitial);
    w.EndObject();
    w.Key("remoteConfig");
    w.StartObject();
    put(w, "available", remoteConfig.available);
    put(w, "fetchDelay", remoteConfig.fetchDelay);
    w.Key("values");
    w.StartObject();
    // Whole values gain a decimal point, as in 3.0, which parse() accepts because it asks only for
    // a number.
    for (const auto& [k, v] : remoteConfig.values) put(w, k, v);
    w.EndObject();
    w.EndObject();
    w.Key("facebook");
    w.StartObject();
    put(w, "answer", facebook.answer);
    put(w, "delay", facebook.delay);
    w.Key("friends");
    w.StartArray();
    for (const auto& f : facebook.friends) w.String(f.c_str(), rapidjson::SizeType(f.size()));
    w.EndArray();
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

} // namespace desktop
