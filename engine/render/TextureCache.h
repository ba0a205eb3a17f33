#pragma once
// Textures loaded once and shared: sprites, sprite sheets and tile sets ask here rather than
// loading a file themselves.

#include <map>
#include <string>

#include "render/Texture.h"

namespace engine {

class TextureCache {
public:
    /// The process-wide cache, made on first use.
    static TextureCache* getInstance();
    /// Drops every cached texture and the cache itself (tests; the next getInstance() makes a new one).
    static void destroyInstance();

    /// The texture of an image file (a name resolved through Files, or a full path), loaded on
    /// first use and kept by the cache; nullptr with a log line when the file is missing or unreadable.
    /// The cache owns the texture: retain it to keep it past removeTexture / removeUnusedTextures.
    Texture* load(const std::string& fileName);
    /// Puts an already made texture under `key` (retained); a texture already under that key is replaced.
    void addTexture(Texture* texture, const std::string& key);
    /// The cached texture of a file name or full path, or nullptr (never loads).
    Texture* find(const std::string& fileName) const;

    void removeTexture(Texture* texture);
    void remove(const std::string& fileName);
    /// Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

    ~TextureCache();

private:
    TextureCache() = default;
    std::string keyFor(const std::string& fileName) const;
    std::map<std::string, Texture*> _textures; // full path → texture (retained)
};

} // namespace engine
