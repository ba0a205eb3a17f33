/*
 * Turns sprite sheets into frames that can be looked up by name. A sheet comes from a file or from
 * text with a ready texture; either way the parsed dictionary goes to loadFrames, which checks
 * each entry and stores the good ones through putFrame. The frame map owns one reference per name,
 * a second map records which sheet last set each name, and a set lists the loaded sheets. Code
 * that adds or removes a name must keep the first two maps in step, since removing a sheet works
 * from the second.
 */
#include "scene/SpriteFrameCache.h"

#include <cmath>
#include <iterator>

#include "core/Files.h"
#include "core/Log.h"
#include "core/Resets.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "scene/PropertyList.h"

namespace engine {

namespace {
SpriteFrameCache* g_instance = nullptr;

// Keeps the final slash so that a file name can be appended directly: "ui/hero.plist" gives "ui/",
// and a path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string replaceExtension(const std::string& path, const std::string& ext) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "v1.2/ui" becomes "v1.2/ui.png" and
    // not "v1.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

// A missing key yields the shared null value, which lets callers chain lookups without testing
// each step. The result is a reference into the map, so it must not outlive it.
const Value& member(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? Value::Null : it->second;
}

// Needed besides the size checks in loadFrames, because a NaN width is not <= 0 and would pass
// them.
bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// The sheet's image: the metadata's name beside the sheet, else through the search paths.
Texture* imageForSheet(const std::string& sheetPath, const std::string& imageName) {
    // For a sheet given as text the sheet path is empty, so this is just the image name.
    std::string beside = directoryOf(sheetPath) + imageName;
    if (!Files::isAbsolutePath(imageName) && Files::getInstance()->exists(beside))
        return TextureCache::getInstance()->load(beside);
    return TextureCache::getInstance()->load(imageName);
}
} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_instance) {
        g_instance = new SpriteFrameCache();
        Resets::add(ResetStage::Assets, "engine.sprite-frames", destroyInstance);
    }
    return g_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeAllFrames(); }

bool SpriteFrameCache::addSheet(const std::string& plist) { return addSheet(plist, ""); }

bool SpriteFrameCache::addSheet(const std::string& plist, const std::string& textureFileName) {
    Files* files = Files::getInstance();
    std::string path = files->fullPath(plist);
    if (path.empty()) {
        log("sprite frames: %s: no such sheet under the search paths or the resource root", plist.c_str());
        return false;
    }
    std::string text = files->readText(path);
    ValueMap root;
    std::string error;
    if (!PropertyList::parse(text, root, error)) {
        log("sprite frames: %s: %s", plist.c_str(), error.c_str());
        return false;
    }
    std::string imageName = textureFileName;
    // An empty name means that the sheet chooses: first its two metadata keys in turn, then the
    // sheet's own resolved path with the extension exchanged.
    if (imageName.empty()) {
        const ValueMap& meta = member(root, "metadata").asValueMap();
        imageName = member(meta, "textureFileName").asString();
        if (imageName.empty()) imageName = member(meta, "realTextureFileName").asString();
        if (imageName.empty()) imageName = replaceExtension(path, ".png");
    }
    Texture* texture =
        textureFileName.empty() ? imageForSheet(path, imageName) : TextureCache::getInstance()->load(textureFileName);
    if (!texture) {
        log("sprite frames: %s: its image %s cannot be loaded; no frames added", plist.c_str(), imageName.c_str());
        return false;
    }
    // The path serves twice: as the key under which the sheet is recorded, and as the place beside
    // which its pages are looked for.
    return loadFrames(root, texture, path, path);
}

bool SpriteFrameCache::addSheetText(const std::string& plistText, Texture* texture, const std::string& sourceName) {
    ValueMap root;
    std::string error;
    if (!PropertyList::parse(plistText, root, error)) {
        log("sprite frames: %s: %s", sourceName.c_str(), error.c_str());
        return false;
    }
    if (!texture) {
        log("sprite frames: %s: no image given; no frames added", sourceName.c_str());
        return false;
    }
    return loadFrames(root, texture, sourceName, "");
}

