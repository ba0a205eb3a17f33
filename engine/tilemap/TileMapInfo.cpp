/*
 * Reads Tiled map XML into a TileMapInfo and answers gid lookups on the result.
 * TileMapInfo::create finds and reads the file, createFromText runs a TmxParser over the text, and
 * the parser fills the info directly. Tile sets are read and sorted by first gid before the layers
 * and objects, since gid lookups search that sorted list. A walk over the map's elements then
 * reads layers, image layers and object groups, passing offset, opacity and visibility down
 * through nested groups. Broken tile layers and map attributes stop the parse, while missing
 * images, tile sets and templates are only logged.
 */
#include "tilemap/TileMapInfo.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>

#include "core/Files.h"
#include "core/Log.h"
#include "tilemap/TileFlags.h"

namespace engine {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// A long level is a few tens of thousands of tiles; this bounds what a broken or hostile file can
// make us allocate (64 MB of gids).
constexpr size_t kMaxTilesPerMap = size_t(1) << 24;
// The parser calls itself for each nested group, so this bounds the stack a file can use: 32
// levels are read, a 33rd fails the map.
constexpr int kMaxGroupDepth = 32;
// Class properties nest too: eight levels are read, and a class on the ninth is kept as an empty
// map without failing the file.
constexpr int kMaxPropertyDepth = 8;

// Keeps the slash, so that joinPath can simply append a name: "maps/level.tmx" gives "maps/", and
// a path without a folder gives an empty string.
std::string dirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Absolute names ignore `dir`. Normalizing folds "maps/" and "../tiles/a.tsx" into "tiles/a.tsx";
// the template code depends on this, because it uses such paths as cache keys and compares them to
// find a tile set.
std::string joinPath(const std::string& dir, const std::string& name) {
    if (name.empty()) return name;
    std::filesystem::path p =
        Files::isAbsolutePath(name) ? std::filesystem::path(name) : std::filesystem::path(dir + name);
    return p.lexically_normal().string();
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* attr(const XMLElement* e, const char* name) { return e ? e->Attribute(name) : nullptr; }

// A missing attribute gives `def`, and so does a value that is not finite or reaches 1e30, which
// keeps infinities out of the positions and sizes read through it.
float toFloat(const char* v, float def) {
    if (!v) return def;
    double d = leadingNumber(v);
    return std::isfinite(d) && std::fabs(d) < 1e30 ? float(d) : def;
}

int toInt(const char* v, int def) {
    if (!v) return def;
    return leadingInt(v);
}

// Gids are unsigned 32-bit words whose top bits are flags.
uint32_t toGid(const char* v) {
    if (!v) return 0;
    uint64_t g = 0;
    for (const char* p = v; *p >= '0' && *p <= '9'; ++p) {
        g = g * 10 + uint64_t(*p - '0');
        // The check runs after each digit, so the 64-bit sum cannot wrap however long the number
        // is; a value past 32 bits counts as no tile.
        if (g > 0xFFFFFFFFull) return 0;
    }
    return uint32_t(g);
}

uint8_t opacityOf(const XMLElement* e) {
    float o = std::clamp(toFloat(attr(e, "opacity"), 1.0f), 0.0f, 1.0f);
    return uint8_t(std::lround(o * 255));
}

bool visibleOf(const XMLElement* e) { return toInt(attr(e, "visible"), 1) != 0; }

// Later entries overwrite earlier ones of the same name, including those already in `out`;
// readObject relies on that to lay an object's properties over its template's.
void readProperties(const XMLElement* props, ValueMap& out, int depth = 0) {
    if (!props) return;
    for (const XMLElement* p = props->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
        const char* name = p->Attribute("name");
        if (!name) continue;
        const char* type = p->Attribute("type");
        if (type && std::string(type) == "class") {
            ValueMap members;
            if (depth < kMaxPropertyDepth) readProperties(p->FirstChildElement("properties"), members, depth + 1);
            out[name] = Value(std::move(members));
            continue;
        }
        const char* value = p->Attribute("value");
        if (!value) value = p->GetText(); // multi-line text is written as the element's content
        out[name] = Value(std::string(value ? value : ""));
    }
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Standard base64 with white space allowed anywhere; `badAt` is the offset of the first bad byte.
bool decodeBase64(const char* text, std::vector<uint8_t>& out, size_t& badAt) {
    out.clear();
    out.reserve(std::char_traits<char>::length(text) / 4 * 3 + 3);
    // `acc` collects six bits per character and `bits` counts those not yet written. Four
    // characters give 24 bits and so three bytes; what the shift pushes out of the top was written
    // before.
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    size_t sextets = 0;
    for (size_t i = 0; text[i]; ++i) {
        char c = text[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int d = base64Digit(c);
        if (d < 0 || padding) {
            badAt = i;
            return false;
        }
        ++sextets;
        acc = (acc << 6) | uint32_t(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xFF));
        }
    }
    // Two leftover characters carry one byte and three carry two, but a single one holds only six
    // bits, so the text was cut off. Missing '=' signs are accepted.
    if (sextets % 4 == 1) {
        badAt = std::char_traits<char>::length(text);
        return false;
    }
    return true;
}

// zlib or gzip (told apart by their headers) into exactly `expected` bytes.
bool inflateData(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out, std::string& why) {
    // The output buffer has exactly the expected size, so a small file that unpacks to far more
    // cannot make the loader allocate more.
    out.assign(expected, 0);
    z_stream zs{};
    // Adding 32 to the largest window size, 15, tells zlib to detect a zlib or gzip header by
    // itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        why = "the decompressor cannot start";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(expected);
    // One call with Z_FINISH is enough, as all the input and all the output space are there from
    // the start. Z_STREAM_END means the stream ended inside the buffer; Z_BUF_ERROR means that
    // input or output ran out first.
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = expected - zs.avail_out;
    inflateEnd(&zs);
    if (rc == Z_STREAM_END && produced == expected) return true;
    if (rc == Z_BUF_ERROR && zs.avail_out == 0)
        why = "the data holds more tiles than the layer";
    else if (rc == Z_STREAM_END || rc == Z_BUF_ERROR)
        why = "the data holds " + std::to_string(produced / 4) + " tiles, expected " + std::to_string(expected / 4);
    else
        why = std::string("the compressed data is corrupt (") + (zs.msg ? zs.msg : "zlib error") + ")";
    return false;
}

// Decimal gids separated by commas and white space.
bool parseCsv(const char* text, size_t limit, std::vector<uint32_t>& out, std::string& why) {
    out.clear();
    out.reserve(limit);
    const char* p = text ? text : "";
    while (*p) {
        // Separators are skipped one by one, so a trailing or doubled comma adds no entry; the
        // caller finds missing tiles by comparing counts.
        if (*p == ',' || *p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') {
            ++p;
            continue;
        }
        if (*p < '0' || *p > '9') {
            why = "CSV entry " + std::to_string(out.size() + 1) + " is not a number";
            return false;
        }
        uint64_t v = 0;
        while (*p >= '0' && *p <= '9') {
            v = v * 10 + uint64_t(*p++ - '0');
            if (v > 0xFFFFFFFFull) {
                why = "CSV entry " + std::to_string(out.size() + 1) + " is larger than a gid";
                return false;
            }
        }
        if (out.size() == limit) {
            why = "the data holds more tiles than the layer";
            return false;
        }
        out.push_back(uint32_t(v));
    }
    return true;
}

// A number as strtod reads it; the decimal form Tiled writes ("-12.5") without its locale lookups.
double number(const char* p, char** end) {
    const char* q = p + (*p == '-' || *p == '+');
    if (*q >= '0' && *q <= '9') {
        double d = 0;
        // `stop` becomes the end of the run of digits and dots. "12.5," is taken up to the comma;
        // "1e3" stops at the e and "1.2.3" parses short of the end, so both are left to strtod.
        const char* stop = q;
        while ((*stop >= '0' && *stop <= '9') || *stop == '.') ++stop;
        auto r = std::from_chars(q, stop, d, std::chars_format::fixed);
        if (r.ec == std::errc() && r.ptr == stop && *stop != 'e' && *stop != 'E') {
            *end = const_cast<char*>(stop);
            return *p == '-' ? -d : d;
        }
    }
    return std::strtod(p, end);
}

// "x,y x,y ..." as Tiled writes polyline and polygon points.
bool parsePoints(const char* text, ValueVector& out) {
    out.clear();
    const char* p = text ? text : "";
    while (*p) {
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
        if (!*p) break;
        char* end = nullptr;
        double x = number(p, &end);
        // A comma must follow x directly: "0,0 16,8" gives two points. `end == p` means that no
        // number was read. On failure the points already read stay in `out`, and readObject uses
        // them.
        if (end == p || *end != ',') return false;
        p = end + 1;
        double y = number(p, &end);
        if (end == p || !std::isfinite(x) || !std::isfinite(y)) return false;
        p = end;
        // Points keep the file's values, y down: neither the group offset nor the flip of the
        // object's own y is applied to them.
        ValueMap point;
        point["x"] = Value(float(x));
        point["y"] = Value(float(y));
        out.emplace_back(std::move(point));
    }
    return true;
}

// A tile set or template that a map names: only a regular file of sensible size is read, so a
// map cannot make the loader read a device or a huge file.
std::string readReferencedFile(const std::string& path) {
    std::error_code ec;
    std::string full = Files::getInstance()->fullPath(path);
    if (full.empty() || !std::filesystem::is_regular_file(full, ec)) return "";
    auto size = std::filesystem::file_size(full, ec);
    // 16 << 20 is 16 MiB. A refusal gives the same empty string as an empty file, and the callers
    // treat both as unreadable.
    if (ec || size > (uintmax_t(16) << 20)) return "";
    return Files::getInstance()->readText(full);
}

// What a layer inherits from the groups around it. Each nested group works on its own copy, so a
// group's values end with the group.
struct GroupState {
    Vec2 offset;       // pixels, y down
    float opacity = 1; // 0..1
    bool visible = true;
};

} // namespace

// Reads one map document into a TileMapInfo. Fatal problems set `error`; recoverable ones are logged.
class TmxParser {
public:
    TmxParser(TileMapInfo* info, std::string sourceName) : _info(info), _source(std::move(sourceName)) {}

