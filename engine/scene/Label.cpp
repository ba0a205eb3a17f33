/*
 * Turns text into wrapped, measured lines and, while textures keep pixels, into one white picture
 * that draw tints. The factories resolve a font name to a file path and pass it to initWith.
 * Changes to text, font, size or box go through relayout, which measures, sets the content size
 * and ends in rebuildTexture; alignment changes need just rebuildTexture. Open fonts and the
 * results of font searches sit in process-wide tables shared by the labels.
 */
#include "scene/Label.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <utility>

#include "core/Files.h"
#include "core/Log.h"
#include "core/Utf8.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace engine {

namespace {

// Beyond this a text picture is a mistake (a runaway string), not a label.
constexpr int kMaxTextureSide = 4096;

// Tried in this order after the font bundled with the data and before the user's own folders; the
// first that opens wins.
const char* const kFontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", // Debian, Ubuntu
    "/usr/share/fonts/TTF/DejaVuSans.ttf",             // Arch
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf", // Fedora
    "/usr/share/fonts/truetype/DejaVuSans.ttf",
    "/usr/local/share/fonts/dejavu/DejaVuSans.ttf", // BSDs
    "/usr/local/share/fonts/DejaVuSans.ttf",
    "/Library/Fonts/DejaVuSans.ttf",
};

// Tests by opening for reading, so a file that is present but unreadable counts as missing.
bool fileExists(const std::string& path) {
    SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
    if (!f) return false;
    SDL_RWclose(f);
    return true;
}

// Open fonts by (file, pixel size), kept for the life of the process: labels change size and text
// often (counters), and opening a face each time would cost more than the text itself.
TTF_Font* fontFor(const std::string& path, int size) {
    // Never destroyed: open fonts live for the whole process.
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>();
    // No path means no font: the caller then measures by estimate and makes no picture.
    if (path.empty()) return nullptr;
    auto key = std::make_pair(path, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("label: the font library cannot start (%s)", TTF_GetError());
        // Failures are stored as well, here and for a font that will not open, so the same file
        // and size are neither retried nor logged again.
        fonts[key] = nullptr;
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) log("label: %s: cannot open the font (%s)", path.c_str(), TTF_GetError());
    fonts[key] = font;
    return font;
}

// Byte length of the first `count` code points of s.
size_t prefixBytes(const std::string& s, size_t count) {
    size_t i = 0, seen = 0;
    while (i < s.size()) {
        // Bytes of the form 10xxxxxx continue a code point; any other byte starts one. Stopping at
        // the next start, not right after the last counted one, takes in the continuation bytes:
        // for C3 A9 21 and count 1 the result is 2. A count past the end gives the whole length.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
        ++i;
    }
    return i;
}

// Gives widths and line heights from the font, or estimates from the font size when `font` is
// null, so that layout works either way. The font is borrowed from fontFor's table.
struct Measurer {
    TTF_Font* font;
    float fontSize;
    float width(const std::string& s) const {
        if (s.empty()) return 0;
        if (font) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0) return float(w);
        }
        // Also reached when SDL_ttf cannot measure the string. Five code points at size 20 count
        // as 0.6 * 20 * 5 = 60 wide.
        return 0.6f * fontSize * float(utf8Length(s)); // no font on this machine: an honest estimate
    }
    float lineHeight() const { return font ? float(TTF_FontLineSkip(font)) : std::ceil(fontSize * 1.17f); }
    // How many code points of s fit in `maxWidth` (at least one, so that wrapping always advances).
    size_t fitting(const std::string& s, float maxWidth) const {
        size_t total = utf8Length(s);
        size_t lo = 1, hi = total;
        while (lo < hi) {
            // Rounding up is what ends the search: with lo 1 and hi 2, rounding down would try 1
            // for ever. With code points 12 wide and maxWidth 40, five of them go 3 (36 fits), 4
            // (48 does not), result 3.
            size_t mid = (lo + hi + 1) / 2;
            if (width(s.substr(0, prefixBytes(s, mid))) <= maxWidth)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    }
};

