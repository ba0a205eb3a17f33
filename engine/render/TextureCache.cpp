/*
 * Maps full paths, or keys chosen by the caller, to shared textures and holds one reference for
 * each entry. load() resolves a name to its path, returns the entry if there is one and otherwise
 * creates the texture and stores it. Every removal releases the entry's reference, so a texture
 * lives on only if someone else has retained it.
 */
#include "render/TextureCache.h"

#include "core/Files.h"
#include "core/Log.h"
#include "core/Resets.h"

namespace engine {

namespace {
TextureCache* g_instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_instance) {
        g_instance = new TextureCache();
        // Registered each time an instance is made, so a cache created after destroyInstance() is
        // registered again.
        Resets::add(ResetStage::Assets, "engine.textures", destroyInstance);
    }
    return g_instance;
}

void TextureCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

TextureCache::~TextureCache() { removeAllTextures(); }

// An absolute path is its own key. Other names go through Files, and load() treats an empty result
// as not found.
std::string TextureCache::keyFor(const std::string& fileName) const {
    if (Files::isAbsolutePath(fileName)) return fileName;
    return Files::getInstance()->fullPath(fileName);
}

Texture* TextureCache::load(const std::string& fileName) {
    if (fileName.empty()) {
        log("texture cache: an empty image name was asked for");
        return nullptr;
    }
    std::string key = keyFor(fileName);
    if (key.empty()) {
        log("texture cache: %s: no such image under the search paths or the resource root", fileName.c_str());
        return nullptr;
    }
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    Texture* texture = Texture::createWithFile(key);
    // Failures are not stored, so the next load() of the same name tries the file again.
    if (!texture) return nullptr; // Texture has said why
    texture->retain();
    _textures.emplace(key, texture);
    return texture;
}

void TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    // Retained before the old entry is released: if the same texture is already under this key
    // with the cache as its only holder, the count goes 1, 2, 1 instead of reaching zero.
    texture->retain();
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        _textures.emplace(key, texture);
    }
}

Texture* TextureCache::find(const std::string& fileName) const {
    // The name is tried as given first, because a key passed to addTexture() need not be a path.
    auto it = _textures.find(fileName);
    if (it != _textures.end()) return it->second;
    std::string key = keyFor(fileName);
    it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second;
}

// Goes through the whole map because one texture may sit under several keys, each with its own
// reference to release.
void TextureCache::removeTexture(Texture* texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::remove(const std::string& fileName) {
    auto it = _textures.find(fileName);
    if (it == _textures.end()) it = _textures.find(keyFor(fileName));
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference, so releasing it here takes the texture from
        // nobody.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // The map holds plain pointers, so clearing it alone would leave the references behind.
    for (auto& [key, texture] : _textures) texture->release();
    _textures.clear();
}

} // namespace engine