    bool parse(const std::string& xml);
    const std::string& error() const { return _error; }

private:
    bool fail(const std::string& why) {
        // The first reason is kept, so callers can pass on the false of an inner call without
        // hiding why it failed.
        if (_error.empty()) _error = why;
        return false;
    }
    void warn(const std::string& what) { log("tmx: %s: %s", _source.c_str(), what.c_str()); }

    bool readTileset(const XMLElement* e);
    void readTilesetBody(const XMLElement* e, TileSetInfo* ts, const std::string& baseDir);
    void readAnimation(const XMLElement* animation, int id, TileSetInfo* ts);
    std::string resolveImage(const std::string& baseDir, const std::string& source, const std::string& owner);
    bool walk(const XMLElement* parent, const GroupState& state, int depth);
    bool readLayer(const XMLElement* e, const GroupState& state);
    bool readLayerData(const XMLElement* data, const std::string& name, size_t count, std::vector<uint32_t>& out);
    void readImageLayer(const XMLElement* e, const GroupState& state);
    void readObjectGroup(const XMLElement* e, const GroupState& state);
    Value readObject(const XMLElement* o, const Vec2& offset);
    // A parsed template file. `object` points into `doc`, so the document has to live as long as
    // the template is used; an entry without `object` records a file that failed.
    struct Template {
        std::unique_ptr<XMLDocument> doc;
        const XMLElement* object = nullptr;
        int firstGid = 0;        // of its tile set reference, 0 when none
        std::string tilesetPath; // full path of that tile set
    };
    const Template* loadTemplate(const std::string& source);
    uint32_t mapTemplateGid(const Template& t, uint32_t gid);

