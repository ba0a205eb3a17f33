#pragma once
// A line or block of text in one font, size and colour. Anchor (0.5, 0.5). Measured with SDL2_ttf
// even headless; its picture is made only while textures keep pixels (a renderer that draws).

#include <string>
#include <vector>

#include "scene/Node.h"

namespace engine {

class Texture;

enum class HorizontalAlign { LEFT, CENTER, RIGHT };
enum class VerticalAlign { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    /// An empty label in the default font (DejaVu Sans) at 12 points.
    static Label* create();
    /// A label in the TrueType font file `fontFile`: found through Files, else (a bare file name)
    /// among the fonts installed on the machine (see setFontFolders); the default font, with one log
    /// line per missing name, when it is neither. `fontSize` in points. `dimensions` 0 × 0: the box
    /// fits the text; a width > 0 wraps lines at that width; a height > 0 fixes the box's height.
    static Label* createWithFontFile(const std::string& text, const std::string& fontFile, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     HorizontalAlign hAlignment = HorizontalAlign::LEFT,
                                     VerticalAlign vAlignment = VerticalAlign::TOP);
    /// A label in the font a layout names: a font file of that name found as in
    /// createWithFontFile, else the default font.
    static Label* createWithFontName(const std::string& text, const std::string& fontName, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     HorizontalAlign hAlignment = HorizontalAlign::LEFT,
                                     VerticalAlign vAlignment = VerticalAlign::TOP);
    ~Label() override;

    /// The text (UTF-8; '\n' starts a new line).
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    /// Font size in points (values below 1 count as 1).
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    /// A font file or system font name, as in createWithFontFile / createWithFontName.
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _fontName; }
    /// The full path of the font file in use ("" when no font could be found).
    const std::string& getFontPath() const { return _fontPath; }

    /// The text's own colour; it multiplies with the node's colour and opacity.
    void setTextColor(const Rgba& color);
    const Rgba& getTextColor() const { return _textColor; }

    void setHorizontalAlignment(HorizontalAlign a);
    HorizontalAlign getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(VerticalAlign a);
    VerticalAlign getVerticalAlignment() const { return _vAlignment; }
    void setAlignment(HorizontalAlign h) { setHorizontalAlignment(h); }
    void setAlignment(HorizontalAlign h, VerticalAlign v);

    /// The box, in points (0 in a direction: fit the text that way). See createWithFontFile.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }

    /// The lines after wrapping, top to bottom.
    const std::vector<std::string>& getLines() const { return _lines; }
    int getLineCount() const { return int(_lines.size()); }
    /// Height of one line in points.
    float getLineHeight() const { return _lineHeight; }
    /// The picture of the text, white on transparent (the colour is applied when drawn); null headless.
    Texture* getTexture() const { return _texture; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

    /// The default font file found on this machine (DejaVu Sans), or "" when there is none.
    static const std::string& getDefaultFontPath();
    /// Replaces the folders (each searched with its subfolders) where installed fonts are looked
    /// for; by default those where the system and the user keep them. Forgets what was found.
    static void setFontFolders(const std::vector<std::string>& folders);
    static const std::vector<std::string>& getFontFolders();
    /// Forgets which installed font each name was found as (after fonts are installed or removed):
    /// the next label in such a font looks again, and logs again if it is still missing.
    static void forgetInstalledFonts();

protected:
    Label();
    bool initWith(const std::string& text, const std::string& fontPath, const std::string& fontName, float fontSize,
                  const Size& dimensions, HorizontalAlign h, VerticalAlign v);

private:
    void relayout();
    void rebuildTexture();

    std::string _text;
    std::string _fontName;
    std::string _fontPath;
    float _fontSize = 12;
    Rgba _textColor = Rgba::WHITE;
    HorizontalAlign _hAlignment = HorizontalAlign::LEFT;
    VerticalAlign _vAlignment = VerticalAlign::TOP;
    Size _dimensions;
    std::vector<std::string> _lines;
    std::vector<float> _lineWidths;
    float _lineHeight = 0;
    Texture* _texture = nullptr; // retained; only while textures keep pixels
};

} // namespace engine
