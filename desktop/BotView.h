#pragma once
// What the bot sees of a level in one frame, as a player would see it on the screen: the hero's
// place, speed and power-ups, the camera, the enemies and collectibles, the gates, and the level's
// few rules (automatic scroll, higher jumps while held, the stretch where touches do nothing, the
// win point). Plain data read from the level world; the bot changes nothing through it.

#include <string>
#include <vector>

#include "core/Geometry.h"

class WorldGame;

namespace desktop {

class BotTerrain;

struct BotView {
    struct Hero {
        engine::Vec2 feet;     ///< map space
        engine::Vec2 velocity; ///< the box's velocity, points per physics second
        bool onGround = false; ///< something is under the wheel
        float grace = 0;       ///< seconds left of a ground jump after leaving the ground
        bool isJump = false;   ///< a jump request is pending
        bool canAirJump = false;
        bool tail = false, sword = false, fly = false;
        float flySpeed = 0;
        bool againstWall = false; ///< something touches the hero's front
        bool alive = true;
    };
    enum class EnemyKind {
        SPIKY,     ///< cannot be stomped: landing on it kills
        STOMPABLE, ///< a walker that a landing kills
        FLYER      ///< flies its path; a landing kills it
    };
    struct Enemy {
        EnemyKind kind = EnemyKind::STOMPABLE;
        engine::Vec2 position;          ///< its node's position (the bottom of a walker's wheel), map space
        engine::Vec2 velocity;          ///< points per frame, as it moved in the last frame
        std::vector<engine::Vec2> path; ///< a flyer's path points
        int pathIndex = 0;              ///< the point a flyer reached last
        float step = 0;                 ///< a flyer's step this frame (points)
        float speed = 0;                ///< a flyer's largest step (points per frame)
        /// Its box relative to its position: where touching it kills (left, bottom, width, height).
        engine::Rect box;
    };
    enum class ItemKind { COIN, STAR, TAIL, SWORD, CLOUD, OTHER };
    struct Item {
        ItemKind kind = ItemKind::COIN;
        engine::Vec2 position; ///< map space
        float halfWidth = 10;  ///< half the width of the body that the hero's touch collects
    };

    // the level
    int level = 0;
    float scrollSpeed = 0; ///< points per frame
    float runSpeed = 90;   ///< the hero's run speed on flat ground, points per physics second (the level's)
    bool keepJumpHigher = false;
    float winX = 0;
    float noTouchStart = 0, noTouchEnd = 0; ///< touches are refused strictly between them
    engine::Size mapSize;                   ///< points
    engine::Size visibleSize;               ///< points
    // the frame
    engine::Vec2 mapPosition; ///< the camera: where the map stands on the screen
    bool started = false, won = false;
    bool stepping = false; ///< the physics steps (not frozen by the intro, a pause or a power-up)
    bool touching = false; ///< the level holds a touch
    Hero hero;
    std::vector<Enemy> enemies;
    std::vector<Item> items;
    std::vector<engine::Rect> gates; ///< the zones that take the power-ups away

    /// The view of `world` this frame (the hero, camera and rules; enemies and collectibles where
    /// the world has them).
    static BotView read(const WorldGame& world);
    /// The level's terrain as the bot uses it.
    static void readTerrain(const WorldGame& world, BotTerrain& terrain);
};

} // namespace desktop