    TileMapInfo* _info;
    std::string _source;
    std::string _error;
    size_t _tilesUsed = 0;
    // Numbers tile and image layers in one series, in document order, so that they stack correctly
    // as children of the map; object groups take no number.
    int _nextOrder = 0;
    float _mapHeightPx = 0;
    // Keyed by resolved path. A std::map keeps its entries in place when others are added, so the
    // pointers loadTemplate returns stay valid for the parser's life.
    std::map<std::string, Template> _templates;
};

// Checks the root element and its numbers before reading any content, then reads tile sets,
// properties and layers in that order. False means that error() holds the reason.
bool TmxParser::parse(const std::string& xml) {
    XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return fail(std::string("not well-formed XML (") + (doc.ErrorStr() ? doc.ErrorStr() : "unknown error") + ")");
    const XMLElement* map = doc.RootElement();
    if (!map || std::string(map->Name()) != "map")
        return fail(std::string("the root element is <") + (map ? map->Name() : "") + ">, not <map>");
    const char* orientation = map->Attribute("orientation");
    if (orientation && std::string(orientation) != "orthogonal")
        return fail(std::string("orientation \"") + orientation + "\" is not supported; only orthogonal maps are");
    if (toInt(map->Attribute("infinite"), 0) != 0)
        return fail("infinite maps are not supported; untick Infinite in the map's properties in Tiled");
    int width = toInt(map->Attribute("width"), 0), height = toInt(map->Attribute("height"), 0);
    int tw = toInt(map->Attribute("tilewidth"), 0), th = toInt(map->Attribute("tileheight"), 0);
    if (width <= 0 || height <= 0 || tw <= 0 || th <= 0)
        return fail("width, height, tilewidth and tileheight must be positive (got " + std::to_string(width) + ", " +
                    std::to_string(height) + ", " + std::to_string(tw) + ", " + std::to_string(th) + ")");
    // Both numbers are known to be positive here, so converting them to size_t cannot turn a
    // negative size into a huge one.
    if (size_t(width) * size_t(height) > kMaxTilesPerMap)
        return fail(std::to_string(width) + " x " + std::to_string(height) + " tiles is more than a map may hold");
    if (tw > 4096 || th > 4096) return fail("tiles larger than 4096 pixels are not supported");
    _info->_mapSize = Size(float(width), float(height));
    _info->_tileSize = Size(float(tw), float(th));
    _mapHeightPx = float(height) * float(th);

    // Tile sets first: objects need them for their default sizes, wherever the file puts them.
    for (const XMLElement* e = map->FirstChildElement("tileset"); e; e = e->NextSiblingElement("tileset"))
        if (!readTileset(e)) return false;
    // getTileSetFor does a binary search, so the list has to be in order of first gid before
    // readObject uses it, and a file may list its sets in another order.
    std::stable_sort(_info->_tilesets.begin(), _info->_tilesets.end(),
                     [](const auto& a, const auto& b) { return a->firstGid < b->firstGid; });
    readProperties(map->FirstChildElement("properties"), _info->_properties);
    return walk(map, GroupState{}, 0);
}

bool TmxParser::readTileset(const XMLElement* e) {
    int firstGid = toInt(e->Attribute("firstgid"), 0);
    if (firstGid < 1) return fail("a <tileset> has no firstgid of 1 or more");
    Retained<TileSetInfo> ts(TileSetInfo::create());
    ts->firstGid = firstGid;
    const char* source = e->Attribute("source");
    if (!source) {
        readTilesetBody(e, ts.get(), _info->_resourcePath);
        _info->_tilesets.push_back(ts);
        return true;
    }
    std::string path = joinPath(_info->_resourcePath, source);
    // The resolved path is kept for mapTemplateGid, which finds the set by it; the source text
    // serves as the name until the file gives one.
    ts->sourceFile = path;
    ts->name = source;
    std::string text = readReferencedFile(path);
    XMLDocument doc;
    if (text.empty()) {
        warn(std::string("tile set ") + source + " cannot be read; its tiles are not drawn");
    } else if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement() ||
               std::string(doc.RootElement()->Name()) != "tileset") {
        warn(std::string("tile set ") + source + " is not a tile set file (" +
             (doc.Error() ? doc.ErrorStr() : "no <tileset> root") + "); its tiles are not drawn");
    } else {
        readTilesetBody(doc.RootElement(), ts.get(), dirOf(path));
    }
    // A set that could not be read is added too: its first gid still ends the range of the set
    // before it, so its gids are not looked up in that one.
    _info->_tilesets.push_back(ts);
    return true;
}

