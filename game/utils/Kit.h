#pragma once
// Small static helpers shared by every screen: JSON lists, tile-map polylines, persistent flags,
// rectangles and polygons, angles, the screen's aspect ratio, time texts and text replacement.

#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "core/Geometry.h"
#include "core/Value.h"

class Kit {
public:
    /// A JSON array text as a list of texts: strings as they are, integers that fit 32 bits as "%d",
    /// other elements skipped (["a", 5, true] → a, 5). Empty text → empty list; a text that is not a
    /// JSON array → a list holding the whole text.
    static std::vector<std::string> convertJsonArrayStrToList(const std::string& text);
    /// A tile-map polyline object ("x", "y", "polylinePoints": maps of "x", "y" relative to the object,
    /// y down) as absolute points (object x + px, object y − py), in file order. An object without
    /// points is refused with a log line → empty list.
    static std::vector<engine::Vec2> convertPolyLine(const engine::ValueMap& object);

    /// Stores a flag in the user-default store and flushes it to disk. A null key is logged and
    /// stores nothing.
    static void saveBool(const char* key, bool value);
    /// The stored flag, or `defaultValue` when the key was never stored (or is null, with a log line).
    static bool loadBool(const char* key, bool defaultValue);
    /// Stores an integer in the user-default store and flushes it to disk. A null key is logged and
    /// stores nothing.
    static void saveInteger(const char* key, int value);
    /// The stored integer, 0 when the key was never stored (or is null, with a log line).
    static int loadInteger(const char* key);

    /// The overlap of two rectangles; Rect::ZERO when they do not overlap.
    static engine::Rect rectIntersection(const engine::Rect& a, const engine::Rect& b);
    /// (b − a) × (c − a), truncated to an integer: positive when c lies left of the line a→b.
    static int isPointLeft(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c);
    /// Winding-number test of p against the closed polygon (a point on a lower edge end counts as
    /// inside). Fewer than three points → false.
    static bool pointInPolygon(const engine::Vec2& p, const std::vector<engine::Vec2>& polygon);
    /// The angle (degrees) brought into [0, 90] by whole periods; a non-finite angle → 0.
    static float fixRotate_0_90(float degrees);
    /// The angle (degrees) brought into [0, 180] by whole periods; a non-finite angle → 0.
    static float fixRotate_0_180(float degrees);
    /// The angle (degrees) brought into [0, 360] by whole periods; a non-finite angle → 0.
    static float fixRotate_0_360(float degrees);
    /// Long side / short side of the visible size, snapped to 1.777, 1.666, 1.6, 1.5 or 1.333 when
    /// close to one of those; 0 without a view.
    static float getRatio();
    /// "hh:mm:ss" when `format` is exactly "hhmmss", else "mm:ss" (total minutes).
    static std::string convertSecondToFormat(int seconds, const std::string& format);
    /// "%.2d:%.2d:%.2d" of hours, minutes, seconds.
    static std::string convertSecondTo_HHMMSS(int seconds);
    /// "%.2d:%.2d" of total minutes and seconds.
    static std::string convertSecondTo_MMSS(int seconds);
    /// "%d:%.2d" of total minutes and seconds.
    static std::string convertSecondTo_MSS(int seconds);
    /// Replaces every occurrence of a non-empty `from` by `to`, searching again from the start after
    /// each replacement (so replacements can meet again), however many replacements that takes.
    /// When `to` holds `from` (which would never end) each occurrence is replaced once, left to right.
    /// Other rules that keep making new occurrences are stopped with a log line, and the text as far
    /// as it got is returned: as soon as the text has come back around itself (so it would repeat for
    /// ever), and in any case once a rule replacing its own output has grown it past
    /// TextRewriter::kMaxSize characters.
    static std::string replaceString(const std::string& text, const std::string& from, const std::string& to);
    /// The sprite-sheet names listed in the JSON object file's array "plish" (the strings only).
    /// A missing or broken file is logged → empty list.
    static std::vector<std::string> readResourceList(const std::string& path);
    /// Reads the JSON object file at `path` into `doc`. False when it is missing, empty, not JSON or
    /// not an object, with a log line "`what`: <path>...; `otherwise`" (what the game does without it).
    static bool readJsonObject(const std::string& path, rapidjson::Document& doc, const char* what,
                               const char* otherwise);
    /// Loads every sprite sheet that the JSON object file at `path` lists in its array "plish" into
    /// the sprite-frame cache; a sheet that cannot be read is logged and the others still load.
    static void loadResource(const std::string& path);
};
