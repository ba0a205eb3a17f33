/*
 * Lays out a string as rectangles of a bitmap font and draws them, or passes the string to a
 * TrueType label when there is no font. Changing the font or the text runs relayout, which
 * recomputes both the placed glyphs and the widget's size. draw then only replays the stored
 * glyphs, so anything that alters the text or font has to go through relayout first.
 */
#include "ui/BitmapText.h"

#include <algorithm>

#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Label.h"
#include "ui/BitmapFont.h"

namespace engine {

namespace {

// Turns UTF-8 into code points, dropping bytes that do not form a sequence. The bytes C3 A9 have
// one extra byte: C3 & 1F is 3, and (3 << 6) | 29 hex gives E9, which is é.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra <= 0 ? c : c & (0x3F >> extra);
        // A sequence cut off by the end of the string fails here, before its missing bytes are
        // read.
        bool ok = extra >= 0 && i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) { // a broken byte: skip it
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

} // namespace

BitmapText* BitmapText::create(const std::string& text, const std::string& fntFile) {
    BitmapText* t = create();
    if (!t) return nullptr;
    t->setFontFile(fntFile);
    t->setString(text);
    return t;
}

bool BitmapText::init() {
    if (!Widget::init()) return false;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    // relayout uses this label whenever no font is set, so it must exist before any text or font
    // is assigned.
    _fallback = Label::createWithFontName("", "", 20);
    if (!_fallback) return false;
    _fallback->retain();
    return true;
}

BitmapText::~BitmapText() {
    if (_fallback) _fallback->release();
}

void BitmapText::setFontFile(const std::string& fntFile) {
    _fntFile = fntFile;
    _font = fntFile.empty() ? nullptr : BitmapFont::load(fntFile);
    relayout();
}

void BitmapText::setString(const std::string& text) {
    _text = text;
    relayout();
}

size_t BitmapText::getStringLength() const { return decodeUtf8(_text).size(); }

// The given size is dropped and the text's own size is set again. The check covers a call made
// before init has created the label.
void BitmapText::setContentSize(const Size&) {
    if (_fallback) relayout();
}

void BitmapText::relayout() {
    _glyphs.clear();
    if (!_font) {
        _fallback->setString(_text);
        // The base version is called on purpose: this class's override would call relayout again
        // without end.
        Widget::setContentSize(_fallback->getContentSize());
        return;
    }
    // Lay out top-down first, then flip to y-up once the number of lines is known.
    struct Pending {
        Rect source;
        float x, top;
        int page;
    };
    std::vector<Pending> pending;
    float lineHeight = _font->getLineHeight(), x = 0, width = 0;
    int lines = 1;
    for (uint32_t cp : decodeUtf8(_text)) {
        if (cp == '\n') {
            width = std::max(width, x);
            x = 0;
            ++lines;
            continue;
        }
        const BitmapFont::Glyph* g = _font->findGlyph(cp);
        // A missing character is shown as a question mark; if the font lacks that too, it takes up
        // no room.
        if (!g) g = _font->findGlyph('?');
        if (!g) continue;
        // A glyph without area, such as a space, is not stored but still advances the pen below.
        if (g->rect.size.width > 0 && g->rect.size.height > 0)
            pending.push_back({g->rect, x + g->xOffset, float(lines - 1) * lineHeight + g->yOffset, g->page});
        x += g->xAdvance;
    }
    width = std::max(width, x);
    float height = float(lines) * lineHeight;
    // Tops are measured downwards and origins upwards from the bottom. With two lines of 30, a
    // glyph 20 high whose top is at 34 gets y = 60 - 34 - 20 = 6.
    for (const Pending& p : pending)
        _glyphs.push_back({p.source, Vec2(p.x, height - p.top - p.source.size.height), p.page});
    Widget::setContentSize(Size(width, height));
}

void BitmapText::copyOwnProperties(const Widget* model) {
    auto* m = static_cast<const BitmapText*>(model);
    _fntFile = m->_fntFile;
    _font = m->_font;
    _text = m->_text;
    relayout();
}

void BitmapText::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    Rgba color = getDrawColor();
    if (!_font) {
        drawText(renderer, worldTransform, _fallback, Vec2::ZERO, color);
        return;
    }
    if (color.a == 0) return;
    for (const PlacedGlyph& g : _glyphs) {
        const Texture* page = _font->getPage(g.page);
        if (!page) continue;
        renderer.drawTexture(*page, g.source, false,
                             worldTransform * AffineTransform::translation(g.origin.x, g.origin.y), g.source.size,
                             color);
    }
}

} // namespace engine
