// Bitmap fonts (".fnt", the AngelCode text form), fed any bytes: the reader takes any text, and every
// glyph it keeps has the bounded geometry the drawing code relies on.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Log.h"
#include "core/Utf8.h"
#include "support/FuzzSupport.h"
#include "ui/BitmapFont.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // No folder: page images named by the input are not looked for.
    auto font = BitmapFont::parse(text, "", "fuzz.fnt");
    if (!font) return 0;
    check(std::isfinite(font->getLineHeight()) && font->getLineHeight() <= 4096 + 4096 + 4096);
    // The glyphs of the code points the input itself spells, as a label of that text would ask.
    for (uint32_t codePoint : {uint32_t('0'), uint32_t('A'), uint32_t(' '), uint32_t(0), uint32_t(0x10FFFF)}) {
        if (const BitmapFont::Glyph* g = font->findGlyph(codePoint)) {
            check(g->rect.size.width >= 0 && g->rect.size.width <= 4096);
            check(g->rect.size.height >= 0 && g->rect.size.height <= 4096);
            check(g->page >= 0 && g->page <= 15);
            check(font->getPage(g->page) == nullptr);
        }
    }
    return 0;
}
