#pragma once
// The skeleton cache: every skeleton is loaded once (at start-up from "spineData.json", or on first
// request) and animation nodes are made from the shared data, keeping one idle node per skeleton
// for reuse.
//
// A node taken with getSkeletonAnimation belongs to the caller (who names it after the skeleton);
// when the thing it shows disappears it goes back with pushSkeletonAnimation(node name, node). The
// idle map keeps one node per name: a burst of identical returns keeps only the last one.

#include <map>
#include <string>

#include "core/RefCounted.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"

class SkeletonRendererCache {
public:
    /// The single cache, empty until loadAllSkeletonData().
    static SkeletonRendererCache* share();

    /// The folder prefix put in front of every skeleton name ("" until the skeleton list sets it).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

    /// Reads the skeleton list (a JSON object: "folder_spine" gives the path, every other member is
    /// an array of skeleton names) and loads every listed skeleton with the path, wherever
    /// "folder_spine" stands in the file. A missing or broken list loads nothing, with a log line.
    void loadAllSkeletonData(const std::string& file);
    /// Loads path + name + ".skel" with path + name + ".atlas" at scale 1, unless already loaded
    /// under that key. A skeleton that cannot be loaded is logged once and an empty skeleton (which
    /// draws nothing and has no animations) stands in for it.
    void loadSkeletonData(const std::string& name);
    /// The shared data of a skeleton, loading it first when needed. Owned by the cache.
    engine::SkeletonData* getSkeletonData(const std::string& name);
    /// A node of that skeleton in its setup pose: the idle one if there is one, else a new one
    /// sharing the data. The caller owns it (it is in the release pool until added to a parent).
    engine::SkeletonAnimation* getSkeletonAnimation(const std::string& name);
    /// Gives a node back: its physics body is removed, it becomes the idle node of path + name
    /// (replacing any), is made visible and is removed from its parent with clean-up.
    void pushSkeletonAnimation(const std::string& name, engine::SkeletonAnimation* node);

    /// Whether path + name has loaded data (or its stand-in), and whether an idle node waits there.
    bool hasSkeletonData(const std::string& name) const { return _data.count(_path + name) != 0; }
    bool hasIdleNode(const std::string& name) const { return _idle.count(_path + name) != 0; }
    /// Forgets every skeleton and idle node, and the path (tests).
    void purge();

private:
    SkeletonRendererCache() = default;

    std::string _path;
    std::map<std::string, engine::Retained<engine::SkeletonData>> _data;
    std::map<std::string, engine::Retained<engine::SkeletonAnimation>> _idle;
};
