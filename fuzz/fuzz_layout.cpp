// Fuzz target: the layout loader (node trees and timelines of ".csb" documents), then a few frames
// of every timeline animation and a clone of every widget it built.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/View.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

void cloneWidgets(Node* node, int depth) {
    if (depth > LayoutLoader::kMaxDepth) return;
    if (auto* w = dynamic_cast<Widget*>(node)) w->clone();
    for (Node* c : node->getChildren()) cloneWidgets(c, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scene* scene = [] {
        setLogSink([](const std::string&) {});
        auto view = std::make_shared<View>("fuzz", Size(1280, 720));
        view->setDesignResolutionSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
        Director::getInstance()->setOpenGLView(view);
        Scene* s = Scene::create();
        s->retain();
        Director::getInstance()->runWithScene(s);
        return s;
    }();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Node* node = LayoutLoader::createNodeFromData(bytes, "fuzz.csb");
    ActionTimeline* timeline = LayoutLoader::createTimelineFromData(bytes, "fuzz.csb");
    if (node) {
        scene->addChild(node);
        if (timeline) {
            ActionTimeline* copy = timeline->clone();
            node->runAction(copy);
            node->setUserObject(copy);
            int played = 0;
            for (const auto& [name, info] : copy->getData().animations) {
                if (++played > 4) break;
                copy->play(name, played % 2 == 0);
                for (int f = 0; f < 10; ++f) Director::getInstance()->mainLoop(1.0f / 60);
            }
            copy->gotoFrameAndPause(copy->getDuration() / 2);
        }
        cloneWidgets(node, 0);
        node->removeFromParent();
    }
    Director::getInstance()->mainLoop(1.0f / 60);
    ReleasePool::getInstance().clear();
    return 0;
}
