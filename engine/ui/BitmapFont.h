#pragma once
// A bitmap font in the AngelCode text form (".fnt": "common", "page" and "char" lines), loaded
// once per file and shared: glyph rectangles in the page images, offsets and advances.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {

class Texture;

class BitmapFont {
public:
    struct Glyph {
        Rect rect;          ///< pixels in its page, origin top-left
        float xOffset = 0;  ///< from the pen to the glyph's left edge
        float yOffset = 0;  ///< from the line's top down to the glyph's top edge
        float xAdvance = 0; ///< pen movement after the glyph
        int page = 0;
    };

    /// The font of a ".fnt" file (resolved through the search paths), cached; nullptr with a log
    /// line when the file is missing or has no usable glyphs.
    static std::shared_ptr<const BitmapFont> load(const std::string& file);
    /// Parses the text of a ".fnt" file; page images are looked for in `folder` ("" for none).
    static std::shared_ptr<BitmapFont> parse(const std::string& text, const std::string& folder,
                                             const std::string& file);
    ~BitmapFont();

    float getLineHeight() const { return _lineHeight; }
    /// The glyph of a code point, or nullptr.
    const Glyph* findGlyph(uint32_t codePoint) const;
    /// The page texture (nullptr when its image could not be loaded).
    Texture* getPage(int page) const;

private:
    BitmapFont() = default;
    float _lineHeight = 0;
    std::unordered_map<uint32_t, Glyph> _glyphs;
    std::vector<Texture*> _pages; // retained
};

} // namespace engine
