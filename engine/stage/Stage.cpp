#include "stage/Stage.h"

#include <algorithm>

#include "actions/ActionManager.h"
#include "core/RefCounted.h"
#include "core/Scheduler.h"
#include "input/EventDispatcher.h"
#include "platform/View.h"
#include "render/Renderer.h"
#include "scene/ParallaxNode.h"
#include "scene/Scene.h"

namespace engine {

namespace {
Stage* g_director = nullptr;
}

Stage* Stage::getInstance() {
    if (!g_director) g_director = new Stage();
    return g_director;
}

Stage* Stage::findInstance() { return g_director; }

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
        s->release();
    }
    ReleasePool::getInstance().clear();
    g_director = nullptr;
    delete d;
}

Stage::Stage()
    : _scheduler(std::make_unique<Scheduler>()), _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()), _renderer(std::make_unique<NullRenderer>()) {}

Stage::~Stage() {
    // Order matters: actions and listeners hold references to nodes.
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllListeners();
    _scheduler->clear();
    ReleasePool::getInstance().clear();
}

void Stage::runScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene || _inFrame) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    _runningScene = scene;
    scene->onEnter();
}

void Stage::replaceScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Stage::setNextScene() {
    Scene* next = _nextScene;
    _nextScene = nullptr;
    if (Scene* old = _runningScene) {
        old->onExit();
        old->cleanup();
        _runningScene = nullptr;
        old->release();
    }
    _runningScene = next;
    next->onEnter();
}

void Stage::runFrame(float dt) {
    if (!_animating) return;
    _inFrame = true;
    _deltaTime = dt;
    _eventDispatcher->deliverQueuedInput();
    _actionManager->update(dt);
    _scheduler->update(dt);
    if (_nextScene) setNextScene();
    if (_runningScene) _runningScene->stepPhysics(dt);
    for (ParallaxNode* p : std::vector<ParallaxNode*>(_parallaxNodes)) p->placeChildren();
    _renderer->render(_runningScene);
    ReleasePool::getInstance().clear();
    ++_totalFrames;
    _inFrame = false;
}

void Stage::setView(std::shared_ptr<View> view) { _view = std::move(view); }

Size Stage::getDesignSize() const { return _view ? _view->getDesignSize() : Size(); }
Size Stage::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size(); }
Vec2 Stage::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2(); }

void Stage::setRenderer(std::unique_ptr<Renderer> renderer) {
    _renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void Stage::registerParallax(ParallaxNode* node) {
    if (std::find(_parallaxNodes.begin(), _parallaxNodes.end(), node) == _parallaxNodes.end())
        _parallaxNodes.push_back(node);
}

void Stage::unregisterParallax(ParallaxNode* node) { std::erase(_parallaxNodes, node); }

} // namespace engine