bool SpriteFrameCache::loadFrames(const ValueMap& root, Texture* texture, const std::string& sourceName,
                                  const std::string& sheetPath) {
    const Value& framesValue = member(root, "frames");
    if (framesValue.getType() != Value::Type::MAP) {
        log("sprite frames: %s: no \"frames\" dictionary", sourceName.c_str());
        return false;
    }
    int format = member(member(root, "metadata").asValueMap(), "format").asInt();
    if (format < 0 || format > 3) {
        log("sprite frames: %s: format %d is not one of 0, 1, 2, 3", sourceName.c_str(), format);
        return false;
    }
    // A sheet may spread its frames over more pages than its image: a frame's "page" names its own.
    // Each page is loaded once, and only when a frame is on it; a page that cannot be loaded is
    // said once and its frames are skipped.
    std::map<std::string, Texture*> pages;
    // Recorded before any frame is read, so a sheet counts as loaded even when all its frames turn
    // out to be skipped.
    _sheets.insert(sourceName);
    for (const auto& [name, entry] : framesValue.asValueMap()) {
        const ValueMap& f = entry.asValueMap();
        Texture* page = texture;
        const std::string& pageName = member(f, "page").asString();
        if (!pageName.empty()) {
            auto known = pages.find(pageName);
            if (known == pages.end()) {
                Texture* loaded = imageForSheet(sheetPath, pageName);
                if (!loaded)
                    log("sprite frames: %s: its page %s cannot be loaded; the frames on it are skipped",
                        sourceName.c_str(), pageName.c_str());
                // A failed load is stored as null too, so later frames on that page are skipped
                // without another attempt or log line.
                known = pages.emplace(pageName, loaded).first;
            }
            page = known->second;
            if (!page) continue;
        }
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        bool ok = true;
        std::vector<std::string> aliases;
        // Format 0 keeps each number under its own key and has no turned pictures. The original
        // size may be negative there, and only its magnitude counts: -64 is read as 64.
        if (format == 0) {
            rect = Rect(member(f, "x").asFloat(), member(f, "y").asFloat(), member(f, "width").asFloat(),
                        member(f, "height").asFloat());
            offset = Vec2(member(f, "offsetX").asFloat(), member(f, "offsetY").asFloat());
            original =
                Size(std::fabs(member(f, "originalWidth").asFloat()), std::fabs(member(f, "originalHeight").asFloat()));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 pack the numbers into strings. Offset and source size may be absent,
            // but one that is present and unreadable rejects the frame. Only format 2 reads the
            // turned flag.
            ok = PropertyList::rectFromString(member(f, "frame").asString(), rect);
            if (ok && !member(f, "offset").isNull())
                ok = PropertyList::pointFromString(member(f, "offset").asString(), offset);
            if (ok && !member(f, "sourceSize").isNull())
                ok = PropertyList::sizeFromString(member(f, "sourceSize").asString(), original);
            if (format == 2) rotated = member(f, "rotated").asBool();
        } else {
            // Format 3 uses other key names for the same data and may list further names for the
            // frame.
            ok = PropertyList::rectFromString(member(f, "textureRect").asString(), rect);
            if (ok && !member(f, "spriteOffset").isNull())
                ok = PropertyList::pointFromString(member(f, "spriteOffset").asString(), offset);
            if (ok && !member(f, "spriteSourceSize").isNull())
                ok = PropertyList::sizeFromString(member(f, "spriteSourceSize").asString(), original);
            rotated = member(f, "textureRotated").asBool();
            for (const Value& a : member(f, "aliases").asValueVector())
                if (!a.asString().empty()) aliases.push_back(a.asString());
        }
        if (!ok || !finite(rect) || rect.size.width <= 0 || rect.size.height <= 0) {
            log("sprite frames: %s: frame \"%s\" has no valid rectangle; skipped", sourceName.c_str(), name.c_str());
            continue;
        }
        // Without a usable original size the picture counts as untrimmed: the centring part of
        // getTrimmedOrigin becomes zero and only the offset still moves it.
        if (original.width <= 0 || original.height <= 0 || !std::isfinite(original.width) ||
            !std::isfinite(original.height))
            original = rect.size;
        // A bad offset costs only the shift, whereas a bad rectangle costs the whole frame.
        if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) offset = Vec2::ZERO;
        auto* frame = SpriteFrame::createWithTexture(page, rect, rotated, offset, original);
        // The bounds test needs the region as stored. In a 128 x 64 image, a turned 40 x 20
        // picture at (100, 0) fills x 100 to 120 and fits, though its drawn width would reach 140.
        // Ending exactly on the image's edge is allowed.
        Rect region = frame->getRegionInTexture();
        if (region.getMinX() < 0 || region.getMinY() < 0 || region.getMaxX() > float(page->getWidth()) ||
            region.getMaxY() > float(page->getHeight())) {
            log("sprite frames: %s: frame \"%s\" lies outside the %d x %d image; skipped", sourceName.c_str(),
                name.c_str(), page->getWidth(), page->getHeight());
            // The rejected frame needs no release here, as the cache has not retained it and the
            // release pool holds it.
            continue;
        }
        putFrame(frame, name, sourceName);
        // Aliases share one frame object, and each name takes its own reference, so removing one
        // name leaves the others valid.
        for (const std::string& alias : aliases) putFrame(frame, alias, sourceName);
    }
    return true;
}

