#pragma once
// The hero: a tall box riding on a separately simulated wheel. It runs because the wheel spins and
// grips the ground; a touch makes it jump (again in the air with the tail), climb while flying with
// the cloud, and the sword makes it swing at enemies in reach. It picks its own animation every
// frame from its state and its contacts.
//
// Speeds and forces are in the level's physics units (the world steps five times faster than frame
// time, gravity 98 points per second²); the factors of 60 × dt make the per-frame rules read in
// frames of 1/60 s.

#include <string>

#include "actors/ObjectExt.h"

namespace engine {
class Node;
class PhysicsBody;
} // namespace engine

class Player : public ObjectExt {
public:
    /// A hero on `node` (not owned) for `world` (not owned), initialised; autoreleased.
    static Player* create(engine::SkeletonAnimation* node, WorldGame* world) {
        auto* player = new (std::nothrow) Player();
        return engine::created(player, player && player->init(node, world));
    }

    /// Vertical speed of a ground or air jump.
    static constexpr float kJumpSpeed = 215;
    /// Vertical speed of the bounce off a stomped enemy.
    static constexpr float kStompBounceSpeed = 71;
    /// After running off the ground (or off an actor), how long a touch still gives a ground jump.
    static constexpr float kGroundGrace = 0.2f;
    static constexpr float kActorGroundGrace = 0.05f;
    /// With the cloud: the flight's speed gained a frame while the touch is held, and lost a frame
    /// while it is not.
    static constexpr float kFlyClimb = 5;
    static constexpr float kFlySink = 7;

    // ---- hooks -------------------------------------------------------------------------------------
    /// Items never collide; the body never meets one-way edges; sorts the contact and reacts to
    /// landings (the land sound, stomps, a deadly enemy) and to a ceiling.
    bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                        engine::PhysicsContact& contact) override;
    /// Forgets the contact; leaving the ground starts the grace time of a ground jump.
    void onContactEnd(ObjectExt* other, engine::PhysicsContact& contact) override;
    /// (x − 20, y − 30, 40, 140) around the node's position, in map space.
    engine::Rect boundingBox() override;
    /// (x + 20, y + 20, 50, 50): an enemy here starts a swing.
    engine::Rect boundingBoxAutoAttack() override;
    /// (x + 10, y + 20, 50, 50): an enemy here dies while the swing's hit window is open.
    engine::Rect boundingBoxWeapon() override;
    /// The per-frame step (dt in seconds): death, the win stand, or the animation choice and the
    /// wheel drive; the ground grace runs out while nothing is underfoot.
    void update(const float& dt) override;
    /// The base init, the initial values, type TYPE_PLAYER; true.
    bool init(engine::SkeletonAnimation* node, WorldGame* world) override;

    // ---- accessors (in this order after the base's) ------------------------------------------------
    virtual bool getIsJump() const { return isJump; }
    virtual void setIsJump(bool v) { isJump = v; }
    virtual bool getCanJumpTheAir() const { return canJumpTheAir; }
    virtual void setCanJumpTheAir(bool v) { canJumpTheAir = v; }
    virtual bool getTail() const { return tail; }
    virtual void setTail(bool v) { tail = v; }
    virtual bool getSword() const { return sword; }
    virtual void setSword(bool v) { sword = v; }
    virtual bool getAttacking() const { return attacking; }
    virtual void setAttacking(bool v) { attacking = v; }
    virtual bool getDamge() const { return damge; }
    virtual void setDamge(bool v) { damge = v; }
    virtual bool getFly() const { return fly; }
    virtual void setFly(bool v) { fly = v; }
    /// The node carrying the wheel body (a child of the map; not owned).
    virtual engine::Node* getWheelNode() const { return wheelNode; }
    virtual void setWheelNode(engine::Node* node) { wheelNode = node; }

    float getFlySpeed() const { return flySpeed; }
    float getIdleTimer() const { return idleTimer; }
    float getJumpPoseTimer() const { return jumpPoseTimer; }
    float getGroundGrace() const { return groundGrace; }
    void setGroundGrace(float seconds) { groundGrace = seconds; }
    /// The wheel's spin factor (9 unless the level says otherwise).
    float getPlayerSpeed() const { return playerSpeed; }
    void setPlayerSpeed(float speed) { playerSpeed = speed; }

    // ---- bodies and rules --------------------------------------------------------------------------
    /// Builds the box on the skeleton node, the wheel on a new node beside it and the pin between
    /// them. The node must be in the map of a running physics scene.
    void buildPhysics();
    /// The box's body and the wheel's body (nullptr before buildPhysics).
    engine::PhysicsBody* getMainBody() const;
    engine::PhysicsBody* getWheelBody() const;
    /// The per-frame jump and flight rule (also called after a stomp).
    void matchJump();
    /// Cuts the rise of the box: its vertical speed becomes min(vy, 0); the wheel is left alone.
    void stopJump();
    /// Picks the movement animation from the contacts and the vertical speed.
    void matchSlidingDown();
    /// Drives the wheel by the transform state (dt in seconds).
    void transform(const float& dt);
    /// Applies an item's "ability" (tail, sword, cloud); the item is an MItem.
    void eatItem(ObjectExt* item);

    // ---- animation setters (each does nothing when the state already has its value) ---------------
    void setAnimationSleep();
    void setAnimationwakeup();
    void setAnimationIdle();
    void setAnimationMove();
    void setAnimationJump();
    void setAnimationJumpTheAir();
    void setAnimationFall();
    void setAnimationFly();
    void setAnimationSlidingDown();
    /// A sword swing, when the sword is held and no swing plays; the state does not change.
    void setAnimationAttack();
    void setAnimationDead();
    void setAnimationWin();

    /// True when the skeleton's horizontal scale is positive.
    bool isLooLeft() const;

protected:
    Player() = default;

private:
    /// Plays a pose that follows a running swing: queued behind it while attacking.
    void playPose(const std::string& name);
    /// Velocity of both bodies at once.
    void setBothVelocities(const engine::Vec2& velocity);
    void setBothGravity(bool enabled);
    void playJumpSound();

    bool isJump = false;
    bool canJumpTheAir = false;
    bool tail = false;
    bool sword = false;
    bool attacking = false;
    bool damge = false;
    bool fly = false;
    engine::Node* wheelNode = nullptr; // not owned: a child of the map
    float flySpeed = 0;
    float idleTimer = 0;
    float jumpPoseTimer = 1.0f / 70;
    float groundGrace = 0;
    float playerSpeed = 9;
};
