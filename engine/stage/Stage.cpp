/*
 * Runs the engine frame by frame around two scene slots, the running one and the waiting one. A
 * scene asked for while another runs, or in the middle of a frame, is parked in the waiting slot,
 * and runFrame swaps it in after actions and timers but before physics, so the new scene is both
 * stepped and drawn in that frame. Each slot owns one reference, which moves to the running slot
 * at the swap.
 */
#include "stage/Stage.h"

#include <algorithm>

#include "actions/ActionManager.h"
#include "core/FrameSteps.h"
#include "core/RefCounted.h"
#include "core/Resets.h"
#include "core/Scheduler.h"
#include "input/EventDispatcher.h"
#include "platform/View.h"
#include "render/Renderer.h"
#include "scene/Scene.h"

namespace engine {

namespace {
Stage* g_director = nullptr;
}

Stage* Stage::getInstance() {
    if (!g_director) {
        g_director = new Stage();
        Resets::add(ResetStage::Scenes, "engine.stage", destroyInstance);
    }
    return g_director;
}

Stage* Stage::findInstance() { return g_director; }

// The first pool clear runs while g_director is still set, so objects destroyed there can still
// find the stage. The pointer is nulled before the delete, so code reached from the destructor
// finds none. A waiting scene is released without ever being entered.
void Stage::destroyInstance() {
    if (!g_director) return;
    Stage* d = g_director;
    if (d->_nextScene) {
        d->_nextScene->release();
        d->_nextScene = nullptr;
    }
    if (d->_runningScene) {
        Scene* s = d->_runningScene;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        d->_runningScene = nullptr;
        if (EventDispatcher* dispatcher = EventDispatcher::findInstance()) dispatcher->setSceneRoot(nullptr);
        s->release();
    }
    ReleasePool::getInstance().clear();
    g_director = nullptr;
    delete d;
    // Order matters: actions and listeners hold references to nodes.
    ActionManager::destroyInstance();
    EventDispatcher::destroyInstance();
    Scheduler::destroyInstance();
    ReleasePool::getInstance().clear();
}

Stage::Stage() : _renderer(std::make_unique<NullRenderer>()) {}

Stage::~Stage() {
    EventDispatcher* dispatcher = EventDispatcher::findInstance();
    if (dispatcher) dispatcher->setSceneRoot(nullptr);
    View::setCurrent(nullptr);
}

void Stage::runScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene || _inFrame) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    _runningScene = scene;
    EventDispatcher::getInstance()->setSceneRoot(scene);
    scene->onEnter();
}

void Stage::replaceScene(Scene* scene) {
    if (!scene) return;
    // Retained before the old waiting scene is released, so passing the scene that already waits
    // does not destroy it.
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Stage::setNextScene() {
    Scene* next = _nextScene;
    // Emptied before any callback: a replaceScene from onExit or onEnter then fills the slot for
    // the next frame instead of releasing the scene held in next.
    _nextScene = nullptr;
    if (Scene* old = _runningScene) {
        old->onExit();
        old->cleanup();
        _runningScene = nullptr;
        EventDispatcher::getInstance()->setSceneRoot(nullptr);
        old->release();
    }
    _runningScene = next;
    EventDispatcher::getInstance()->setSceneRoot(next);
    next->onEnter();
}

void Stage::runFrame(float dt) {
    if (!_animating) return;
    _inFrame = true;
    _deltaTime = dt;
    EventDispatcher::getInstance()->deliverQueuedInput();
    ActionManager::getInstance()->update(dt);
    Scheduler::getInstance()->update(dt);
    if (_nextScene) setNextScene();
    if (_runningScene) _runningScene->stepPhysics(dt);
    FrameSteps::runAfterPhysics();
    _renderer->render(_runningScene);
    ReleasePool::getInstance().clear();
    ++_totalFrames;
    _inFrame = false;
}

void Stage::setView(std::shared_ptr<View> view) {
    _view = std::move(view);
    View::setCurrent(_view.get());
}

Size Stage::getDesignSize() const { return _view ? _view->getDesignSize() : Size(); }
Size Stage::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size(); }
Vec2 Stage::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2(); }

void Stage::setRenderer(std::unique_ptr<Renderer> renderer) {
    // A null argument installs a NullRenderer, because runFrame calls render without a check.
    _renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

} // namespace engine