bool SpriteFrameCache::hasSheet(const std::string& plist) const {
    // Sheets added from text are recorded under the name as given, those from files under their
    // full path, so both are tried. The check for an empty path keeps an unresolved name from
    // matching a text sheet that was added without a name.
    if (_sheets.count(plist)) return true;
    std::string path = Files::getInstance()->fullPath(plist);
    return !path.empty() && _sheets.count(path);
}

void SpriteFrameCache::addFrame(SpriteFrame* frame, const std::string& name) { putFrame(frame, name, ""); }

void SpriteFrameCache::putFrame(SpriteFrame* frame, const std::string& name, const std::string& sheet) {
    if (!frame) return;
    // The latest sheet to set a name takes it over, which is why removing an earlier sheet leaves
    // the replacement in place.
    _frameSheet[name] = sheet;
    // Retained before the old entry is released, since both may be the same frame and the cache
    // may be its last holder.
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames.emplace(name, frame);
    }
}

// The pointer comes without a reference of its own; a caller that keeps it beyond the cache's hold
// must retain it.
SpriteFrame* SpriteFrameCache::findFrame(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

SpriteFrame* SpriteFrameCache::getFrame(const std::string& name) const {
    SpriteFrame* frame = findFrame(name);
    if (!frame) log("sprite frames: no frame named \"%s\"; load the sheet that holds it first", name.c_str());
    return frame;
}

void SpriteFrameCache::removeFrame(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    it->second->release();
    _frames.erase(it);
    _frameSheet.erase(name);
}

void SpriteFrameCache::removeSheet(const std::string& plist) {
    auto sheet = _sheets.find(plist);
    if (sheet == _sheets.end()) sheet = _sheets.find(Files::getInstance()->fullPath(plist));
    if (sheet == _sheets.end()) return;
    // Copied because erasing the set entry destroys the string, and the loop below still compares
    // against it.
    std::string key = *sheet;
    _sheets.erase(sheet);
    for (auto it = _frameSheet.begin(); it != _frameSheet.end();) {
        // Taken first because removeFrame erases the current entry from this same map, which
        // invalidates only that iterator.
        auto next = std::next(it);
        if (it->second == key) {
            std::string name = it->first; // the entry goes away while it is removed
            removeFrame(name);
        }
        it = next;
    }
}

void SpriteFrameCache::removeUnusedFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of one means that the cache's own reference is the last, so a frame still shown
        // by a sprite stays.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // Must precede the erase below, which destroys the key that is read here.
            _frameSheet.erase(it->first);
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeAllFrames() {
    // The map stores plain pointers, so clearing it alone would never give the references back.
    for (auto& [name, frame] : _frames) frame->release();
    _frames.clear();
    _frameSheet.clear();
    _sheets.clear();
}

} // namespace engine
