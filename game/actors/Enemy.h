#pragma once
// A monster of the level. Three kinds, told apart by the "name" attribute (also the skeleton's
// name): "ene1" and "ene2" walk on a wheel like the hero and turn round when they bump into
// something; "ene_fly" flies along a closed path of points as a sensor that pushes nothing. "ene1"
// cannot be stomped: landing on it kills the hero.
//
// The enemy writes its position and walking direction back into its spawn record every frame, so an
// enemy pushed out of the scene comes back where and how it was.

#include <string>

#include "actors/ObjectExt.h"
#include "world/EnemyData.h"

namespace engine {
class Node;
class PhysicsBody;
} // namespace engine

class Enemy : public ObjectExt {
public:
    /// An enemy on `node` (not owned) for `world` (not owned), initialised; autoreleased.
    static Enemy* create(engine::SkeletonAnimation* node, WorldGame* world) {
        auto* enemy = new (std::nothrow) Enemy();
        return engine::created(enemy, enemy && enemy->init(node, world));
    }

    /// How much a flyer's step grows every frame until it reaches the enemy's speed (points).
    static constexpr float kFlyStepGrowth = 0.2f;
    /// A flyer's first step (points per frame).
    static constexpr float kFirstFlyStep = 3;

    // ---- hooks -------------------------------------------------------------------------------------
    /// Items never collide; the body never meets one-way edges (only the wheel stands on them);
    /// anything else is sorted by side and goes ahead.
    bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                        engine::PhysicsContact& contact) override;
    /// The kind's overlap box around the node's position (map space); zero for an unknown kind.
    engine::Rect boundingBox() override;
    /// Where the hero's sword starts a swing and kills (map space); zero for an unknown kind.
    engine::Rect boundingBoxUnderAttack() override;
    /// Turns round at a wall ahead, moves, and writes its position into the spawn record (dt unused:
    /// a flyer's steps are per frame).
    void update(const float& dt) override;
    /// The base init, no wheel, the first fly step, type TYPE_ENEMY; true.
    bool init(engine::SkeletonAnimation* node, WorldGame* world) override;

    // ---- accessors (in this order after the base's) ------------------------------------------------
    /// The node carrying a walker's wheel body (a child of the map; not owned), or nullptr.
    virtual engine::Node* getWheelNode() const { return wheelNode; }
    virtual void setWheelNode(engine::Node* node) { wheelNode = node; }
    /// A walker's wheel spin (radians per second) or a flyer's largest step per frame (points).
    virtual float getSpeed() const { return speed; }
    virtual void setSpeed(float s) { speed = s; }

    /// The spawn record this enemy came from (retained while the enemy lives), or nullptr.
    EnemyData* getEnemyData() const { return enemyData.get(); }
    void setEnemyData(EnemyData* record) { enemyData = engine::Retained<EnemyData>(record); }
    /// A flyer's step this frame, in points.
    float getFlyStep() const { return flyStep; }

    /// Transform state "move_left" / "move_right".
    void setMoveLeft();
    void setMoveRight();
    /// Whether the "name" attribute is "ene_fly".
    bool isEnemyFly() const;
    /// Whether landing on it kills the hero ("name" is "ene1").
    bool isEnemy_collisionIsDie() const;

    /// The body of the enemy's kind (none for an unknown kind); `node` is not used.
    void buildPhysics(engine::Node* node);
    void buildPhysics_ene1();
    void buildPhysics_ene2();
    void buildPhysics_enefly();
    /// The main body and a walker's wheel body (nullptr when there is none).
    engine::PhysicsBody* getMainBody() const;
    engine::PhysicsBody* getWheelBody() const;

    /// Moves by the transform state: a walker spins its wheel, a flyer steps toward its next point.
    void transform();

    // ---- animation setters (each does nothing when the state already has its value) ---------------
    void setAnimationIdle();
    void setAnimationWalk();
    void setAnimationFly();
    /// The stomped death: "dead_jump" and the "sound_dead_jump" sound; the node goes back to the
    /// skeleton cache when it ends (at once without the animation).
    void setAnimationDead_jump();
    /// The sword's death: "dead" and the "sound_dead_slice" sound; the node goes back likewise.
    void setAnimationDead2_sword();

    /// Takes the enemy out of the level: the body goes; a dead enemy plays its death, a live one
    /// goes back to the skeleton cache at once; the wheel node leaves the map. The enemy forgets
    /// its nodes.
    void removeObject();

protected:
    Enemy() = default;

private:
    /// The body and wheel of a walker: a box of `corners` raised by `lift`, a wheel of `radius`.
    void buildWalker(const engine::Vec2 (&corners)[4], float lift, float radius);
    void transformWalker();
    void transformFlyer();
    /// One death: the animation, its sound, the node back to the cache when it ends.
    void playDeath(const std::string& animation, const std::string& soundAttribute);
    void faceLeft(bool left);

    engine::Node* wheelNode = nullptr; // not owned: a child of the map
    float speed = 0;
    engine::Retained<EnemyData> enemyData;
    float flyStep = kFirstFlyStep;
};
