#pragma once
// The text forms of values that level files, world-map pages, the save data and actor attributes
// carry, and the conversions both ways. The `strTo` / `toStr` templates are the front door; the free
// functions behind them can be called directly.
//
// Text forms: integers "%d" (as a 32-bit signed value), floats "%.2f", booleans "yes"/"no" (read as
// true only for "true", "True", "yes", "Yes"), points and sizes "12.00x34.50", rectangles as origin
// and size "0.00x0.00,100.00x50.00", blend functions by name. Colours are read only ("RRGGBB",
// "RRGGBBAA").

#include <string>
#include <type_traits>

#include "core/Color.h"
#include "core/Geometry.h"

// ---- text → value ------------------------------------------------------------------------------

/// The leading decimal integer (optional sign, digits); no digits or empty text → 0. Saturates at
/// the 32-bit limits.
int strToInt(const std::string& text);
/// The leading decimal number (sign, digits, point, exponent); none → 0.
float strToFloat(const std::string& text);
/// True only for exactly "true", "True", "yes" or "Yes".
bool strToBool(const std::string& text);
/// "12x34" → (12, 34). Screen-relative prefixes, applied to the rest of the text read as a point,
/// with S the design resolution (0 × 0 without a view): "frame:" (x·S.w, y·S.h), "right:" (+S.w, 0),
/// "top:" (0, +S.h), "righttop:" (+S.w, +S.h), "halfbottom:" (+S.w/2, 0), "halftop:" (+S.w/2, +S.h),
/// "lefthalf:" (0, +S.h/2), "righthalf:" (+S.w, +S.h/2). Text without an x → (0, 0).
engine::Vec2 strToPoint(const std::string& text);
/// As a point: width x height.
engine::Size strToSize(const std::string& text);
/// "origin,size", split at the first comma, each part read as a point; a missing part → 0, 0.
engine::Rect strToRect(const std::string& text);
/// "RRGGBB" in hexadecimal; empty text → white. Shorter text is refused with a log line → white.
engine::Rgb strToColor3B(const std::string& text);
/// "RRGGBBAA" in hexadecimal; empty text → white. Shorter text is refused with a log line → white.
engine::Rgba strToColor4B(const std::string& text);
/// "additive", "alphapremultiplied", "alphanonpremultiplied"; anything else → the disabled blend.
engine::BlendFunc strToBlendFunc(const std::string& text);

// ---- value → text ------------------------------------------------------------------------------

/// "%d".
std::string intToStr(int value);
/// "%.2f" (2 → "2.00").
std::string floatToStr(float value);
/// "%f" (six decimals); not used by the templates.
std::string floatToStr2(float value);
/// "yes" or "no".
std::string boolToStr(bool value);
/// "%.2fx%.2f" (12, 34.5 → "12.00x34.50").
std::string pointToStr(const engine::Vec2& value);
/// As a point: "%.2fx%.2f" of width and height.
std::string sizeToStr(const engine::Size& value);
/// Origin and size joined by a comma: "0.00x0.00,100.00x50.00".
std::string rectToStr(const engine::Rect& value);
/// "additive", "disable", "alphapremultiplied", "alphanonpremultiplied", or "" for any other pair.
std::string blendFuncToStr(const engine::BlendFunc& value);

// ---- the templates -----------------------------------------------------------------------------

namespace conversions_detail {
template <class T>
inline constexpr bool unsupported = false;
template <class T>
inline constexpr bool isInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;
} // namespace conversions_detail

/// Text → value of type T: integers (int, unsigned int, unsigned long, …; the int result converted,
/// so unsigned long gets it sign-extended), float, double, bool, points, sizes, rectangles, Rgb,
/// Rgba, BlendFunc and std::string (unchanged).
template <class T>
T strTo(const std::string& text) {
    using namespace conversions_detail;
    if constexpr (std::is_same_v<T, bool>)
        return strToBool(text);
    else if constexpr (isInteger<T>)
        return static_cast<T>(strToInt(text));
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(strToFloat(text));
    else if constexpr (std::is_same_v<T, engine::Vec2>)
        return strToPoint(text);
    else if constexpr (std::is_same_v<T, engine::Size>)
        return strToSize(text);
    else if constexpr (std::is_same_v<T, engine::Rect>)
        return strToRect(text);
    else if constexpr (std::is_same_v<T, engine::Rgb>)
        return strToColor3B(text);
    else if constexpr (std::is_same_v<T, engine::Rgba>)
        return strToColor4B(text);
    else if constexpr (std::is_same_v<T, engine::BlendFunc>)
        return strToBlendFunc(text);
    else if constexpr (std::is_same_v<T, std::string>)
        return text;
    else
        static_assert(unsupported<T>, "strTo: this type has no text form");
}

/// Value of type T → text: integers as "%d" of the value taken as a 32-bit signed integer, float and
/// double "%.2f", bool "yes"/"no", points, sizes, rectangles, BlendFunc, and text unchanged.
/// Colours have no text form.
template <class T>
std::string toStr(const T& value) {
    using namespace conversions_detail;
    if constexpr (std::is_same_v<T, bool>)
        return boolToStr(value);
    else if constexpr (isInteger<T>)
        return intToStr(static_cast<int>(value));
    else if constexpr (std::is_floating_point_v<T>)
        return floatToStr(static_cast<float>(value));
    else if constexpr (std::is_same_v<T, engine::Vec2>)
        return pointToStr(value);
    else if constexpr (std::is_same_v<T, engine::Size>)
        return sizeToStr(value);
    else if constexpr (std::is_same_v<T, engine::Rect>)
        return rectToStr(value);
    else if constexpr (std::is_same_v<T, engine::BlendFunc>)
        return blendFuncToStr(value);
    else if constexpr (std::is_convertible_v<const T&, std::string>)
        return std::string(value);
    else
        static_assert(unsupported<T>, "toStr: this type has no text form");
}
