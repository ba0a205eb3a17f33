// Fuzz target: the skeleton loader (".skel" documents and ".atlas" documents), then a few seconds
// of play of every animation it found, with queues, mixes and skins.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Log.h"
#include "core/RefCounted.h"
#include "skeleton/SkeletonAnimation.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (setLogSink([](const std::string&) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);

    // The same bytes as an atlas (no page folder: nothing is read from disk)...
    Atlas* atlas = Atlas::createWithJson(text, "", "fuzz.atlas");
    if (atlas) atlas->findRegion("body");
    // ...and as a skeleton over a small fixed atlas.
    Atlas* fixed = Atlas::createWithJson(R"({"image": "p.png", "regions": {"body": {"x": 0, "y": 0, "w": 8, "h": 8}}})",
                                         "", "fixed.atlas");
    SkeletonData* skel = SkeletonData::createWithJson(text, fixed, 1, "fuzz.skel");
    if (skel) {
        SkeletonAnimation* node = SkeletonAnimation::createWithData(skel);
        const auto& anims = skel->getAnimations();
        for (const auto& skin : skel->getSkins()) node->setSkin(skin->name);
        for (size_t i = 0; i < anims.size() && i < 8; ++i) {
            const std::string& name = anims[i]->getName();
            if (i > 0) node->setMix(anims[i - 1]->getName(), name, 0.1f);
            Clip* e = node->setAnimation(int(i % 2), name, i % 3 != 0);
            if (e) e->setCompleteListener([](Clip*) {});
            node->addAnimation(int(i % 2), anims[0]->getName(), true, 0);
            for (int f = 0; f < 20; ++f) node->update(1.0f / 60);
        }
        std::vector<SkeletonQuad> quads;
        node->getQuads(AffineTransform::IDENTITY, quads);
        node->getPoseBounds();
        node->setToSetupPose();
        node->clearTracks();
    }
    ReleasePool::getInstance().clear();
    return 0;
}
