// Fuzz target: the layout loader (node trees and timelines of ".csb" documents), then a few frames
// of every timeline animation and a clone of every widget it built.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Log.h"
#include "core/RefCounted.h"
#include "platform/View.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "stage/Stage.h"
#include "ui/LayoutLoader.h"
#include "ui/Widget.h"

using namespace engine;

namespace {

// Walks the tree depth first, parents before children. A widget's clone copies its whole subtree,
// so a widget nested under two others is copied three times: once by each ancestor and once by
// itself.
void cloneWidgets(Node* node, int depth) {
    if (depth > LayoutLoader::kMaxDepth) return;
    if (auto* w = dynamic_cast<Widget*>(node)) w->clone();
    for (Node* c : node->getChildren()) cloneWidgets(c, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input only and shared by later ones; the retain keeps the scene alive
    // when the pool is cleared after each input.
    static Scene* scene = [] {
        setLogSink([](const std::string&) {});
        auto view = std::make_shared<View>("fuzz", Size(1280, 720));
        view->setDesignSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
        Stage::getInstance()->setView(view);
        Scene* s = Scene::create();
        s->retain();
        Stage::getInstance()->runScene(s);
        return s;
    }();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Node* node = LayoutLoader::createNodeFromData(bytes, "fuzz.csb");
    Timeline* timeline = LayoutLoader::createTimelineFromData(bytes, "fuzz.csb");
    if (node) {
        scene->addChild(node);
        if (timeline) {
            Timeline* copy = timeline->clone();
            node->runAction(copy);
            node->setUserObject(copy);
            // Counts from 1, so at most four animations run, ten frames each, with the second
            // argument of play false, true, false, true.
            int played = 0;
            for (const auto& [name, info] : copy->getData().animations) {
                if (++played > 4) break;
                copy->play(name, played % 2 == 0);
                for (int f = 0; f < 10; ++f) Stage::getInstance()->runFrame(1.0f / 60);
            }
            copy->pauseAt(copy->getDuration() / 2);
        }
        cloneWidgets(node, 0);
        // The scene outlives this call, so the node must leave it or the next input would run with
        // this tree still attached.
        node->removeFromParent();
    }
    Stage::getInstance()->runFrame(1.0f / 60);
    // Drops the autoreleased clones now, so they don't pile up from input to input.
    ReleasePool::getInstance().clear();
    return 0;
}