// Fills lines greedily, word by word, and appends at least one line to `out`, even for an empty
// paragraph, so blank lines keep their height. A maxWidth of 0 turns wrapping off.
void wrapParagraph(const std::string& paragraph, float maxWidth, const Measurer& m, std::vector<std::string>& out) {
    if (maxWidth <= 0 || m.width(paragraph) <= maxWidth) {
        out.push_back(paragraph);
        return;
    }
    std::vector<std::string> words;
    size_t start = 0;
    // Runs of spaces give empty words, which joining turns back into spaces: "a", "", "b" becomes
    // "a  b" again. Leading spaces are lost when wrapping, because an empty `current` takes the
    // next word bare.
    while (start <= paragraph.size()) {
        size_t space = paragraph.find(' ', start);
        if (space == std::string::npos) space = paragraph.size();
        words.push_back(paragraph.substr(start, space - start));
        start = space + 1;
    }
    std::string current;
    // Leaves the last piece in `current`, so the next word can still join it on that line. A
    // single code point wider than the box stays whole, otherwise the loop could not end.
    auto flushLongWord = [&] {
        // A word wider than the box is broken where it overflows.
        while (utf8Length(current) > 1 && m.width(current) > maxWidth) {
            size_t n = m.fitting(current, maxWidth);
            size_t bytes = prefixBytes(current, n);
            out.push_back(current.substr(0, bytes));
            current = current.substr(bytes);
        }
    };
    for (const std::string& word : words) {
        std::string candidate = current.empty() ? word : current + " " + word;
        if (m.width(candidate) <= maxWidth) {
            current = candidate;
            continue;
        }
        if (!current.empty()) out.push_back(current);
        current = word;
        flushLongWord();
    }
    out.push_back(current);
}

// Where this machine keeps its installed fonts (each searched with its subfolders).
std::vector<std::string> systemFontFolders() {
    std::vector<std::string> out = {"/usr/share/fonts", "/usr/local/share/fonts"};
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A non-empty XDG_DATA_HOME replaces ~/.local/share; ~/.fonts is added in either case when
    // HOME is set.
    if (data && *data)
        out.push_back(std::string(data) + "/fonts");
    else if (home && *home)
        out.push_back(std::string(home) + "/.local/share/fonts");
    if (home && *home) out.push_back(std::string(home) + "/.fonts");
    out.push_back("/Library/Fonts");
    out.push_back("/System/Library/Fonts");
    return out;
}

// `found` holds answers for the present `folders`, so it has to be cleared whenever they change.
struct InstalledFonts {
    std::vector<std::string> folders = systemFontFolders();
    // font file name -> its full path, or "" when it is not installed (said once in the log)
    std::map<std::string, std::string> found;
};

InstalledFonts& installedFonts() {
    // Never destroyed: labels are made and changed until the process ends.
    static auto& fonts = *new InstalledFonts();
    return fonts;
}

// Returns the first regular file whose whole name, extension included, equals `fileName`; earlier
// folders win.
std::string findInstalledFont(const std::vector<std::string>& folders, const std::string& fileName) {
    namespace fs = std::filesystem;
    for (const std::string& folder : folders) {
        std::error_code ec;
        // The error_code forms keep a missing or unreadable folder from throwing: the walk of that
        // folder ends and the next one is tried.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec))
            if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path().string();
    }
    return std::string();
}

