#include "utils/Conversions.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Log.h"
#include "core/Value.h"
#include "stage/Stage.h"

namespace {

std::string format(const char* fmt, double a) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, fmt, a);
    if (n >= 0 && size_t(n) < sizeof buf) return std::string(buf, size_t(n));
    // Only huge floats ("%f" of 1e38 has 39 digits before the point) take this way.
    std::string out(size_t(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, a);
    out.resize(size_t(n));
    return out;
}

/// What "%x" reads from a two-character field: white space, a sign, then hexadecimal digits
/// (" f" and "+f" are 15); nothing readable → 0; a minus wraps round as it does in an unsigned int
/// cut to a byte ("-1" is 255).
uint8_t hexPair(const std::string& text, size_t at) {
    size_t i = at, end = at + 2;
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned v = 0;
    for (; i < end; ++i) {
        char c = text[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            break;
        v = v * 16 + d;
    }
    return uint8_t(negative ? 0u - v : v);
}

engine::Size designSize() {
    // Reading a text must not bring up a stage as a side effect.
    auto* stage = engine::Stage::findInstance();
    return stage ? stage->getDesignSize() : engine::Size();
}

} // namespace

int strToInt(const std::string& text) { return engine::leadingInt(text); }

float strToFloat(const std::string& text) { return float(engine::leadingNumber(text)); }

bool strToBool(const std::string& text) { return text == "true" || text == "True" || text == "yes" || text == "Yes"; }

engine::Vec2 strToPoint(const std::string& text) {
    // A prefix wraps the point read from the rest of the text, and prefixes may nest
    // ("top:right:1x2"). They are collected first and applied innermost first, so a long chain in a
    // broken file costs neither deep recursion nor copies of the text.
    struct Prefix {
        const char* name;
        bool multiply; // "frame:" scales by the design size; the others add multiples of it
        float w, h;
    };
    static constexpr Prefix prefixes[] = {
        {"frame:", true, 1, 1},        {"right:", false, 1, 0},         {"top:", false, 0, 1},
        {"righttop:", false, 1, 1},    {"halfbottom:", false, 0.5f, 0}, {"halftop:", false, 0.5f, 1},
        {"lefthalf:", false, 0, 0.5f}, {"righthalf:", false, 1, 0.5f},
    };
    std::vector<const Prefix*> chain;
    size_t at = 0;
    for (bool found = true; found;) {
        found = false;
        for (const Prefix& p : prefixes) {
            size_t n = std::strlen(p.name);
            if (text.compare(at, n, p.name) == 0) {
                chain.push_back(&p);
                at += n;
                found = true;
                break;
            }
        }
    }
    engine::Vec2 point;
    size_t cut = text.find('x', at);
    if (cut != std::string::npos) point = {strToFloat(text.substr(at, cut - at)), strToFloat(text.substr(cut + 1))};
    if (chain.empty()) return point;
    engine::Size s = designSize();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Prefix& p = **it;
        if (p.multiply)
            point = {point.x * s.width * p.w, point.y * s.height * p.h};
        else
            point = {point.x + s.width * p.w, point.y + s.height * p.h};
    }
    return point;
}

engine::Size strToSize(const std::string& text) {
    engine::Vec2 p = strToPoint(text);
    return {p.x, p.y};
}

engine::Rect strToRect(const std::string& text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) return {strToPoint(text), engine::Size::ZERO};
    return {strToPoint(text.substr(0, comma)), strToSize(text.substr(comma + 1))};
}

engine::Rgb strToColor3B(const std::string& text) {
    if (text.empty()) return engine::Rgb::WHITE;
    if (text.size() < 6) {
        engine::log("colour \"%s\": needs six hexadecimal digits RRGGBB; using white", text.c_str());
        return engine::Rgb::WHITE;
    }
    return {hexPair(text, 0), hexPair(text, 2), hexPair(text, 4)};
}

engine::Rgba strToColor4B(const std::string& text) {
    if (text.empty()) return engine::Rgba::WHITE;
    if (text.size() < 8) {
        engine::log("colour \"%s\": needs eight hexadecimal digits RRGGBBAA; using white", text.c_str());
        return engine::Rgba::WHITE;
    }
    return {hexPair(text, 0), hexPair(text, 2), hexPair(text, 4), hexPair(text, 6)};
}

engine::BlendFunc strToBlendFunc(const std::string& text) {
    if (text == "additive") return engine::BlendFunc::ADDITIVE;
    if (text == "alphapremultiplied") return engine::BlendFunc::ALPHA_PREMULTIPLIED;
    if (text == "alphanonpremultiplied") return engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    return engine::BlendFunc::DISABLE;
}

std::string intToStr(int value) { return std::to_string(value); }

std::string floatToStr(float value) { return format("%.2f", double(value)); }

std::string floatToStr2(float value) { return format("%f", double(value)); }

std::string boolToStr(bool value) { return value ? "yes" : "no"; }

std::string pointToStr(const engine::Vec2& value) { return floatToStr(value.x) + "x" + floatToStr(value.y); }

std::string sizeToStr(const engine::Size& value) { return pointToStr({value.width, value.height}); }

std::string rectToStr(const engine::Rect& value) { return pointToStr(value.origin) + "," + sizeToStr(value.size); }

std::string blendFuncToStr(const engine::BlendFunc& value) {
    if (value == engine::BlendFunc::ADDITIVE) return "additive";
    if (value == engine::BlendFunc::DISABLE) return "disable";
    if (value == engine::BlendFunc::ALPHA_PREMULTIPLIED) return "alphapremultiplied";
    if (value == engine::BlendFunc::ALPHA_NON_PREMULTIPLIED) return "alphanonpremultiplied";
    return "";
}
