/*
 * Builds a glyph table and a list of page textures from the text of a font file and shares the
 * result by path. load resolves the name, answers from its cache where it can, and otherwise hands
 * the text and the file's folder to parse. parse takes each line as a tag followed by key=value
 * fields and fills the font from them. Once parsed, a font is looked up by code point and then by
 * the glyph's page number.
 */
#include "ui/BitmapFont.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "core/Files.h"
#include "core/Log.h"
#include "render/Texture.h"

namespace engine {

namespace {

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line) {
    // Scanning starts at the first space, which skips the tag; a line without a space gives an
    // empty map. For example, char id=65 x=2 yields id "65" and x "2".
    std::map<std::string, std::string> out;
    size_t i = line.find(' ');
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t eq = line.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = line.substr(i, eq - i);
        size_t v = eq + 1;
        std::string value;
        if (v < line.size() && line[v] == '"') {
            size_t close = line.find('"', v + 1);
            // An unclosed quote takes the rest of the line; i then lies past the end and the loop
            // stops.
            if (close == std::string::npos) close = line.size();
            value = line.substr(v + 1, close - v - 1);
            i = close + 1;
        } else {
            size_t end = line.find(' ', v);
            value = line.substr(v, end == std::string::npos ? std::string::npos : end - v);
            i = end;
        }
        out[key] = value;
    }
    return out;
}

// An absent key gives 0 and so does text that is not a number, since strtol finds no digits. Other
// values are clamped: x=70000 with a limit of 65535 becomes 65535. Callers can cast the result
// without a range check.
long number(const std::map<std::string, std::string>& f, const char* key, long lo, long hi) {
    auto it = f.find(key);
    if (it == f.end()) return 0;
    return std::clamp(std::strtol(it->second.c_str(), nullptr, 10), lo, hi);
}

} // namespace

BitmapFont::~BitmapFont() {
    for (Texture* t : _pages)
        if (t) t->release();
}

std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& file) {
    static std::map<std::string, std::shared_ptr<const BitmapFont>> cache;
    Files* fu = Files::getInstance();
    std::string full = fu->fullPath(file);
    if (full.empty()) {
        log("bitmap font: %s: file not found (check the name and the search paths)", file.c_str());
        return nullptr;
    }
    // The key is the resolved path, so different names for one file share a font. A failed parse
    // is stored as nullptr too, so the file is not read again.
    auto it = cache.find(full);
    if (it != cache.end()) return it->second;
    size_t slash = full.find_last_of('/');
    std::shared_ptr<const BitmapFont> font =
        parse(fu->readText(full), slash == std::string::npos ? "." : full.substr(0, slash), file);
    cache[full] = font;
    return font;
}

std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& folder,
                                              const std::string& file) {
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<BitmapFont> font(new BitmapFont());
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF file, which would otherwise end up in the
        // last value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string tag = line.substr(0, line.find(' '));
        auto f = fields(line);
        if (tag == "common") {
            font->_lineHeight = float(number(f, "lineHeight", 0, 4096));
        } else if (tag == "page") {
            long id = number(f, "id", 0, 15);
            // Pages may arrive in any order; numbers not yet seen stay nullptr. The clamp to 15
            // keeps the list at 16 entries or fewer.
            if (size_t(id) >= font->_pages.size()) font->_pages.resize(size_t(id) + 1, nullptr);
            std::string image = f.count("file") ? f["file"] : "";
            // The first image loaded for a page number wins, so a texture already held is not
            // overwritten without a release.
            if (folder.empty() || image.empty() || font->_pages[size_t(id)]) continue;
            std::string path = folder + "/" + image;
            Texture* t = Files::getInstance()->exists(path) ? Texture::createWithFile(path) : nullptr;
            if (t) {
                t->retain();
                font->_pages[size_t(id)] = t;
            } else {
                log("bitmap font: %s: page image %s cannot be loaded; its glyphs will not be drawn", file.c_str(),
                    image.c_str());
            }
        } else if (tag == "char") {
            Glyph g;
            uint32_t id = uint32_t(number(f, "id", 0, 0x10FFFF));
            g.rect = Rect(float(number(f, "x", 0, 65535)), float(number(f, "y", 0, 65535)),
                          float(number(f, "width", 0, 4096)), float(number(f, "height", 0, 4096)));
            g.xOffset = float(number(f, "xoffset", -4096, 4096));
            g.yOffset = float(number(f, "yoffset", -4096, 4096));
            g.xAdvance = float(number(f, "xadvance", -4096, 4096));
            g.page = int(number(f, "page", 0, 15));
            font->_glyphs[id] = g;
        }
    }
    if (font->_glyphs.empty()) {
        log("bitmap font: %s: no \"char\" lines; not a bitmap font", file.c_str());
        return nullptr;
    }
    // Without a usable lineHeight, the lowest glyph bottom stands in: a yoffset of 4 and a height
    // of 20 give 24.
    if (font->_lineHeight <= 0) {
        for (const auto& entry : font->_glyphs)
            font->_lineHeight = std::max(font->_lineHeight, entry.second.yOffset + entry.second.rect.size.height);
    }
    return font;
}

// The pointer refers into the font's own table, so the caller must keep the font alive while using
// it.
const BitmapFont::Glyph* BitmapFont::findGlyph(uint32_t codePoint) const {
    auto it = _glyphs.find(codePoint);
    return it == _glyphs.end() ? nullptr : &it->second;
}

Texture* BitmapFont::getPage(int page) const {
    return page >= 0 && size_t(page) < _pages.size() ? _pages[size_t(page)] : nullptr;
}

} // namespace engine
