#include "assets/Factory.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/LayoutLoader.h"

Factory* Factory::share() {
    static Factory* instance = new Factory();
    return instance;
}

bool Factory::addDataCSB(const std::string& path) {
    std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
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
        it = self->_data.try_emplace(path).first; // the empty entry of an unreadable file stays
    }
    const std::vector<uint8_t>& bytes = it->second;
    if (bytes.empty()) return nullptr;
    engine::Node* node = engine::LayoutLoader::createNodeFromData(bytes, path);
    if (!node) return nullptr;
    if (engine::ActionTimeline* timeline = engine::LayoutLoader::createTimelineFromData(bytes, path)) {
        engine::ActionTimeline* copy = timeline->clone();
        node->runAction(copy);
        node->setUserObject(copy);
    }
    return node;
}
