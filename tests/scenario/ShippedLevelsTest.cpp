// Every shipped level, headless: it loads with its three stars, its actors come in around the
// camera and go behind it, and a hero left without taps ends its life in the dialog the rules pick.
#include <gtest/gtest.h>

#include <algorithm>

#include "WorldFixture.h"
#include "actors/Player.h"
#include "core/Files.h"
#include "screens/LayerGameOver.h"
#include "screens/PlayContinue.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

class ShippedLevelsTest : public tarbo::test::WorldFixture {
protected:
    /// The shipped levels: map/lv_1.tmx, lv_2.tmx, … up to the first missing one.
    static std::vector<int> shippedLevels() {
        std::vector<int> levels;
        for (int n = 1;
             Files::getInstance()->exists(std::string(TARBO_DATA_DIR) + "/res/map/lv_" + std::to_string(n) + ".tmx");
             ++n)
            levels.push_back(n);
        return levels;
    }
};

TEST_F(ShippedLevelsTest, EachLevelsActorsComeAndGoAndAnUntappedRunEndsInTheRightDialog) {
    const std::vector<int> levels = shippedLevels();
    ASSERT_GE(levels.size(), 3u);
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        WorldGame* w = startLevel(level);
        ASSERT_NE(w->getTileMap(), nullptr);
        EXPECT_EQ(w->getStars().size(), 3u);
        ASSERT_GT(untilPlay(), 0);
        size_t most = 0, spawned = 0;
        const int frames = framesUntil(
            [&] {
                most = std::max(most, w->getActorCount());
                spawned = std::max(spawned, w->getItems().size() + w->getWalkers().size() + w->getFlyers().size());
                return hero()->getTransformState() == "dead";
            },
            3000);
        EXPECT_GT(spawned, 0u) << "items and enemies come into the scene";
        EXPECT_LE(most, 60u) << "what is behind the screen is dropped";
        if (frames < 0) continue; // it stands against something: a tap would be needed
        ASSERT_FALSE(w->getLevelEvents().empty());
        const LevelEvent& death = w->getLevelEvents().back();
        EXPECT_EQ(death.kind, "death");
        const bool checkpoint = w->getRectSavePoint().size.width > 0;
        EXPECT_EQ(PlayContinue::have(), checkpoint);
        EXPECT_EQ(LayerGameOver::have(), !checkpoint);
        EXPECT_EQ(death.dialog, checkpoint ? "PlayContinue" : "LayerGameOver");
    }
}

} // namespace
