/*
 * Keeps the raw bytes of layout files and builds a new node tree from them on each request. A
 * request looks in the shared map first and reads the file only when the path has no entry. An
 * empty entry marks a failed read, which stops further attempts until a purge or a successful
 * addDataCSB.
 */
#include "assets/Factory.h"

#include "core/Files.h"
#include "core/Log.h"
#include "core/Resets.h"
#include "scene/Node.h"
#include "ui/LayoutLoader.h"
#include "ui/Timeline.h"

Factory* Factory::share() {
    static Factory* instance = [] {
        auto* made = new Factory();
        engine::Resets::add(engine::ResetStage::Caches, "game.layouts", [made] { made->purge(); });
        return made;
    }();
    return instance;
}

bool Factory::addDataCSB(const std::string& path) {
    std::vector<uint8_t> bytes = engine::Files::getInstance()->readBytes(path);
    // Returning before the store leaves bytes cached earlier for this path untouched.
    if (bytes.empty()) return false;
    share()->_data[path] = std::move(bytes);
    return true;
}

engine::Node* Factory::getNodeCSB(const std::string& path) {
    Factory* self = share();
    auto it = self->_data.find(path);
    if (it == self->_data.end()) {
        if (!addDataCSB(path)) {
            engine::log("layout cache: %s cannot be read (check the name and the search paths); not tried again",
                        path.c_str());
        }
        // Finds the entry addDataCSB just stored, or inserts an empty one if it failed.
        it = self->_data.try_emplace(path).first; // the empty entry of an unreadable file stays
    }
    const std::vector<uint8_t>& bytes = it->second;
    if (bytes.empty()) return nullptr;
    engine::Node* node = engine::LayoutLoader::createNodeFromData(bytes, path);
    if (!node) return nullptr;
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimelineFromData(bytes, path)) {
        engine::Timeline* copy = timeline->clone();
        node->runAction(copy);
        // The same copy that runs, so callers can control playback through the user object.
        node->setUserObject(copy);
    }
    return node;
}
