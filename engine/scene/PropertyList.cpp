/*
 * Turns property-list XML into a ValueMap and reads points, sizes and rectangles out of strings.
 * parse() finds the top <dict>, then readDict() and readValue() call each other down the tree,
 * passing the nesting depth along. The first failure sets the error text and returns false through
 * all levels. The string readers share numbersOf() and judge the text by how many numbers it
 * holds.
 */
#include "scene/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <tinyxml2.h>
#include <vector>

namespace engine {

namespace {

// Nesting that deep is no sprite sheet; refusing it keeps hostile files from exhausting the stack.
constexpr int kMaxDepth = 64;

// Declared ahead because readDict() and readValue() are mutually recursive.
bool readValue(const tinyxml2::XMLElement* e, Value& out, std::string& error, int depth);

bool readDict(const tinyxml2::XMLElement* dict, ValueMap& out, std::string& error, int depth) {
    // The top <dict> has depth 0 and each <dict> or <array> inside adds one, so 64 levels below
    // the top pass and the 65th is refused.
    if (depth > kMaxDepth) {
        error = "nested deeper than 64 levels";
        return false;
    }
    const tinyxml2::XMLElement* child = dict->FirstChildElement();
    while (child) {
        // Children must alternate between <key> and value. Text and comments between them are
        // skipped by the element walk.
        if (std::string(child->Name()) != "key") {
            error = "line " + std::to_string(child->GetLineNum()) + ": <" + child->Name() +
                    "> where a <key> was expected in a <dict>";
            return false;
        }
        // GetText() gives nullptr for an empty <key>, which is stored under the empty string.
        const char* key = child->GetText();
        const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
        if (!valueElement) {
            error = "line " + std::to_string(child->GetLineNum()) + ": key \"" + (key ? key : "") + "\" has no value";
            return false;
        }
        Value v;
        if (!readValue(valueElement, v, error, depth + 1)) return false;
        // A repeated key overwrites the earlier value.
        out[key ? key : ""] = std::move(v);
        // Continues after the value, so the next element must be a <key> again.
        child = valueElement->NextSiblingElement();
    }
    return true;
}

bool readValue(const tinyxml2::XMLElement* e, Value& out, std::string& error, int depth) {
    std::string name = e->Name();
    const char* text = e->GetText();
    std::string s = text ? text : "";
    // All three are kept as their plain text; <data> is not decoded and <date> is not parsed.
    if (name == "string" || name == "data" || name == "date") {
        out = Value(s);
    } else if (name == "integer") {
        out = Value(leadingInt(s));
    } else if (name == "real") {
        out = Value(leadingNumber(s));
    } else if (name == "true") {
        out = Value(true);
    } else if (name == "false") {
        out = Value(false);
    } else if (name == "dict") {
        ValueMap m;
        // The depth is passed unchanged because the caller already added one for this element.
        if (!readDict(e, m, error, depth)) return false;
        out = Value(std::move(m));
    } else if (name == "array") {
        if (depth > kMaxDepth) {
            error = "nested deeper than 64 levels";
            return false;
        }
        ValueVector items;
        for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            Value v;
            if (!readValue(c, v, error, depth + 1)) return false;
            items.push_back(std::move(v));
        }
        out = Value(std::move(items));
    } else {
        error = "line " + std::to_string(e->GetLineNum()) + ": unknown element <" + name + ">";
        return false;
    }
    return true;
}

// The numbers of a text like "{{1,2},{3,4}}", in order; braces and spaces are only separators.
std::vector<float> numbersOf(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            errno = 0;
            float v = std::strtof(p, &end);
            // strtof() consumed nothing, as with a lone "-" or "."; stepping over the character
            // keeps the loop from standing still.
            if (end == p) {
                ++p;
                continue;
            }
            // A number too large for a float, such as 1e999, becomes infinite and is dropped, so
            // the callers' count check then rejects the text.
            if (std::isfinite(v)) out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

} // namespace

bool PropertyList::parse(const std::string& xml, ValueMap& root, std::string& error) {
    root.clear();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not well-formed XML (") + (doc.ErrorStr() ? doc.ErrorStr() : "unknown error") + ")";
        return false;
    }
    const tinyxml2::XMLElement* top = doc.RootElement();
    // The <plist> wrapper is optional. An empty one leaves top null, which the next test catches.
    if (top && std::string(top->Name()) == "plist") top = top->FirstChildElement();
    if (!top || std::string(top->Name()) != "dict") {
        error = "the top object is not a <dict>";
        return false;
    }
    // On failure root may still hold the entries read before the error, so callers should use it
    // only when this returns true.
    return readDict(top, root, error, 0);
}

bool PropertyList::pointFromString(const std::string& text, Vec2& out) {
    auto n = numbersOf(text);
    // Exactly two numbers are required: "{3,4}" gives (3, 4), while "{3}" and "{3,4,5}" return
    // false and leave out untouched.
    if (n.size() != 2) return false;
    out = Vec2(n[0], n[1]);
    return true;
}

bool PropertyList::sizeFromString(const std::string& text, Size& out) {
    auto n = numbersOf(text);
    if (n.size() != 2) return false;
    out = Size(n[0], n[1]);
    return true;
}

bool PropertyList::rectFromString(const std::string& text, Rect& out) {
    auto n = numbersOf(text);
    // The four numbers are taken in order whatever the braces, so "{{1,2},{3,4}}" becomes Rect(1,
    // 2, 3, 4).
    if (n.size() != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

} // namespace engine
