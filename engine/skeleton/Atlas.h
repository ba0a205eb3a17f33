#pragma once
// The named regions of one image page: the ".atlas" half of a skeleton (format in docs/formats.md).

#include <string>
#include <unordered_map>

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {

class Texture;

class Atlas : public RefCounted {
public:
    struct Region {
        std::string name;
        /// The area the region occupies in the page, in pixels, origin top-left (w × h, or h × w
        /// when rotated): what Renderer::drawTexture takes as its source.
        Rect source;
        bool rotated = false;
        /// The region's size as drawn, in pixels.
        Size size;
    };

    /// Reads an atlas file (resolved through the search paths) and its page image, which is named
    /// relative to the atlas's folder and shared through the texture cache. nullptr with one log line when the file is
    /// missing or broken; a page image that cannot be loaded only logs (the atlas then has no texture).
    static Atlas* createWithFile(const std::string& file);
    /// Builds an atlas from JSON text; `pageFolder` is where the page image is looked for ("" for
    /// none: no texture is loaded) and `file` names the atlas in log lines.
    static Atlas* createWithJson(const std::string& json, const std::string& pageFolder, const std::string& file);
    ~Atlas() override;

    /// The region of that name, or nullptr.
    const Region* findRegion(const std::string& name) const;
    size_t getRegionCount() const { return _regions.size(); }
    /// The page texture (nullptr when it could not be loaded).
    Texture* getTexture() const { return _texture; }
    /// Uses `texture` (retained; nullptr for none) as the page: a page made in memory rather than
    /// read from a file. Regions are not checked against its size again.
    void setTexture(Texture* texture);
    const std::string& getFile() const { return _file; }

private:
    Atlas() = default;
    bool initWithJson(const std::string& json, const std::string& pageFolder, const std::string& file);

    std::string _file;
    Texture* _texture = nullptr; // retained
    std::unordered_map<std::string, Region> _regions;
};

} // namespace engine
