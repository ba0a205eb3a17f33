#pragma once
// A text widget drawn with a TrueType font. Anchor (0.5, 0.5); its size is the measured text.

#include <string>

#include "scene/Label.h"
#include "ui/Widget.h"

namespace engine {

class Text : public Widget {
public:
    /// An empty text in the default font at 20 points (in the release pool).
    static Text* create() { return engine::created(new (std::nothrow) Text()); }
    /// `fontName`: a TrueType font file, or "" for the default font; `fontSize` in points.
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    ~Text() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    /// Length in code points.
    size_t getStringLength() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const;
    /// The text's own colour (multiplied with the node's colour and opacity).
    void setTextColor(const Rgba& color);
    const Rgba& getTextColor() const;
    void setTextHorizontalAlignment(HorizontalAlign alignment);
    HorizontalAlign getTextHorizontalAlignment() const;
    /// Wraps lines at the width of `size` (0 × 0: one line per paragraph, the size fits the text).
    void setTextAreaSize(const Size& size);
    /// The measured text's size.
    Size getNaturalSize() const;
    /// The label that measures and draws the text (not a node of the tree).
    Label* getLabel() const { return _label; }

    /// Ignored: a text's size is its measured text's.
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    Text() = default;
    Widget* createBlank() const override { return Text::create(); }
    void copyOwnProperties(const Widget* model) override;
    void fit();

    Label* _label = nullptr; // retained
};

} // namespace engine
