#pragma once
// Skeletons made straight from their files, outside the skeleton cache.

#include <string>

namespace engine {
class SkeletonAnimation;
}

class UtilsAni {
public:
    /// A new skeleton node from name + ".skel" and name + ".atlas" at `scale`, with data of its own
    /// (no caching; the skeleton cache is the shared way). Autoreleased; nullptr with a log line
    /// when either file is missing or broken.
    static engine::SkeletonAnimation* createSpineWithFile(const std::string& name, float scale);
};
