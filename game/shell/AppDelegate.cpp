#include "shell/AppDelegate.h"

#include <memory>

#include "Config.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/platform/View.h"
#include "engine/render/Texture2D.h"
#include "shell/LayerWelcome.h"
#include "shell/Sound.h"

using namespace engine;

int AppDelegate::_startLevel = 0;
const char* const AppDelegate::kSearchPaths[3] = {"res", "cos", "spine"};

void AppDelegate::initGLContextAttrs() {
    GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    View::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // Desktop builds have no view from the platform yet.
    if (!director->getOpenGLView()) director->setOpenGLView(std::make_shared<View>("Test3D", Size(1280, 720)));
    director->setProjection(Director::Projection::_2D);
    director->setAnimationInterval(1.0 / 60);
    director->getOpenGLView()->setDesignResolutionSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);

    for (int part = 0; part < 4; ++part) Texture2D::setCompressedTextureKeyPart(part, Config::TEXTURE_KEY[part]);
    Texture2D::setCompressedTexturesPremultiplied(true);
    Texture2D::setPNGPremultipliedAlpha(true);

    FileUtils::getInstance()->setSearchPaths({kSearchPaths[0], kSearchPaths[1], kSearchPaths[2]});

    director->runWithScene(LayerWelcome::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    Sound::pauseMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    Sound::resumeMusic();
}
