/*
 * Turns files, preferences and raw numbers into values the game can use. The functions keep no
 * state of their own: stored data, the stage and the sprite-frame cache are reached through engine
 * singletons at the moment of the call. Bad input is often logged and answered with an empty, zero
 * or default value, which a caller cannot tell from real data. loadResource builds on
 * readResourceList, and replaceString leaves rules that may feed on their own output to
 * TextRewriter.
 */
#include "utils/Kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "core/Files.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "scene/SpriteFrameCache.h"
#include "stage/Stage.h"
#include "utils/TextRewriter.h"

namespace {

// With a period of 360, 450 gives 90 and -90 gives 270. Exact multiples depend on the side they
// come from: 720 gives 360, while -720 gives 0. Both ends of the range are therefore possible
// results, and a caller must not expect just one of them.
float fixRotate(float degrees, float period) {
    if (!std::isfinite(degrees)) return 0;
    if (degrees >= 0 && degrees <= period) return degrees;
    // fmod instead of repeated steps: a huge angle would otherwise never move (or take forever).
    float r = std::fmod(degrees, period);
    if (degrees > period) return r == 0 ? period : r; // stepping down from above stops at the period
    return r < 0 ? r + period : 0;                    // stepping up from below stops at 0
}

std::string twoFields(const char* format, int a, int b) {
    char buf[48];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

} // namespace

std::vector<std::string> Kit::convertJsonArrayStrToList(const std::string& text) {
    std::vector<std::string> list;
    if (text.empty()) return list;
    rapidjson::Document doc;
    // The iterative flag makes the parser keep its nesting on the heap, so deeply nested text
    // cannot exhaust the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsArray()) {
        list.push_back(text);
        return list;
    }
    for (const auto& element : doc.GetArray()) {
        if (element.IsString())
            list.emplace_back(element.GetString(), element.GetStringLength());
        else if (element.IsInt())
            list.push_back(std::to_string(element.GetInt()));
    }
    return list;
}

std::vector<engine::Vec2> Kit::convertPolyLine(const engine::ValueMap& object) {
    std::vector<engine::Vec2> points;
    auto found = object.find("polylinePoints");
    // The empty check also guards list.front() below, which needs at least one element.
    if (found == object.end() || found->second.asValueVector().empty()) {
        auto name = object.find("name");
        engine::log("polyline object \"%s\": no \"polylinePoints\"; the object is skipped",
                    name == object.end() ? "" : name->second.asString().c_str());
        return points;
    }
    auto number = [](const engine::ValueMap& map, const char* key) {
        auto it = map.find(key);
        return it == map.end() ? 0.0f : it->second.asFloat();
    };
    const engine::ValueVector& list = found->second.asValueVector();
    // An object at (100, 200) with points (10, 5) and (30, 25) gets the base (110, 195), and its
    // second point becomes (110 + 20, 195 - 20) = (130, 175).
    float ox = number(object, "x"), oy = number(object, "y");
    const engine::ValueMap& first = list.front().asValueMap();
    float fx = number(first, "x"), fy = number(first, "y");
    // Relative to the first point, so every point keeps the same rounding as the polyline's start.
    float baseX = ox + fx, baseY = oy - fy;
    points.reserve(list.size());
    for (const engine::Value& v : list) {
        const engine::ValueMap& p = v.asValueMap();
        points.emplace_back(baseX + (number(p, "x") - fx), baseY + (fy - number(p, "y")));
    }
    return points;
}

void Kit::saveBool(const char* key, bool value) {
    if (!key) {
        engine::log("saveBool: no key; nothing is stored");
        return;
    }
    auto* store = engine::Preferences::getInstance();
    store->setBoolForKey(key, value);
    store->flush();
}

bool Kit::loadBool(const char* key, bool defaultValue) {
    if (!key) {
        engine::log("loadBool: no key; the default %s is used", defaultValue ? "true" : "false");
        return defaultValue;
    }
    return engine::Preferences::getInstance()->getBoolForKey(key, defaultValue);
}

void Kit::saveInteger(const char* key, int value) {
    if (!key) {
        engine::log("saveInteger: no key; nothing is stored");
        return;
    }
    auto* store = engine::Preferences::getInstance();
    store->setIntegerForKey(key, value);
    store->flush();
}

int Kit::loadInteger(const char* key) {
    if (!key) {
        engine::log("loadInteger: no key; 0 is used");
        return 0;
    }
    return engine::Preferences::getInstance()->getIntegerForKey(key, 0);
}

engine::Rect Kit::rectIntersection(const engine::Rect& a, const engine::Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that merely touch pass this test: x ranges 0 to 10 and 10 to 20 give a rectangle
    // at x 10 with width 0, not Rect::ZERO. A caller asking for a real overlap has to look at the
    // size.
    if (x1 < x0 || y1 < y0) return engine::Rect::ZERO;
    return {x0, y0, x1 - x0, y1 - y0};
}

int Kit::isPointLeft(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c) {
    double v = double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x);
    // Converting a double outside the int range is undefined, so both ends are clamped first; the
    // negated comparison is what lets NaN in here.
    if (!(v > -2147483648.0)) return INT32_MIN; // also NaN
    if (v >= 2147483647.0) return INT32_MAX;
    return int(v);
}