// Fills `ts` from a <tileset> element, whether it stands in the map or in its own file; `baseDir`
// is the folder its image paths start from. The tile count is read before the tiles because
// readAnimation checks frame ids against it.
void TmxParser::readTilesetBody(const XMLElement* e, TileSetInfo* ts, const std::string& baseDir) {
    if (const char* name = e->Attribute("name")) ts->name = name;
    float tw = float(toInt(e->Attribute("tilewidth"), 0)), th = float(toInt(e->Attribute("tileheight"), 0));
    ts->tileSize = tw > 0 && th > 0 ? Size(tw, th) : _info->_tileSize;
    ts->spacing = std::max(0, toInt(e->Attribute("spacing"), 0));
    ts->margin = std::max(0, toInt(e->Attribute("margin"), 0));
    ts->tileCount = std::max(0, toInt(e->Attribute("tilecount"), 0));
    ts->columns = std::max(0, toInt(e->Attribute("columns"), 0));
    if (const XMLElement* off = e->FirstChildElement("tileoffset"))
        ts->tileOffset = Vec2(toFloat(off->Attribute("x"), 0), toFloat(off->Attribute("y"), 0));
    readProperties(e->FirstChildElement("properties"), ts->properties);
    if (const XMLElement* image = e->FirstChildElement("image")) {
        ts->imageSource = attr(image, "source") ? image->Attribute("source") : "";
        ts->imageSize = Size(float(std::max(0, toInt(image->Attribute("width"), 0))),
                             float(std::max(0, toInt(image->Attribute("height"), 0))));
        ts->imagePath = resolveImage(baseDir, ts->imageSource, ts->name);
    }
    for (const XMLElement* tile = e->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile")) {
        int id = toInt(tile->Attribute("id"), -1);
        if (id < 0) continue;
        ValueMap props;
        readProperties(tile->FirstChildElement("properties"), props);
        const char* type = tile->Attribute("type") ? tile->Attribute("type") : tile->Attribute("class");
        // A custom property called type is kept over the tile's own attribute, and an empty
        // attribute adds nothing.
        if (type && *type && !props.count("type")) props["type"] = Value(std::string(type));
        if (!props.empty()) ts->tileProperties[id] = std::move(props);
        if (const XMLElement* animation = tile->FirstChildElement("animation")) readAnimation(animation, id, ts);
        if (const XMLElement* image = tile->FirstChildElement("image")) {
            TileSetInfo::TileImage ti;
            ti.source = attr(image, "source") ? image->Attribute("source") : "";
            ti.size = Size(float(std::max(0, toInt(image->Attribute("width"), 0))),
                           float(std::max(0, toInt(image->Attribute("height"), 0))));
            ti.path = resolveImage(baseDir, ti.source, ts->name);
            ts->tileImages[id] = std::move(ti);
        }
    }
    // Runs after the sizes, spacing and counts above are in place; TileMap calls it again once the
    // real image size is known.
    ts->deriveGridFromImage();
}

void TmxParser::readAnimation(const XMLElement* animation, int id, TileSetInfo* ts) {
    std::vector<TileSetInfo::AnimationFrame> frames;
    for (const XMLElement* f = animation->FirstChildElement("frame"); f; f = f->NextSiblingElement("frame")) {
        int tile = toInt(f->Attribute("tileid"), -1), duration = toInt(f->Attribute("duration"), 0);
        // Without a tilecount the upper bound is unknown, so only negative ids are dropped.
        if (tile < 0 || (ts->tileCount > 0 && tile >= ts->tileCount)) {
            warn("tile set \"" + ts->name + "\": tile " + std::to_string(id) + "'s animation names tile " +
                 std::to_string(tile) + ", which it does not have; that frame is dropped");
            continue;
        }
        frames.push_back({tile, std::max(1, duration)}); // a frame of 0 ms would make the cycle empty
    }
    if (!frames.empty()) ts->animations[id] = std::move(frames);
}

