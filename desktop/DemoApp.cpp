/*
 * Starts the engine for the demo, picks the first scene, and later swaps scenes on request. Launch
 * reuses a view that was set beforehand or makes its own, configures the director, then runs the
 * level preview or falls back to the demo scene. The preview's level is kept outside the object
 * because the swap is a static function.
 */
#include "desktop/DemoApp.h"

#include "desktop/DemoScene.h"
#include "desktop/LevelPreviewScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/platform/View.h"
#include "engine/scene/Scene.h"

namespace desktop {

namespace {
int g_previewLevel = 1; // the level Tab shows
} // namespace

void DemoApp::initGLContextAttrs() { engine::View::setGLContextAttrs(engine::GLContextAttrs{8, 8, 8, 8, 24, 8, 0}); }

bool DemoApp::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    if (!director->getOpenGLView())
        director->setOpenGLView(std::make_shared<engine::View>("Tarbo", engine::Size(1280, 720)));
    director->setProjection(engine::Director::Projection::_2D);
    director->setAnimationInterval(1.0 / 60);
    director->getOpenGLView()->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::FileUtils::getInstance()->setSearchPaths({"res", "cos", "spine"});
    // Stored before the preview is tried, so Tab asks for this level even when launch had to fall
    // back to the demo.
    if (_level > 0) g_previewLevel = _level;
    engine::Scene* scene = _level > 0 ? LevelPreviewScene::createScene(_level) : nullptr;
    if (_level > 0 && !scene) engine::log("tarbo: no preview of level %d; showing the demo scene", _level);
    if (!scene) scene = DemoScene::createScene();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void DemoApp::toggleScene() {
    auto* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    // No flag records which scene is showing: a preview is recognised by the type of the scene's
    // first child.
    bool previewing = running && !running->getChildren().empty() &&
                      dynamic_cast<LevelPreviewScene*>(running->getChildren().front()) != nullptr;
    engine::Scene* next = previewing ? DemoScene::createScene() : LevelPreviewScene::createScene(g_previewLevel);
    // A null scene leaves the running one in place.
    if (next) director->replaceScene(next);
}

void DemoApp::applicationDidEnterBackground() {
    ++_backgroundCalls;
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::pauseAll();
}

void DemoApp::applicationWillEnterForeground() {
    ++_foregroundCalls;
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::resumeAll();
}

} // namespace desktop
