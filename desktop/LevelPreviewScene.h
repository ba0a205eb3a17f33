#pragma once
// A look at a level of the data folder until the game's screens exist: the level's tile map with
// its parallax backgrounds, its decorations, enemies, coins and stars as their skeletons, the hero
// skeleton running through it (a touch or Space jumps), and a few HUD pictures from the sprite
// sheet. It plays nothing of the game's rules; it is there so that the drawing can be judged on
// the real art.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class SkeletonAnimation;
class SkeletonData;
class TMXLayer;
class TMXTiledMap;
} // namespace engine

namespace desktop {

class LevelPreviewScene : public engine::Layer {
public:
    /// A scene previewing level `level` ("map/lv_<level>.tmx"); nullptr, after a log line, when the
    /// map cannot be loaded.
    static engine::Scene* createScene(int level);
    static LevelPreviewScene* create(int level);
    bool initWithLevel(int level);
    ~LevelPreviewScene() override;
    /// Scrolls the camera, moves the hero, wraps the backgrounds.
    void update(float dt) override;

    /// How far the camera has travelled into the level, in points.
    float getCamera() const { return _camera; }
    engine::SkeletonAnimation* getHero() const { return _hero; }

protected:
    LevelPreviewScene() = default;

private:
    struct Background {
        engine::Node* node;
        float ratio;
        float width; // of one strip of its pictures
    };
    /// A skeleton node of "spine/<name>.skel" (data shared per name), playing `animation` when it
    /// has one; nullptr when the files are missing.
    engine::SkeletonAnimation* skeleton(const std::string& name, const std::string& animation);
    void buildBackgrounds(const engine::Size& visible);
    void placeObjects();
    void placeItems();
    void buildHud(const engine::Size& visible, int level);
    /// Top of the highest terrain tile in the column under x that is not above `below`, or a very
    /// low value when there is none.
    float groundUnder(float x, float below) const;
    void jump();

    engine::TMXTiledMap* _map = nullptr;
    engine::TMXLayer* _terrain = nullptr;
    engine::Node* _world = nullptr;
    engine::SkeletonAnimation* _hero = nullptr;
    std::vector<Background> _backgrounds;
    std::map<std::string, engine::RefPtr<engine::SkeletonData>> _skeletons;
    float _camera = 0;
    float _heroY = 0, _vy = 0;
    bool _onGround = false;
    int _music = -1;
};

} // namespace desktop
