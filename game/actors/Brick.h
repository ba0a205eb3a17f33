#pragma once
// A block of the level's brick layer shown with its own skeleton: a normal brick or a used block.
// Bricks are scenery here: the level's terrain makes them solid, they get no body of their own and
// no per-frame step, and they stay where they stand until the level ends.

#include "actors/ObjectExt.h"

class Brick : public ObjectExt {
public:
    /// A brick on `node` (not owned) for `world` (not owned), initialised; autoreleased.
    static Brick* create(engine::SkeletonAnimation* node, WorldGame* world) {
        auto* brick = new (std::nothrow) Brick();
        return engine::created(brick, brick && brick->init(node, world));
    }

    /// Items pass through bricks; anything else meets them.
    bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                        engine::PhysicsContact& contact) override;
    /// (x − 38, y − 38, 76, 76) around the node's position, in map space.
    engine::Rect boundingBox() override;
    /// The base init, type TYPE_BRICK; true.
    bool init(engine::SkeletonAnimation* node, WorldGame* world) override;

    // ---- accessors (in this order after the base's) ------------------------------------------------
    /// Seconds a bumped brick would keep its body; 0 unless set.
    virtual float getDelayRemovePhysics() const { return delayRemovePhysics; }
    virtual void setDelayRemovePhysics(float seconds) { delayRemovePhysics = seconds; }

    /// The normal look ("normal", once), unless it shows already.
    void setAnimationNormal();
    /// The used block ("transform", once), unless it shows already: a body it has grows heavy, and a
    /// brick that was not a block yet stands for the next gid from now on.
    void setAnimationBlock();

protected:
    Brick() = default;

private:
    float delayRemovePhysics = 0;
};
