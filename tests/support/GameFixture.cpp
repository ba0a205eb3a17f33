/*
 * Starts the game through its AppDelegate, writes saves with finished levels and plays taps as
 * queued touch events.
 */
#include "GameFixture.h"

#include "core/Files.h"
#include "persistence/SaveXml.h"
#include "persistence/UserData.h"

namespace tarbo::test {

void GameFixture::SetUp() {
    ServicesFixture::SetUp();
    engine::Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
}

void GameFixture::TearDown() {
    // The app is destroyed first, while the engine it was launched on has not yet been reset.
    app.reset();
    ServicesFixture::TearDown();
    engine::Files::getInstance()->setSearchPaths({});
}

void GameFixture::launch() {
    app = std::make_unique<AppDelegate>();
    app->onLaunch();
}

void GameFixture::givePlayerCompletedLevels(int levels, int mapIndex) {
    UserData* progress = UserData::share();
    progress->Load();
    // Scores rise with the level: for two levels, 1000 and 2000.
    for (int level = 1; level <= levels; ++level) progress->setScore(level, 1000 * level);
    progress->setLevelMapComplete(levels);
    // Zero, the default, leaves the map page unset.
    if (mapIndex > 0) progress->setMapIndex(mapIndex);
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
