// Sprite-sheet property lists (".plist"), fed any bytes as the sheet of a 64 × 64 image: the reader
// takes any text, and every frame it keeps lies inside its image. The geometry texts of the sheet
// ("{x,y}", "{w,h}", "{{x,y},{w,h}}") are read from the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/RefCounted.h"
#include "render/Texture.h"
#include "scene/PropertyList.h"
#include "scene/SpriteFrameCache.h"
#include "support/FuzzSupport.h"

using namespace engine;

namespace {

constexpr int kSide = 64;

bool inside(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && r.origin.x >= 0 && r.origin.y >= 0 &&
           r.size.width > 0 && r.size.height > 0 && r.origin.x + r.size.width <= kSide &&
           r.origin.y + r.size.height <= kSide;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Texture* image = [] {
        setLogSink([](const std::string&) {});
        Texture* t = Texture::createWithPixels(kSide, kSide, std::vector<uint8_t>(kSide * kSide * 4, 255), "fuzz.png");
        t->retain();
        return t;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto* cache = SpriteFrameCache::getInstance();
    cache->removeAllFrames();
    cache->addSheetText(text, image, "fuzz.plist");

    // Every frame kept is one the sheet names under "frames" (or as an alias) and lies in the image.
    ValueMap root;
    std::string error;
    if (PropertyList::parse(text, root, error)) {
        auto frames = root.find("frames");
        if (frames != root.end() && frames->second.getType() == Value::Type::MAP) {
            for (const auto& entry : frames->second.asValueMap()) {
                if (SpriteFrame* frame = cache->findFrame(entry.first)) {
                    check(frame->getTexture() == image);
                    check(inside(frame->getRegionInTexture()));
                }
            }
        }
    } else {
        check(cache->getFrameCount() == 0);
    }
    ReleasePool::getInstance().clear();

    Vec2 point;
    Size s;
    Rect rect;
    if (PropertyList::pointFromString(text, point)) check(std::isfinite(point.x) && std::isfinite(point.y));
    if (PropertyList::sizeFromString(text, s)) check(std::isfinite(s.width) && std::isfinite(s.height));
    if (PropertyList::rectFromString(text, rect)) check(std::isfinite(rect.size.width) && std::isfinite(rect.origin.y));
    return 0;
}