// The file a font name stands for: a file under the data folders (the search paths), else, for a
// bare file name, a font installed on the machine; "" (the default font) when it is neither,
// which the log says once per name.
std::string resolveFont(const std::string& name) {
    if (name.empty()) return std::string();
    // The data folders are asked on every call, before the remembered results, so a font that
    // appears there later takes precedence.
    std::string path = Files::getInstance()->fullPath(name);
    if (!path.empty()) return path;
    InstalledFonts& fonts = installedFonts();
    auto it = fonts.found.find(name);
    if (it != fonts.found.end()) return it->second;
    // The folder search compares bare file names, so a name with a path separator could never
    // match there.
    bool bare = name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
    std::string installed = bare ? findInstalledFont(fonts.folders, name) : std::string();
    if (installed.empty())
        log("label: font %s not found under the data folders%s; its text uses the default font", name.c_str(),
            bare ? " nor among the installed fonts" : "");
    // A miss is stored as "", which stops both the disk search and the log line from repeating
    // until forgetInstalledFonts.
    fonts.found[name] = installed;
    return installed;
}

} // namespace

// Labels already made keep their resolved path; they see the new folders when setFontName is next
// called on them, even with the same name.
void Label::setFontFolders(const std::vector<std::string>& folders) {
    installedFonts().folders = folders;
    forgetInstalledFonts();
}

const std::vector<std::string>& Label::getFontFolders() { return installedFonts().folders; }

void Label::forgetInstalledFonts() { installedFonts().found.clear(); }

// Searches on the first call and keeps the answer, even an empty one, for the life of the process.
// The data folders must therefore be set up before the first label that needs the default font;
// forgetInstalledFonts does not reset this.
const std::string& Label::getDefaultFontPath() {
    static const std::string path = [] {
        std::string bundled = Files::getInstance()->fullPath("fonts/DejaVuSans.ttf");
        if (!bundled.empty()) return bundled;
        for (const char* candidate : kFontCandidates)
            if (fileExists(candidate)) return std::string(candidate);
        if (const char* home = std::getenv("HOME")) {
            for (const char* sub : {"/.local/share/fonts/DejaVuSans.ttf", "/.fonts/DejaVuSans.ttf"}) {
                std::string p = std::string(home) + sub;
                if (fileExists(p)) return p;
            }
        }
        log("label: no DejaVu Sans font found (install fonts-dejavu-core); text is measured by estimate and "
            "not drawn");
        return std::string();
    }();
    return path;
}

