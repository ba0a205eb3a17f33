/*
 * Turns a JSON description of an image page into a table of named regions. A file is read to text,
 * its folder becomes the place to look for the page image, and the same JSON path then serves
 * files and in-memory text. A broken document or a missing image name fails the whole atlas, while
 * an unloadable page or a bad region only costs a warning. The atlas holds one reference on its
 * texture for as long as it uses it.
 */
#include "skeleton/Atlas.h"

#include "core/Files.h"
#include "core/JsonReader.h"
#include "core/Log.h"
#include "render/Texture.h"
#include "render/TextureCache.h"

namespace engine {

namespace {
constexpr const char* kWhat = "atlas";
}

Atlas* Atlas::createWithFile(const std::string& file) {
    std::string text, full;
    if (!JsonReader::readFile(file, kWhat, text, &full)) return nullptr;
    size_t slash = full.find_last_of('/');
    // "art/hero.atlas" gives "art", and a bare "hero.atlas" gives the current folder. An empty
    // folder would mean that no page is loaded.
    std::string folder = slash == std::string::npos ? std::string(".") : full.substr(0, slash);
    return createWithJson(text, folder, file);
}

Atlas* Atlas::createWithJson(const std::string& json, const std::string& pageFolder, const std::string& file) {
    Atlas* atlas = new (std::nothrow) Atlas();
    // The null test comes first because the nothrow allocation can yield nullptr.
    return created(atlas, atlas && atlas->initWithJson(json, pageFolder, file));
}

Atlas::~Atlas() {
    if (_texture) _texture->release();
}

bool Atlas::initWithJson(const std::string& json, const std::string& pageFolder, const std::string& file) {
    _file = file;
    JsonReader in(file);
    rapidjson::Document doc;
    if (!in.parse(json, doc, kWhat)) return false;
    if (!doc.IsObject()) {
        in.warn(kWhat, "the document is not a JSON object");
        return false;
    }
    std::string image = in.getString(doc, "image", "");
    if (image.empty()) {
        in.warn(kWhat, "no \"image\" names the page; add the page image's file name");
        return false;
    }
    // Any value other than "nearest" means linear filtering, including a misspelt one.
    bool linear = in.getString(doc, "filter", "linear") != "nearest";

    if (!pageFolder.empty()) {
        std::string path = Files::isAbsolutePath(image) ? image : pageFolder + "/" + image;
        // Skeletons share a few pages: the cache decodes each image once for all their atlases.
        _texture = Files::getInstance()->exists(path) ? TextureCache::getInstance()->load(path) : nullptr;
        if (_texture) {
            _texture->retain();
            // The filter is set on the shared texture itself, so atlases using the same page share
            // the setting, and the last one loaded decides it.
            if (linear)
                _texture->setLinearFilter();
            else
                _texture->setNearestFilter();
        } else {
            // Loading goes on without a texture: the regions are still read, and setTexture can
            // supply a page later.
            in.warn(kWhat, "page image \"" + image + "\" cannot be loaded; its regions will not be drawn");
        }
    }

    const rapidjson::Value* regions = JsonReader::member(doc, "regions");
    if (regions && !regions->IsObject()) {
        in.warn(kWhat, "\"regions\" should be an object of region name to region");
        regions = nullptr;
    }
    // An atlas without regions is valid and simply finds nothing.
    if (!regions) return true;
    for (auto it = regions->MemberBegin(); it != regions->MemberEnd(); ++it) {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& r = it->value;
        if (!r.IsObject() || !JsonReader::member(r, "x") || !JsonReader::member(r, "y") ||
            !JsonReader::member(r, "w") || !JsonReader::member(r, "h")) {
            in.warn(kWhat, "region \"" + name + "\" needs x, y, w and h; dropped");
            continue;
        }
        // The fallbacks of -1 for the corner and 0 for the size are values that the check below
        // rejects.
        int x = in.getInt(r, "x", -1), y = in.getInt(r, "y", -1), w = in.getInt(r, "w", 0), h = in.getInt(r, "h", 0);
        bool rotated = in.getBool(r, "rotated", false);
        // A region drawn 30 wide and 50 high covers 50 by 30 pixels of the page when rotated.
        // Bounds and source use the page area, while size keeps the drawn one.
        int pw = rotated ? h : w, ph = rotated ? w : h; // the area it covers in the page
        if (x < 0 || y < 0 || w <= 0 || h <= 0) {
            in.warn(kWhat, "region \"" + name + "\" has a negative corner or an empty size; dropped");
            continue;
        }
        // The sums are made in 64 bits so that large JSON numbers cannot overflow and pass.
        // Touching the edge is allowed: x 200 with width 56 fits a page 256 wide. Without a
        // texture there is no size to check against.
        if (_texture && (int64_t(x) + pw > _texture->getWidth() || int64_t(y) + ph > _texture->getHeight())) {
            in.warn(kWhat, "region \"" + name + "\" lies outside the page image; dropped");
            continue;
        }
        Region region;
        region.name = name;
        region.source = Rect(float(x), float(y), float(pw), float(ph));
        region.rotated = rotated;
        region.size = Size(float(w), float(h));
        // A repeated name replaces the earlier region, so the last valid one wins.
        _regions[name] = std::move(region);
    }
    return true;
}

void Atlas::setTexture(Texture* texture) {
    if (texture == _texture) return;
    // The new texture is retained before the old one is released, so letting go of the old page
    // cannot destroy the new one.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

const Atlas::Region* Atlas::findRegion(const std::string& name) const {
    auto it = _regions.find(name);
    // The pointer refers to the entry inside the map and lasts only as long as the atlas.
    return it == _regions.end() ? nullptr : &it->second;
}

} // namespace engine
