/*
 * Owns the scheduler, actions, events and renderer, and drives them once per frame from mainLoop.
 * Scenes are reference counted: the director holds one reference to the running scene and one to a
 * waiting scene. While a scene runs or a frame is in progress, a change is only queued, and
 * mainLoop carries it out at a fixed point between the updates and the drawing.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/View.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::getInstanceIfExists() { return g_director; }

void Director::destroyInstance() {
    if (!g_director) return;
    Director* d = g_director;
    // A waiting scene was never entered, so it needs only its reference dropped.
    if (d->_nextScene) {
        d->_nextScene->release();
        d->_nextScene = nullptr;
    }
    if (d->_runningScene) {
        Scene* s = d->_runningScene;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        d->_runningScene = nullptr;
        s->release();
    }
    ReleasePool::getInstance().clear();
    // Cleared after the scenes have exited, so their exit code still reaches this director. While
    // the destructor runs, getInstanceIfExists gives nullptr and getInstance would create a new
    // director.
    g_director = nullptr;
    delete d;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()), _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()), _renderer(std::make_unique<NullRenderer>()) {}

Director::~Director() {
    // Order matters: actions and listeners hold references to nodes.
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    _scheduler->clear();
    ReleasePool::getInstance().clear();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene || _inFrame) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Retained before the old one is released, so queuing the same scene twice cannot destroy it.
    // The last scene queued in a frame wins.
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::setNextScene() {
    Scene* next = _nextScene;
    // Emptied first, so a replaceScene made from the exit or enter calls below is kept for the
    // next frame. The reference held by _nextScene passes to _runningScene without another retain.
    _nextScene = nullptr;
    if (Scene* old = _runningScene) {
        old->onExit();
        old->cleanup();
        _runningScene = nullptr;
        old->release();
    }
    _runningScene = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::mainLoop(float dt) {
    if (!_animating) return;
    _inFrame = true;
    _deltaTime = dt;
    _eventDispatcher->deliverQueuedInput();
    _actionManager->update(dt);
    _scheduler->update(dt);
    // Switching after the updates lets them finish with the old scene, and the new one is stepped
    // and drawn in this same frame.
    if (_nextScene) setNextScene();
    if (_runningScene) _runningScene->stepPhysics(dt);
    // Walks a copy, since an update may register or unregister nodes and change the list.
    for (ParallaxNode* p : std::vector<ParallaxNode*>(_parallaxNodes)) p->updateParallax();
    _renderer->render(_runningScene);
    ReleasePool::getInstance().clear();
    ++_totalFrames;
    _inFrame = false;
}

void Director::setOpenGLView(std::shared_ptr<View> view) { _view = std::move(view); }

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size(); }
Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size(); }
Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2(); }

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    // _renderer is never left null, as mainLoop calls it unchecked.
    _renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

// Stores each node once and takes no reference, so a node must unregister before it is destroyed.
void Director::registerParallax(ParallaxNode* node) {
    if (std::find(_parallaxNodes.begin(), _parallaxNodes.end(), node) == _parallaxNodes.end())
        _parallaxNodes.push_back(node);
}

void Director::unregisterParallax(ParallaxNode* node) { std::erase(_parallaxNodes, node); }

} // namespace engine
