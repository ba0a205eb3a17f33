#include "GameFixture.h"

#include "audio/AudioPlayer.h"
#include "controls/ControllGame.h"
#include "controls/ControllTivi.h"
#include "core/Files.h"
#include "persistence/SaveXml.h"
#include "persistence/UserData.h"
#include "shell/GameLayer.h"
#include "shell/LayerWelcome.h"
#include "shell/Sound.h"
#include "utils/VisibleRect.h"

namespace tarbo::test {

void resetGame() {
    LayerWelcome::_timeSplash = 0;
    AppDelegate::setStartLevel(0);
    GameLayer::_physicsWorld = nullptr;
    Sound::destroyInstance();
    SaveXml::destroyInstance();
    UserData::data.clear();
    UserData::dataSource.clear();
    UserData::dataSave.clear();
    ControllTivi::destroyInstance();
    ControllGame::destroyInstance();
    VisibleRect::resetCache();
}

void GameFixture::SetUp() {
    ServicesFixture::SetUp();
    engine::Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
    resetGame();
}

void GameFixture::TearDown() {
    app.reset();
    engine::AudioPlayer::stopAll();
    ServicesFixture::TearDown();
    resetGame();
    engine::Files::getInstance()->setSearchPaths({});
}

void GameFixture::launch() {
    app = std::make_unique<AppDelegate>();
    app->onLaunch();
}

void GameFixture::givePlayerCompletedLevels(int levels) {
    UserData* progress = UserData::share();
    progress->Load();
    for (int level = 1; level <= levels; ++level) progress->setScore(level, 1000 * level);
    progress->setLevelMapComplete(levels);
    progress->save();
    // The game reads it back at the splash, as after a restart.
    UserData::data.clear();
    UserData::dataSource.clear();
    UserData::dataSave.clear();
    SaveXml::destroyInstance();
}

void GameFixture::tap(const engine::Vec2& point) {
    auto* events = engine::EventDispatcher::getInstance();
    events->queueTouchBegan(0, point);
    frames(1);
    events->queueTouchEnded(0, point);
    frames(1);
}

} // namespace tarbo::test
