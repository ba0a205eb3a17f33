/*
 * Derives both skeleton file names from one base name without an extension.
 */
#include "utils/UtilsAni.h"

#include "skeleton/SkeletonAnimation.h"

engine::SkeletonAnimation* UtilsAni::createSpineWithFile(const std::string& name, float scale) {
    return engine::SkeletonAnimation::createWithFile(name + ".skel", name + ".atlas", scale);
}
