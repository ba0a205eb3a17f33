#include "assets/SkeletonRendererCache.h"

#include <vector>

#include <rapidjson/document.h>

#include "core/Log.h"
#include "core/Resets.h"
#include "utils/Kit.h"

namespace {

// What stands in for a skeleton whose files cannot be loaded: one bone, nothing drawn, no
// animations. Its file name is the missing one, so later log lines name it.
engine::SkeletonData* emptySkeleton(const std::string& skelFile) {
    return engine::SkeletonData::createWithJson(R"({"bones":[{"name":"root"}]})", nullptr, 1, skelFile);
}

// A node coming back into use must not call the owner it had before (which may be gone): its
// listeners are dropped before its tracks are cleared, and it starts again from the setup pose.
void forgetPreviousOwner(engine::SkeletonAnimation* node) {
    node->setUserObject(nullptr); // an actor it carried is not the new owner's
    node->setStartListener(nullptr);
    node->setEndListener(nullptr);
    node->setCompleteListener(nullptr);
    node->setEventListener(nullptr);
    for (int track = 0; track < engine::TrackMixer::kMaxTracks; ++track) {
        for (engine::Clip* e = node->getCurrent(track); e; e = e->getNext()) {
            e->setStartListener(nullptr);
            e->setEndListener(nullptr);
            e->setCompleteListener(nullptr);
            e->setEventListener(nullptr);
        }
    }
    node->clearTracks();
    node->setToSetupPose();
    node->update(0);
}

} // namespace

SkeletonRendererCache* SkeletonRendererCache::share() {
    static SkeletonRendererCache* instance = [] {
        auto* made = new SkeletonRendererCache();
        engine::Resets::add(engine::ResetStage::Caches, "game.skeletons", [made] { made->purge(); });
        return made;
    }();
    return instance;
}

void SkeletonRendererCache::loadAllSkeletonData(const std::string& file) {
    rapidjson::Document doc;
    if (!Kit::readJsonObject(file, doc, "skeleton list", "no skeleton loaded")) return;
    std::vector<std::string> names;
    for (const auto& member : doc.GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        if (key == "folder_spine") {
            if (member.value.IsString())
                setPath(std::string(member.value.GetString(), member.value.GetStringLength()));
            else
                engine::log("skeleton list: %s: \"folder_spine\" is not a string; ignored", file.c_str());
            continue;
        }
        if (!member.value.IsArray()) {
            engine::log("skeleton list: %s: \"%s\" is not an array of names; ignored", file.c_str(), key.c_str());
            continue;
        }
        for (const auto& v : member.value.GetArray()) {
            if (v.IsString())
                names.emplace_back(v.GetString(), v.GetStringLength());
            else
                engine::log("skeleton list: %s: \"%s\" holds something that is not a name; ignored", file.c_str(),
                            key.c_str());
        }
    }
    for (const auto& name : names) loadSkeletonData(name);
}

void SkeletonRendererCache::loadSkeletonData(const std::string& name) {
    const std::string key = _path + name;
    if (_data.count(key)) return;
    engine::SkeletonData* data = engine::SkeletonData::createWithFiles(key + ".skel", key + ".atlas", 1);
    if (!data) {
        engine::log("skeleton cache: %s cannot be loaded; an empty skeleton stands in for it", key.c_str());
        data = emptySkeleton(key + ".skel");
    }
    _data[key] = data;
}

engine::SkeletonData* SkeletonRendererCache::getSkeletonData(const std::string& name) {
    loadSkeletonData(name);
    return _data[_path + name].get();
}

engine::SkeletonAnimation* SkeletonRendererCache::getSkeletonAnimation(const std::string& name) {
    auto idle = _idle.find(_path + name);
    if (idle != _idle.end()) {
        engine::SkeletonAnimation* node = idle->second.get();
        node->retain();
        node->releaseLater(); // the caller's until a parent takes it
        _idle.erase(idle);
        forgetPreviousOwner(node);
        return node;
    }
    engine::SkeletonAnimation* node = engine::SkeletonAnimation::createWithData(getSkeletonData(name));
    if (!node) return nullptr;
    node->setToSetupPose();
    node->update(0);
    return node;
}

void SkeletonRendererCache::pushSkeletonAnimation(const std::string& name, engine::SkeletonAnimation* node) {
    if (!node) return;
    if (node->getPhysicsBody()) node->setPhysicsBody(nullptr);
    _idle[_path + name] = node; // held here before its parent lets it go
    node->setVisible(true);
    node->removeFromParent(true);
}

void SkeletonRendererCache::purge() {
    _idle.clear();
    _data.clear();
    _path.clear();
}
