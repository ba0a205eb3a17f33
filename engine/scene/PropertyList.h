#pragma once
// Reading the XML property-list form (".plist") that sprite-sheet packers write.

#include <string>

#include "core/Geometry.h"
#include "core/Value.h"

namespace engine {

struct PropertyList {
    /// Parses a property list whose top object is a dictionary into `root`. Keys and strings become
    /// text values, <integer> int, <real> double, <true/>/<false/> bool, <array> and <dict>
    /// containers, <data> and <date> their text. On failure returns false and says why in `error`.
    static bool parse(const std::string& xml, ValueMap& root, std::string& error);
    /// "{x,y}" → point. False when the text does not hold two numbers.
    static bool pointFromString(const std::string& text, Vec2& out);
    /// "{w,h}" → size.
    static bool sizeFromString(const std::string& text, Size& out);
    /// "{{x,y},{w,h}}" → rectangle.
    static bool rectFromString(const std::string& text, Rect& out);
};

} // namespace engine
