#pragma once
// A level written by hand for one test: a map of 72-point tiles, 15 rows, with the objects and
// tiles the test places, in the form the Tiled editor writes. Positions are in map space (y up),
// as the game reads them; the builder turns them into the file's y-down numbers.
//
//     HandMap map(40);
//     map.ground(0, 2880, 216).hero(180, 216).segment("die_bot", {1000, 216}, {1200, 216});
//     writeMap(950, map.text());

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Geometry.h"

namespace tarbo::test {

class HandMap {
public:
    static constexpr float kTile = 72;
    static constexpr int kRows = 15;
    /// Gids of the shipped tile-gid table.
    static constexpr int kCoin = 97, kStar = 98, kTail = 99, kSword = 100, kCloud = 101;
    static constexpr int kBrick = 102, kBlock = 103, kEne1 = 105, kEne2 = 106, kFlyer = 107;

    explicit HandMap(int columns) : _columns(columns) {}

    /// A plain ground line at height `y` from x0 to x1.
    HandMap& ground(float x0, float x1, float y) { return segment("ground", {x0, y}, {x1, y}); }
    /// A terrain polyline of one segment under `name` ("ow", "die", "die_bot", ...).
    HandMap& segment(const std::string& name, engine::Vec2 a, engine::Vec2 b) {
        _terrain.push_back({name, {a, b}});
        return *this;
    }
    /// The hero's start point (its feet).
    HandMap& hero(float x, float y) { return marker("player", x, y); }
    /// A point marker ("win", "door", "disable_touch_start", ...).
    HandMap& marker(const std::string& name, float x, float y) {
        _markers.push_back({name, {x, y}});
        return *this;
    }
    /// An enemy spawn whose record position (bottom centre) is `feet`; `path` as the "type" text.
    HandMap& enemy(int gid, engine::Vec2 feet, const std::string& path = "") {
        _enemies.push_back({gid, feet, path});
        return *this;
    }
    /// A gate's object rectangle (bottom-left corner, size).
    HandMap& gate(engine::Rect rect) {
        _gates.push_back(rect);
        return *this;
    }
    /// A checkpoint's object rectangle (bottom-left corner, size).
    HandMap& checkpoint(engine::Rect rect) {
        _checkpoints.push_back(rect);
        return *this;
    }
    /// A tile of the "items" layer (column, row from the top).
    HandMap& item(int gid, int column, int row) {
        _items[{column, row}] = gid;
        return *this;
    }
    /// A tile of the "bricks" layer.
    HandMap& brick(int gid, int column, int row) {
        _bricks[{column, row}] = gid;
        return *this;
    }

    /// The TMX text.
    std::string text() const {
        const float height = kRows * kTile;
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
                        "renderorder=\"right-down\" width=\"" +
                        std::to_string(_columns) + "\" height=\"" + std::to_string(kRows) +
                        "\" tilewidth=\"72\" tileheight=\"72\" infinite=\"0\">\n <properties>"
                        "<property name=\"music\" value=\"bg_music_1\"/></properties>\n";
        s += layer(1, "items", _items);
        if (!_bricks.empty()) s += layer(2, "bricks", _bricks);
        int id = 1;
        s += " <objectgroup id=\"10\" name=\"terrain\">\n";
        for (const auto& [name, p] : _markers)
            s += "  <object id=\"" + std::to_string(id++) + "\" name=\"" + name + "\" x=\"" + num(p.x) + "\" y=\"" +
                 num(height - p.y) + "\"><point/></object>\n";
        for (const auto& [name, ends] : _terrain) {
            const auto& [a, b] = ends;
            s += "  <object id=\"" + std::to_string(id++) + "\" name=\"" + name + "\" x=\"" + num(a.x) + "\" y=\"" +
                 num(height - a.y) + "\"><polyline points=\"0,0 " + num(b.x - a.x) + "," + num(a.y - b.y) +
                 "\"/></object>\n";
        }
        s += " </objectgroup>\n";
        if (!_enemies.empty()) {
            s += " <objectgroup id=\"11\" name=\"enemies\">\n";
            for (const auto& e : _enemies) {
                s += "  <object id=\"" + std::to_string(id++) + "\" gid=\"" + std::to_string(e.gid) + "\"" +
                     (e.path.empty() ? "" : " type=\"" + e.path + "\"") + " x=\"" + num(e.feet.x - kTile / 2) +
                     "\" y=\"" + num(height - e.feet.y) + "\" width=\"72\" height=\"72\"/>\n";
            }
            s += " </objectgroup>\n";
        }
        s += rects(12, "fly_point", _gates, id);
        s += rects(13, "save_point", _checkpoints, id);
        return s + "</map>\n";
    }

private:
    struct Enemy {
        int gid;
        engine::Vec2 feet;
        std::string path;
    };
    static std::string num(float v) {
        std::string t = std::to_string(v);
        while (!t.empty() && t.back() == '0') t.pop_back();
        if (!t.empty() && t.back() == '.') t.pop_back();
        return t;
    }
    std::string layer(int id, const char* name, const std::map<std::pair<int, int>, int>& tiles) const {
        std::string s = " <layer id=\"" + std::to_string(id) + "\" name=\"" + name + "\" width=\"" +
                        std::to_string(_columns) + "\" height=\"" + std::to_string(kRows) +
                        "\">\n  <data encoding=\"csv\">\n";
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < _columns; ++c) {
                auto it = tiles.find({c, r});
                s += std::to_string(it == tiles.end() ? 0 : it->second);
                if (r < kRows - 1 || c < _columns - 1) s += ",";
            }
            s += "\n";
        }
        return s + "</data>\n </layer>\n";
    }
    /// Tile objects: the file's y is the rectangle's bottom edge (y down), as the editor writes them.
    static std::string rects(int groupId, const char* name, const std::vector<engine::Rect>& list, int& id) {
        if (list.empty()) return "";
        const float height = kRows * kTile;
        std::string s = " <objectgroup id=\"" + std::to_string(groupId) + "\" name=\"" + name + "\">\n";
        for (const engine::Rect& r : list)
            s += "  <object id=\"" + std::to_string(id++) + "\" gid=\"108\" x=\"" + num(r.origin.x) + "\" y=\"" +
                 num(height - r.origin.y) + "\" width=\"" + num(r.size.width) + "\" height=\"" + num(r.size.height) +
                 "\"/>\n";
        return s + " </objectgroup>\n";
    }

    int _columns;
    std::vector<std::pair<std::string, engine::Vec2>> _markers;
    std::vector<std::pair<std::string, std::pair<engine::Vec2, engine::Vec2>>> _terrain;
    std::vector<Enemy> _enemies;
    std::vector<engine::Rect> _gates;
    std::vector<engine::Rect> _checkpoints;
    std::map<std::pair<int, int>, int> _items;
    std::map<std::pair<int, int>, int> _bricks;
};

} // namespace tarbo::test
