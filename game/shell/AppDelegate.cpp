/*
 * Sets up the display, textures and resource paths at launch, then shows the splash scene, and
 * stops or restarts frames and music as the app leaves and returns. The start level kept here is
 * read by LayerWelcome after its preload. A level paused on leaving is not resumed by
 * onForeground().
 */
#include "shell/AppDelegate.h"

#include <memory>

#include "Config.h"
#include "core/Files.h"
#include "core/Resets.h"
#include "platform/View.h"
#include "render/Texture.h"
#include "shell/GameLayer.h"
#include "shell/LayerWelcome.h"
#include "shell/Sound.h"
#include "stage/Stage.h"

using namespace engine;

int AppDelegate::_startLevel = 0;

namespace {
[[maybe_unused]] const bool g_startLevelListed =
    (engine::Resets::add(engine::ResetStage::Game, "game.start-level", [] { AppDelegate::setStartLevel(0); }), true);
} // namespace
const char* const AppDelegate::kSearchPaths[3] = {"res", "cos", "spine"};

bool AppDelegate::onLaunch() {
    Stage* stage = Stage::getInstance();
    // Desktop builds have no view from the platform yet.
    if (!stage->getView()) stage->setView(std::make_shared<View>("Test3D", Size(1280, 720)));
    stage->setFrameInterval(1.0 / 60);
    // Needs a view, so it comes after the fallback above has supplied one.
    stage->getView()->setDesignSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);

    for (int part = 0; part < 4; ++part) Texture::setCompressedTextureKeyPart(part, Config::TEXTURE_KEY[part]);
    Texture::setCompressedTexturesPremultiplied(true);
    Texture::setPNGPremultipliedAlpha(true);

    Files::getInstance()->setSearchPaths({kSearchPaths[0], kSearchPaths[1], kSearchPaths[2]});

    // Comes last because creating the splash scene already loads a picture, with the texture
    // settings and search paths in place.
    stage->runScene(LayerWelcome::createScene());
    return true;
}

void AppDelegate::onBackground() {
    // A level being played waits under its pause dialog: coming back, the player resumes it.
    GameLayer::pauseRunningLevel();
    Stage::getInstance()->stopFrames();
    Sound::pauseMusic();
}

void AppDelegate::onForeground() {
    Stage::getInstance()->startFrames();
    Sound::resumeMusic();
}
