#pragma once
// A text widget drawn with a bitmap font (".fnt"). Anchor (0.5, 0.5); its size is the laid-out
// text. Without a usable font file the text is drawn with the default TrueType font at 20 points.

#include <memory>
#include <string>
#include <vector>

#include "ui/Widget.h"

namespace engine {

class BitmapFont;

class BitmapText : public Widget {
public:
    /// An empty text without a bitmap font (in the release pool).
    static BitmapText* create() { return engine::created(new (std::nothrow) BitmapText()); }
    static BitmapText* create(const std::string& text, const std::string& fntFile);
    bool init() override;
    ~BitmapText() override;

    /// The bitmap font file (resolved through the search paths); a missing or broken one logs and
    /// falls back to the default TrueType font.
    void setFontFile(const std::string& fntFile);
    const std::string& getFontFile() const { return _fntFile; }
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    size_t getStringLength() const;
    /// Whether a bitmap font is in use (false: the TrueType fallback).
    bool hasBitmapFont() const { return _font != nullptr; }

    /// Ignored: the size is the laid-out text's.
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    BitmapText() = default;
    Widget* createBlank() const override { return BitmapText::create(); }
    void copyOwnProperties(const Widget* model) override;
    void relayout();

    struct PlacedGlyph {
        Rect source;
        Vec2 origin; // bottom-left in the widget's space
        int page;
    };
    std::string _fntFile;
    std::string _text;
    std::shared_ptr<const BitmapFont> _font;
    std::vector<PlacedGlyph> _glyphs;
    Label* _fallback = nullptr; // retained; used without a bitmap font
};

} // namespace engine
