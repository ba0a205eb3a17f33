#pragma once
// A line or block of text in one font, size and colour. Anchor (0.5, 0.5). Measured with SDL2_ttf
// even headless; its picture is made only while textures keep pixels (a renderer that draws).

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    /// An empty label in the default font (DejaVu Sans) at 12 points.
    static Label* create();
    /// A label in the TrueType font file `fontFile` (resolved through FileUtils; the default font
    /// with a log line when it is missing). `fontSize` in points. `dimensions` 0 × 0: the box fits the
    /// text; a width > 0 wraps lines at that width; a height > 0 fixes the box's height.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    /// A label in a system font: a font file of that name if there is one, else the default font.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

    /// The text (UTF-8; '\n' starts a new line).
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    /// Font size in points (values below 1 count as 1).
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setSystemFontSize(float size) { setFontSize(size); }
    float getSystemFontSize() const { return _fontSize; }
    /// A font file or system font name, as in createWithTTF / createWithSystemFont.
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _fontName; }
    /// The full path of the font file in use ("" when no font could be found).
    const std::string& getFontPath() const { return _fontPath; }

    /// The text's own colour; it multiplies with the node's colour and opacity.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);

    /// The box, in points (0 in a direction: fit the text that way). See createWithTTF.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }

    /// The lines after wrapping, top to bottom.
    const std::vector<std::string>& getLines() const { return _lines; }
    int getStringNumLines() const { return int(_lines.size()); }
    /// Height of one line in points.
    float getLineHeight() const { return _lineHeight; }
    /// The picture of the text, white on transparent (the colour is applied when drawn); null headless.
    Texture2D* getTexture() const { return _texture; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

    /// The default font file found on this machine (DejaVu Sans), or "" when there is none.
    static const std::string& getDefaultFontPath();

protected:
    Label();
    bool initWith(const std::string& text, const std::string& fontPath, const std::string& fontName, float fontSize,
                  const Size& dimensions, TextHAlignment h, TextVAlignment v);

private:
    void relayout();
    void rebuildTexture();

    std::string _text;
    std::string _fontName;
    std::string _fontPath;
    float _fontSize = 12;
    Color4B _textColor = Color4B::WHITE;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _dimensions;
    std::vector<std::string> _lines;
    std::vector<float> _lineWidths;
    float _lineHeight = 0;
    Texture2D* _texture = nullptr; // retained; only while textures keep pixels
};

} // namespace engine