// For "../img/a.png" named in folder "maps/" this tries "img/a.png", then "../img/a.png", then
// just "a.png", and takes the first that Files finds. If none is found, the empty result makes
// TileMap skip the image without a second log line.
std::string TmxParser::resolveImage(const std::string& baseDir, const std::string& source, const std::string& owner) {
    if (source.empty()) return "";
    Files* files = Files::getInstance();
    // Tiled writes image paths relative to the file that names them; games often move images onto
    // a search path, so those are tried next.
    std::string found = files->fullPath(joinPath(baseDir, source));
    if (found.empty()) found = files->fullPath(source);
    if (found.empty()) found = files->fullPath(baseName(source));
    if (found.empty()) warn("tile set \"" + owner + "\": image " + source + " not found; its tiles are not drawn");
    return found;
}

// Visits children in document order, which is what gives layers their order numbers. Elements of
// other kinds are passed over; parse reads the map's own tile sets and properties.
bool TmxParser::walk(const XMLElement* parent, const GroupState& state, int depth) {
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string kind = e->Name();
        if (kind == "layer") {
            if (!readLayer(e, state)) return false;
        } else if (kind == "objectgroup") {
            readObjectGroup(e, state);
        } else if (kind == "imagelayer") {
            readImageLayer(e, state);
        } else if (kind == "group") {
            if (depth >= kMaxGroupDepth) return fail("groups nested deeper than 32 levels");
            // A copy, so that siblings after the group still see the outer values. Offsets add up,
            // opacities multiply, and a hidden group hides the layers inside it.
            GroupState inner = state;
            inner.offset += Vec2(toFloat(e->Attribute("offsetx"), 0), toFloat(e->Attribute("offsety"), 0));
            inner.opacity *= float(opacityOf(e)) / 255.0f;
            inner.visible = inner.visible && visibleOf(e);
            if (!walk(e, inner, depth + 1)) return false;
        }
    }
    return true;
}

bool TmxParser::readLayer(const XMLElement* e, const GroupState& state) {
    Retained<TileLayerInfo> layer(TileLayerInfo::create());
    layer->name = attr(e, "name") ? e->Attribute("name") : "";
    int w = toInt(e->Attribute("width"), int(_info->_mapSize.width));
    int h = toInt(e->Attribute("height"), int(_info->_mapSize.height));
    if (w <= 0 || h <= 0) return fail("layer \"" + layer->name + "\": width and height must be positive");
    size_t count = size_t(w) * size_t(h);
    // `_tilesUsed` never exceeds the limit, so the subtraction cannot wrap. The check comes before
    // decoding, so a layer's size is bounded before memory is set aside for its tiles.
    if (count > kMaxTilesPerMap - _tilesUsed)
        return fail("layer \"" + layer->name + "\": its tiles take the map past the " +
                    std::to_string(kMaxTilesPerMap) + " tiles a map may hold");
    const XMLElement* data = e->FirstChildElement("data");
    if (!data) return fail("layer \"" + layer->name + "\" has no <data>");
    if (!readLayerData(data, layer->name, count, layer->tiles)) return false;
    _tilesUsed += count;
    layer->layerSize = Size(float(w), float(h));
    readProperties(e->FirstChildElement("properties"), layer->properties);
    layer->visible = state.visible && visibleOf(e);
    // Example: a group opacity of 0.5 rounds to 128 of 255. A layer at 0.5 inside it is also 128,
    // and 128 * 128 / 255 = 64.25 gives 64.
    layer->opacity = uint8_t(std::lround(float(opacityOf(e)) * state.opacity));
    layer->offset = state.offset + Vec2(toFloat(e->Attribute("offsetx"), 0), toFloat(e->Attribute("offsety"), 0));
    layer->order = _nextOrder++;
    _info->_layers.push_back(layer);
    return true;
}

// Accepts <tile> elements, CSV and base64, the last optionally compressed. Each form must give
// exactly `count` gids: tiles are stored row by row with no position of their own, so one missing
// entry would shift those after it.
bool TmxParser::readLayerData(const XMLElement* data, const std::string& name, size_t count,
                              std::vector<uint32_t>& out) {
    auto bad = [&](const std::string& why) { return fail("layer \"" + name + "\": " + why); };
    if (data->FirstChildElement("chunk")) return bad("chunked data (an infinite map) is not supported");
    const char* encoding = data->Attribute("encoding");
    const char* compression = data->Attribute("compression");
    std::string enc = encoding ? encoding : "";
    std::string comp = compression ? compression : "";
    if (enc.empty()) {
        // The oldest form: one <tile gid="..."/> per tile.
        out.clear();
        for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
            if (out.size() == count) return bad("the data holds more tiles than the layer");
            out.push_back(toGid(t->Attribute("gid")));
        }
    } else if (enc == "csv") {
        if (!comp.empty()) return bad("CSV data cannot be compressed (compression \"" + comp + "\")");
        std::string why;
        if (!parseCsv(data->GetText(), count, out, why)) return bad(why);
    } else if (enc == "base64") {
        std::vector<uint8_t> bytes;
        size_t badAt = 0;
        const char* text = data->GetText();
        if (!decodeBase64(text ? text : "", bytes, badAt)) return bad("bad base64 at byte " + std::to_string(badAt));
        if (comp == "zlib" || comp == "gzip") {
            std::vector<uint8_t> inflated;
            std::string why;
            if (!inflateData(bytes, count * 4, inflated, why)) return bad(why);
            bytes.swap(inflated);
        } else if (comp == "zstd") {
            return bad("zstd compression is not supported; save the map with zlib or gzip compression");
        } else if (!comp.empty()) {
            return bad("unknown compression \"" + comp + "\"");
        }
        // Uncompressed base64 has had no length check until here, and the loop below reads count *
        // 4 bytes.
        if (bytes.size() != count * 4)
            return bad("the data holds " + std::to_string(bytes.size() / 4) + " tiles, expected " +
                       std::to_string(count));
        out.resize(count);
        // Each gid is stored as four bytes, lowest first: 05 00 00 80 becomes 0x80000005, gid 5
        // with the top flag bit set. Building it by shifts gives the same result on machines of
        // either byte order.
        for (size_t i = 0; i < count; ++i)
            out[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 | uint32_t(bytes[i * 4 + 2]) << 16 |
                     uint32_t(bytes[i * 4 + 3]) << 24;
        return true;
    } else {
        return bad("unknown encoding \"" + enc + "\"");
    }
    // The <tile> and CSV branches already stop at too many entries, so what is caught here is too
    // few; CSV data without text counts as zero tiles.
    if (out.size() != count)
        return bad("the data holds " + std::to_string(out.size()) + " tiles, expected " + std::to_string(count));
    return true;
}

