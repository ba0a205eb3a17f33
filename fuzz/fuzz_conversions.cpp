// The value texts of level files, world-map pages, save data and actor attributes: every reader of
// text must take any input without crashing, and the JSON-list reader any document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Log.h"
#include "utils/Conversions.h"
#include "utils/Kit.h"
#include "utils/Split.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    strTo<int>(text);
    strTo<unsigned long>(text);
    strTo<float>(text);
    strTo<bool>(text);
    strTo<engine::Rect>(text);
    strTo<engine::Rgb>(text);
    strTo<engine::Rgba>(text);
    strTo<engine::BlendFunc>(text);
    toStr(strTo<engine::Vec2>(text));
    for (const std::string& item : Kit::convertJsonArrayStrToList(text)) strTo<int>(item);
    std::vector<std::string> fields;
    split(fields, text, ',');
    // The first two fields as a replacement rule over the rest, as a text template would use it.
    if (fields.size() >= 3 && fields[0].size() <= 8 && fields[1].size() <= 16)
        Kit::replaceString(fields[2], fields[0], fields[1]);
    return 0;
}