Label::Label() { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

Label::~Label() {
    if (_texture) _texture->release();
}

Label* Label::create() { return createWithFontName("", "", 12); }

Label* Label::createWithFontFile(const std::string& text, const std::string& fontFile, float fontSize,
                                 const Size& dimensions, HorizontalAlign hAlignment, VerticalAlign vAlignment) {
    std::string path = resolveFont(fontFile);
    // The default file stands in, but the label keeps the requested name, so getFontName still
    // returns what was asked for. If this is empty too, the label is still made, with estimated
    // sizes.
    if (path.empty()) path = getDefaultFontPath();
    auto* label = new (std::nothrow) Label();
    return created(label, label && label->initWith(text, path, fontFile, fontSize, dimensions, hAlignment, vAlignment));
}

Label* Label::createWithFontName(const std::string& text, const std::string& fontName, float fontSize,
                                 const Size& dimensions, HorizontalAlign hAlignment, VerticalAlign vAlignment) {
    // A font file's name is honoured where it is found; other names ("Arial") mean the default font.
    std::string path = resolveFont(fontName);
    if (path.empty()) path = getDefaultFontPath();
    auto* label = new (std::nothrow) Label();
    return created(label, label && label->initWith(text, path, fontName, fontSize, dimensions, hAlignment, vAlignment));
}

bool Label::initWith(const std::string& text, const std::string& fontPath, const std::string& fontName, float fontSize,
                     const Size& dimensions, HorizontalAlign h, VerticalAlign v) {
    _text = text;
    _fontPath = fontPath;
    _fontName = fontName;
    // The finite test is needed because clamp lets NaN through. 0.2 becomes 1, 5000 becomes 1000,
    // NaN becomes 12.
    _fontSize = std::isfinite(fontSize) ? std::clamp(fontSize, 1.0f, 1000.0f) : 12.0f;
    // Negative sizes become 0, which relayout reads as "fit the text".
    _dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    _hAlignment = h;
    _vAlignment = v;
    // Has to come last, since it reads the fields set above.
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setFontSize(float size) {
    float s = std::isfinite(size) ? std::clamp(size, 1.0f, 1000.0f) : 12.0f;
    // Compared after clamping, so asking for 0.5 on a label of size 1 costs nothing.
    if (s == _fontSize) return;
    _fontSize = s;
    relayout();
}

void Label::setFontName(const std::string& fontName) {
    std::string path = resolveFont(fontName);
    if (path.empty()) path = getDefaultFontPath();
    // Stored before the path test because different names can lead to the same file: two unknown
    // names both give the default font, and then the name changes without a new layout.
    _fontName = fontName;
    if (path == _fontPath) return;
    _fontPath = path;
    relayout();
}

// No rebuild is needed: the picture is white and draw multiplies this colour in.
void Label::setTextColor(const Rgba& color) { _textColor = color; }

// Alignment moves lines inside the picture but changes neither wrapping nor size, so relayout is
// not needed.
void Label::setHorizontalAlignment(HorizontalAlign a) {
    if (a == _hAlignment) return;
    _hAlignment = a;
    rebuildTexture();
}

void Label::setVerticalAlignment(VerticalAlign a) {
    if (a == _vAlignment) return;
    _vAlignment = a;
    rebuildTexture();
}

void Label::setAlignment(HorizontalAlign h, VerticalAlign v) {
    _hAlignment = h;
    _vAlignment = v;
    rebuildTexture();
}

void Label::setDimensions(float width, float height) {
    // NaN and infinity count as 0, as negative values do.
    Size d(std::isfinite(width) ? std::max(0.0f, width) : 0.0f, std::isfinite(height) ? std::max(0.0f, height) : 0.0f);
    if (d == _dimensions) return;
    _dimensions = d;
    relayout();
}

// Splits the text at newlines, wraps each paragraph, measures the lines and derives the content
// size. `_lineWidths` stays parallel to `_lines`, which rebuildTexture relies on when aligning.
void Label::relayout() {
    Measurer m{fontFor(_fontPath, int(std::lround(_fontSize))), _fontSize};
    _lines.clear();
    _lineWidths.clear();
    if (!_text.empty()) {
        size_t start = 0;
        // With `<=`, a trailing newline adds an empty last line: "a\n" gives "a" and "". Empty
        // text is kept out above and gives no lines.
        while (start <= _text.size()) {
            size_t nl = _text.find('\n', start);
            if (nl == std::string::npos) nl = _text.size();
            std::string paragraph = _text.substr(start, nl - start);
            // Drops the carriage return of a "\r\n" line ending, so that it is not measured or
            // drawn.
            if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
            wrapParagraph(paragraph, _dimensions.width, m, _lines);
            start = nl + 1;
        }
    }
    float widest = 0;
    for (const std::string& line : _lines) {
        _lineWidths.push_back(m.width(line));
        widest = std::max(widest, _lineWidths.back());
    }
    _lineHeight = m.lineHeight();
    float w = _dimensions.width > 0 ? _dimensions.width : std::ceil(widest);
    float h = _dimensions.height > 0 ? _dimensions.height : _lineHeight * float(_lines.size());
    // Must precede rebuildTexture, which takes the picture's size from the content size.
    setContentSize(Size(w, h));
    rebuildTexture();
}

void Label::rebuildTexture() {
    // The old picture goes first, so each early return below leaves the label without one instead
    // of with an outdated one.
    if (_texture) {
        _texture->release();
        _texture = nullptr;
    }
    // Headless runs measure only; the picture is made for renderers that draw.
    if (!Texture::getKeepPixels() || _lines.empty()) return;
    TTF_Font* font = fontFor(_fontPath, int(std::lround(_fontSize)));
    if (!font) return;
    int w = int(std::ceil(_contentSize.width)), h = int(std::ceil(_contentSize.height));
    if (w <= 0 || h <= 0) return;
    // Limits the picture alone; the content size stays as laid out, and draw makes up for the
    // difference.
    if (w > kMaxTextureSide || h > kMaxTextureSide) {
        log("label: \"%.20s...\" would be %d x %d pixels; drawn clipped to %d", _text.c_str(), w, h, kMaxTextureSide);
        w = std::min(w, kMaxTextureSide);
        h = std::min(h, kMaxTextureSide);
    }
    // Zero-filled, so pixels no line touches stay fully transparent.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    float textHeight = _lineHeight * float(_lines.size());
    float top = 0;
    // `top` turns negative when the text is taller than the box: 45 of text centred in 20 starts
    // at -12.5, and the bounds test below drops the rows outside.
    if (_vAlignment == VerticalAlign::CENTER)
        top = (float(h) - textHeight) / 2;
    else if (_vAlignment == VerticalAlign::BOTTOM)
        top = float(h) - textHeight;
    for (size_t i = 0; i < _lines.size(); ++i) {
        if (_lines[i].empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, _lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) continue;
        // On little-endian machines this format lies in memory as R, G, B, A, which is why alpha
        // is read at byte 3.
        SDL_Surface* line = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(rendered);
        if (!line) continue;
        float x = 0;
        if (_hAlignment == HorizontalAlign::CENTER)
            x = (float(w) - _lineWidths[i]) / 2;
        else if (_hAlignment == HorizontalAlign::RIGHT)
            x = float(w) - _lineWidths[i];
        int x0 = int(std::floor(x)), y0 = int(std::floor(top + _lineHeight * float(i)));
        SDL_LockSurface(line);
        for (int y = 0; y < line->h; ++y) {
            int ty = y0 + y;
            if (ty < 0 || ty >= h) continue;
            // Rows are stepped by pitch, since a surface row may be padded beyond its width * 4
            // bytes.
            const uint8_t* src = static_cast<const uint8_t*>(line->pixels) + size_t(y) * size_t(line->pitch);
            for (int xx = 0; xx < line->w; ++xx) {
                int tx = x0 + xx;
                if (tx < 0 || tx >= w) continue;
                uint8_t* dst = rgba.data() + (size_t(ty) * size_t(w) + size_t(tx)) * 4;
                // Neighbouring line pictures can overlap. Keeping the larger alpha means the empty
                // margin of one line (0) does not erase a stroke of another (200).
                uint8_t a = std::max(dst[3], src[size_t(xx) * 4 + 3]);
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = a;
            }
        }
        SDL_UnlockSurface(line);
        SDL_FreeSurface(line);
    }
    _texture = Texture::createWithPixels(w, h, std::move(rgba), "label");
    // The label's own reference, given back by the next rebuild or the destructor.
    if (_texture) _texture->retain();
}

void Label::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    if (!_texture) return;
    Rgb c = getDisplayedColor();
    // Full scale is 255, so 128 and 128 give 16384 / 255 = 64; the colour channels below combine
    // the same way.
    unsigned alpha = unsigned(_textColor.a) * getDisplayedOpacity() / 255;
    if (alpha == 0) return;
    Rgba color(uint8_t(unsigned(_textColor.r) * c.r / 255), uint8_t(unsigned(_textColor.g) * c.g / 255),
               uint8_t(unsigned(_textColor.b) * c.b / 255), uint8_t(alpha));
    // The picture's size, not the content size, which may be fractional or beyond the limit. For
    // content 5000 high and a picture of 4096, the translation below shifts it by 904; a picture
    // rounded up past the content height is not shifted.
    Size size(float(_texture->getWidth()), float(_texture->getHeight()));
    // A picture clipped to the largest texture shows the top of the text.
    AffineTransform t =
        worldTransform * AffineTransform::translation(0, std::max(0.0f, _contentSize.height - size.height));
    renderer.drawTexture(*_texture, Rect(Vec2::ZERO, size), false, t, size, color);
}

} // namespace engine