void TmxParser::readImageLayer(const XMLElement* e, const GroupState& state) {
    ImageLayerInfo layer;
    layer.name = attr(e, "name") ? e->Attribute("name") : "";
    readProperties(e->FirstChildElement("properties"), layer.properties);
    layer.visible = state.visible && visibleOf(e);
    layer.opacity = uint8_t(std::lround(float(opacityOf(e)) * state.opacity));
    layer.offset = state.offset + Vec2(toFloat(e->Attribute("offsetx"), 0), toFloat(e->Attribute("offsety"), 0));
    layer.order = _nextOrder++;
    if (const XMLElement* image = e->FirstChildElement("image")) {
        layer.imageSource = attr(image, "source") ? image->Attribute("source") : "";
        layer.imagePath = resolveImage(_info->_resourcePath, layer.imageSource, layer.name);
    }
    _info->_imageLayers.push_back(std::move(layer));
}

void TmxParser::readObjectGroup(const XMLElement* e, const GroupState& state) {
    Retained<ObjectGroup> group(ObjectGroup::create());
    group->setGroupName(attr(e, "name") ? e->Attribute("name") : "");
    readProperties(e->FirstChildElement("properties"), group->getProperties());
    Vec2 offset = state.offset + Vec2(toFloat(e->Attribute("offsetx"), 0), toFloat(e->Attribute("offsety"), 0));
    // The group gets the offset with y up, while readObject gets it with y down and adds it to
    // each object's position. The objects' x and y therefore already contain it and must not be
    // shifted by the group's offset again.
    group->setPositionOffset(Vec2(offset.x, -offset.y));
    group->setVisible(state.visible && visibleOf(e));
    group->setOpacity(uint8_t(std::lround(float(opacityOf(e)) * state.opacity)));
    for (const XMLElement* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object"))
        group->getObjects().push_back(readObject(o, offset));
    _info->_objectGroups.push_back(group);
}

const TmxParser::Template* TmxParser::loadTemplate(const std::string& source) {
    std::string path = joinPath(_info->_resourcePath, source);
    auto it = _templates.find(path);
    // A file that failed before stays in the map without an object, so a bad template is logged
    // once, not once per object.
    if (it != _templates.end()) return it->second.object ? &it->second : nullptr;
    Template& t = _templates[path];
    t.doc = std::make_unique<XMLDocument>();
    std::string text = readReferencedFile(path);
    if (text.empty()) {
        warn("template " + source + " cannot be read; its objects keep only their own attributes");
        return nullptr;
    }
    const XMLElement* root = nullptr;
    if (t.doc->Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) root = t.doc->RootElement();
    if (!root || std::string(root->Name()) != "template" || !root->FirstChildElement("object")) {
        warn("template " + source + " is not a template file; its objects keep only their own attributes");
        return nullptr;
    }
    t.object = root->FirstChildElement("object");
    if (const XMLElement* ts = root->FirstChildElement("tileset")) {
        t.firstGid = toInt(ts->Attribute("firstgid"), 0);
        // Relative to the template's own folder, not the map's, and normalized like a tile set's
        // sourceFile so that the two can be compared.
        if (ts->Attribute("source")) t.tilesetPath = joinPath(dirOf(path), ts->Attribute("source"));
    }
    return &t;
}

// A template numbers tiles by its own reference to the tile set. With first gid 1 in the template
// and 101 in the map, template gid 5 is local tile 4 and becomes 105; the flag bits are taken off
// for the sum and put back after it.
uint32_t TmxParser::mapTemplateGid(const Template& t, uint32_t gid) {
    if (gid == 0 || t.firstGid <= 0) return gid;
    uint32_t flags = gid & TileFlag::ALL;
    int local = int(gid & TileFlag::GID_MASK) - t.firstGid;
    for (const auto& ts : _info->_tilesets)
        if (!t.tilesetPath.empty() && ts->sourceFile == t.tilesetPath && local >= 0)
            return uint32_t(ts->firstGid + local) | flags;
    warn("a template's tile set " + t.tilesetPath + " is not one of the map's; its gid is kept as written");
    return gid;
}

namespace {
// The attributes an object map is built from, found in one pass over the element's attributes
// (a lookup by name walks them all each time).
struct ObjectAttributes {
    // These pointers refer to text owned by the XML document, which must outlive this struct; an
    // absent attribute stays null.
    const char* id = nullptr;
    const char* name = nullptr;
    const char* type = nullptr;
    const char* cls = nullptr;
    const char* x = nullptr;
    const char* y = nullptr;
    const char* width = nullptr;
    const char* height = nullptr;
    const char* rotation = nullptr;
    const char* visible = nullptr;
    const char* gid = nullptr;
    const char* templateFile = nullptr;

    explicit ObjectAttributes(const XMLElement* e) {
        if (!e) return;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            const char* n = a->Name();
            const char** slot = nullptr;
            switch (n[0]) {
            case 'i': slot = std::strcmp(n, "id") == 0 ? &id : nullptr; break;
            case 'n': slot = std::strcmp(n, "name") == 0 ? &name : nullptr; break;
            case 't':
                slot = std::strcmp(n, "type") == 0 ? &type : std::strcmp(n, "template") == 0 ? &templateFile : nullptr;
                break;
            case 'c': slot = std::strcmp(n, "class") == 0 ? &cls : nullptr; break;
            case 'x': slot = n[1] == 0 ? &x : nullptr; break;
            case 'y': slot = n[1] == 0 ? &y : nullptr; break;
            case 'w': slot = std::strcmp(n, "width") == 0 ? &width : nullptr; break;
            case 'h': slot = std::strcmp(n, "height") == 0 ? &height : nullptr; break;
            case 'r': slot = std::strcmp(n, "rotation") == 0 ? &rotation : nullptr; break;
            case 'v': slot = std::strcmp(n, "visible") == 0 ? &visible : nullptr; break;
            case 'g': slot = std::strcmp(n, "gid") == 0 ? &gid : nullptr; break;
            default: break;
            }
            // A slot already filled is left alone, so the first of several attributes with the
            // same name counts.
            if (slot && !*slot) *slot = a->Value();
        }
    }
};
} // namespace

