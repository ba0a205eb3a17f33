#include "desktop/DemoApp.h"

#include "desktop/DemoScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/platform/View.h"

namespace desktop {

void DemoApp::initGLContextAttrs() { engine::View::setGLContextAttrs(engine::GLContextAttrs{8, 8, 8, 8, 24, 8, 0}); }

bool DemoApp::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    if (!director->getOpenGLView())
        director->setOpenGLView(std::make_shared<engine::View>("Tarbo", engine::Size(1280, 720)));
    director->setProjection(engine::Director::Projection::_2D);
    director->setAnimationInterval(1.0 / 60);
    director->getOpenGLView()->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::FileUtils::getInstance()->setSearchPaths({"res", "cos", "spine"});
    engine::Scene* scene = DemoScene::createScene();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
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