bool Kit::pointInPolygon(const engine::Vec2& p, const std::vector<engine::Vec2>& polygon) {
    if (polygon.size() < 3) return false;
    int winding = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const engine::Vec2& a = polygon[i];
        const engine::Vec2& b = polygon[(i + 1) % polygon.size()];
        // Signed area of (a, b, p), in floats: truncating it would lose points near an edge.
        float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // An edge counts its lower end but not its upper one, so a corner level with p is not
        // counted twice and horizontal edges add nothing. In the square (0, 0), (4, 0), (4, 4),
        // (0, 4) the point (2, 2) gets +1 from the right edge, where side is 8, and nothing from
        // the left one.
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0) ++winding; // upward crossing with p on its left
        } else {
            if (b.y <= p.y && side < 0) --winding; // downward crossing with p on its right
        }
    }
    // A simple polygon gives 1 counter-clockwise and -1 clockwise, so either point order works.
    return winding != 0;
}

float Kit::fixRotate_0_90(float degrees) { return fixRotate(degrees, 90); }
float Kit::fixRotate_0_180(float degrees) { return fixRotate(degrees, 180); }
float Kit::fixRotate_0_360(float degrees) { return fixRotate(degrees, 360); }

float Kit::getRatio() {
    auto* stage = engine::Stage::findInstance();
    if (!stage) return 0;
    engine::Size s = stage->getVisibleSize();
    float longSide = std::max(s.width, s.height), shortSide = std::min(s.width, s.height);
    if (shortSide <= 0) return 0;
    float r = longSide / shortSide;
    // 1920 by 1080 gives about 1.778 and snaps to 1.777, while 2340 by 1080 gives about 2.167 and
    // passes through. The order matters at 1.63, which two ranges share: 1.666 is tested first and
    // wins. Values between 1.7 and 1.71 stay as they are.
    if (r >= 1.71f && r <= 1.85f) return 1.777f;
    if (r >= 1.63f && r <= 1.7f) return 1.666f;
    if (r >= 1.43f && r <= 1.53f) return 1.5f;
    if (r >= 1.28f && r < 1.43f) return 1.333f;
    if (r > 1.53f && r <= 1.63f) return 1.6f;
    return r;
}

std::string Kit::convertSecondToFormat(int seconds, const std::string& format) {
    return format == "hhmmss" ? convertSecondTo_HHMMSS(seconds) : convertSecondTo_MMSS(seconds);
}

std::string Kit::convertSecondTo_HHMMSS(int seconds) {
    char buf[48];
    // 3725 seconds gives 01:02:05. The precision sets a minimum of digits, so 360000 seconds gives
    // 100:00:00.
    std::snprintf(buf, sizeof buf, "%.2d:%.2d:%.2d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return buf;
}

std::string Kit::convertSecondTo_MMSS(int seconds) { return twoFields("%.2d:%.2d", seconds / 60, seconds % 60); }

std::string Kit::convertSecondTo_MSS(int seconds) { return twoFields("%d:%.2d", seconds / 60, seconds % 60); }

std::string Kit::replaceString(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    if (to.find(from) != std::string::npos) {
        // Searching again from the start would find the replacement itself forever.
        std::string out = text;
        // Moving on by to.size() steps over the text just written, so replacing "a" by "ab" in
        // "aa" gives "abab".
        for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
            out.replace(at, from.size(), to);
        return out;
    }
    // A replacement can form a new match with its neighbours: removing "ab" from "aabb" leaves
    // "ab", which is removed as well.
    TextRewriter rewriter(text, from, to);
    if (!rewriter.run())
        engine::log("replaceString: replacing \"%s\" by \"%s\" does not end; stopped", from.c_str(), to.c_str());
    return rewriter.result();
}

std::vector<std::string> Kit::readResourceList(const std::string& path) {
    std::vector<std::string> names;
    std::string text = engine::Files::getInstance()->readText(path);
    if (text.empty()) {
        engine::log("resource list %s: missing or empty; nothing loaded", path.c_str());
        return names;
    }
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        engine::log("resource list %s: bad JSON at byte %zu (%s); nothing loaded", path.c_str(), doc.GetErrorOffset(),
                    rapidjson::GetParseError_En(doc.GetParseError()));
        return names;
    }
    // HasMember has to come before doc["plish"], because RapidJSON asserts when a member looked up
    // this way is missing.
    if (!doc.IsObject() || !doc.HasMember("plish") || !doc["plish"].IsArray()) {
        engine::log("resource list %s: needs an object with the array \"plish\"; nothing loaded", path.c_str());
        return names;
    }
    for (const auto& element : doc["plish"].GetArray())
        if (element.IsString()) names.emplace_back(element.GetString(), element.GetStringLength());
    return names;
}

bool Kit::readJsonObject(const std::string& path, rapidjson::Document& doc, const char* what, const char* otherwise) {
    std::string text = engine::Files::getInstance()->readText(path);
    if (text.empty()) {
        engine::log("%s: %s not found or empty; %s", what, path.c_str(), otherwise);
        return false;
    }
    // Parse copies the strings into doc, so doc stays usable after text is gone. After a false
    // return doc may be untouched or hold something other than an object.
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("%s: %s: %s; %s", what, path.c_str(), doc.HasParseError() ? "not valid JSON" : "not a JSON object",
                    otherwise);
        return false;
    }
    return true;
}

void Kit::loadResource(const std::string& path) {
    // Each sheet that cannot be read says so itself; the others still load.
    for (const std::string& sheet : readResourceList(path)) engine::SpriteFrameCache::getInstance()->addSheet(sheet);
}