// Builds the flat map of values that describes one object: template properties, then the object's
// own, then the standard fields on top. A custom property with a key such as x or width is thus
// overwritten; name and type follow their own rule below.
Value TmxParser::readObject(const XMLElement* o, const Vec2& offset) {
    const ObjectAttributes own(o);
    const Template* tpl = own.templateFile ? loadTemplate(own.templateFile) : nullptr;
    const XMLElement* base = tpl ? tpl->object : nullptr;
    const ObjectAttributes inherited(base);
    // An object's own attributes win over its template's.
    auto pick = [](const char* mine, const char* theirs) { return mine ? mine : theirs; };
    // The object's shape element, if it has one, replaces the template's.
    const XMLElement* ownShape = nullptr;
    for (const XMLElement* c = o->FirstChildElement(); c && !ownShape; c = c->NextSiblingElement())
        for (const char* s : {"polyline", "polygon", "ellipse", "point", "text"})
            if (std::strcmp(c->Name(), s) == 0) ownShape = c;
    auto shape = [&](const char* name) -> const XMLElement* {
        // Once the object has a shape of its own, the template's is not consulted at all: a
        // polygon based on an elliptic template must not become both.
        if (ownShape) return std::strcmp(ownShape->Name(), name) == 0 ? ownShape : o->FirstChildElement(name);
        return base ? base->FirstChildElement(name) : nullptr;
    };

    ValueMap m;
    if (base) readProperties(base->FirstChildElement("properties"), m);
    readProperties(o->FirstChildElement("properties"), m);

    uint32_t rawGid = 0;
    // The object's own gid is already in the map's numbering; one inherited from a template is in
    // the template's and has to be translated.
    if (own.gid)
        rawGid = toGid(own.gid);
    else if (inherited.gid)
        rawGid = mapTemplateGid(*tpl, toGid(inherited.gid));
    int gid = int(rawGid & TileFlag::GID_MASK);

    const char* widthText = pick(own.width, inherited.width);
    const char* heightText = pick(own.height, inherited.height);
    float width = toFloat(widthText, 0), height = toFloat(heightText, 0);
    // The tile's size applies only when both attributes are absent; if just one is given, the
    // other stays 0.
    if (gid > 0 && !widthText && !heightText) {
        // A tile object drawn at its tile's own size.
        if (TileSetInfo* ts = _info->getTileSetFor(gid)) {
            Size s = ts->getTileImageSize(gid);
            width = s.width;
            height = s.height;
        }
    }
    float x = toFloat(own.x, 0) + offset.x;
    float yInFile = toFloat(own.y, 0) + offset.y;
    int id = toInt(own.id, 0);
    // Name and type come from the object; a custom property of that name stands in when it has none.
    const char* name = pick(own.name, inherited.name);
    const char* typeAttr = pick(own.type, inherited.type);
    const char* type = typeAttr ? typeAttr : pick(own.cls, inherited.cls);
    // An empty name gives way to a custom property called name; without one, the key is still
    // stored with an empty string. An object's own empty name also hides its template's, since
    // pick tests only for presence.
    bool nameFromObject = (name && *name) || !m.count("name");
    bool typeFromObject = (type && *type) || !m.count("type");

    ValueVector points[2];
    // Index 0 is the polygon, 1 the polyline. Presence is remembered apart from the points, so a
    // shape whose points are bad still gets its key.
    bool hasPoints[2] = {false, false};
    const char* pointKinds[2] = {"polygon", "polyline"};
    for (int k = 0; k < 2; ++k) {
        const XMLElement* s = shape(pointKinds[k]);
        if (!s) continue;
        hasPoints[k] = true;
        if (!parsePoints(s->Attribute("points"), points[k]))
            warn("object " + std::to_string(id) + " (\"" + (name ? name : "") + "\"): bad " + pointKinds[k] +
                 " points; the points after the bad one are dropped");
    }
    const XMLElement* text = shape("text");

    // Keys go in in ascending order, each placed at the end without a search.
    auto put = [&m](const char* key, Value v) { m.insert_or_assign(m.end(), key, std::move(v)); };
    if (shape("ellipse")) put("ellipse", Value(true));
    if (gid > 0) {
        // Tiled mirrors tile objects with the flag bits of their gid; like "ellipse", a key only when true.
        if (rawGid & TileFlag::HORIZONTAL) put("flipX", Value(true));
        if (rawGid & TileFlag::VERTICAL) put("flipY", Value(true));
        put("gid", Value(gid));
    }
    put("height", Value(height));
    put("id", Value(id));
    if (nameFromObject) put("name", Value(std::string(name ? name : "")));
    if (shape("point")) put("point", Value(true));
    if (hasPoints[0]) put("polygonPoints", Value(std::move(points[0])));
    if (hasPoints[1]) put("polylinePoints", Value(std::move(points[1])));
    put("rotation", Value(toFloat(pick(own.rotation, inherited.rotation), 0)));
    if (text) put("text", Value(std::string(text->GetText() ? text->GetText() : "")));
    if (typeFromObject) put("type", Value(std::string(type ? type : "")));
    put("visible", Value(toInt(pick(own.visible, inherited.visible), 1) != 0));
    put("width", Value(width));
    put("x", Value(x));
    // y is measured up from the map's bottom edge: on a map 160 high, a rectangle at y 32 with
    // height 16 gets 160 - 32 - 16 = 112. The height used is the final one, after the template and
    // tile size defaults.
    put("y", Value(_mapHeightPx - yInFile - height));
    return Value(std::move(m));
}

TileMapInfo* TileMapInfo::create(const std::string& tmxFile) {
    Files* files = Files::getInstance();
    std::string path = files->fullPath(tmxFile);
    if (path.empty()) {
        log("tmx: %s: no such file under the search paths or the resource root", tmxFile.c_str());
        return nullptr;
    }
    std::string text = files->readText(path);
    if (text.empty()) {
        log("tmx: %s: the file is empty or cannot be read", tmxFile.c_str());
        return nullptr;
    }
    // Relative file names start from the folder of the path that was found, while log lines show
    // the name that was asked for.
    return createFromText(text, dirOf(path), tmxFile);
}

TileMapInfo* TileMapInfo::createFromText(const std::string& xml, const std::string& resourcePath,
                                         const std::string& sourceName) {
    auto* info = new (std::nothrow) TileMapInfo();
    if (!info) return nullptr;
    info->_sourceName = sourceName.empty() ? "(map text)" : sourceName;
    // joinPath glues folder and name together, so "maps" has to become "maps/"; an empty path
    // stays empty, since a lone slash would mean the root folder.
    info->_resourcePath = resourcePath.empty() || resourcePath.back() == '/' ? resourcePath : resourcePath + "/";
    TmxParser parser(info, info->_sourceName);
    bool parsed = parser.parse(xml);
    if (!parsed) log("tmx: %s: %s", info->_sourceName.c_str(), parser.error().c_str());
    return created(info, parsed);
}

TileSetInfo* TileMapInfo::getTileSetFor(int gid) const {
    gid &= int(TileFlag::GID_MASK);
    if (gid <= 0) return nullptr;
    // The last tile set whose first gid is not above the gid.
    auto it = std::upper_bound(_tilesets.begin(), _tilesets.end(), gid,
                               [](int g, const Retained<TileSetInfo>& ts) { return g < ts->firstGid; });
    // With first gids 1 and 101, gid 100 stops at the second set and steps back to the first; gid
    // 101 runs to the end and steps back to the second. Stopping at the first set means that the
    // gid lies below all of them.
    if (it == _tilesets.begin()) return nullptr;
    TileSetInfo* ts = std::prev(it)->get();
    // A gid can lie in a gap past the last tile of the set before it; then it belongs to none.
    return ts->containsGid(gid) ? ts : nullptr;
}

ValueMap TileMapInfo::getTileProperties(int gid) const {
    TileSetInfo* ts = getTileSetFor(gid);
    if (!ts) return ValueMap();
    // Properties are keyed by local id: gid 105 in a set that starts at 101 is tile 4.
    auto it = ts->tileProperties.find((gid & int(TileFlag::GID_MASK)) - ts->firstGid);
    return it == ts->tileProperties.end() ? ValueMap() : it->second;
}

} // namespace engine
