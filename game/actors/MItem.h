#pragma once
// A collectible: a coin ("tien"), one of the level's three dumpling stars ("bao_cake"), or a
// power-up (tail, sword or cloud, told by its "ability"). Items never collide: the hero's touch marks
// one collected ("dead") and the world then applies it. An item has a body only while it overlaps
// the hero.

#include "actors/ObjectExt.h"

namespace engine {
class Node;
}

class MItem : public ObjectExt {
public:
    /// An item on `node` (not owned) for `world` (not owned), initialised; autoreleased.
    static MItem* create(engine::SkeletonAnimation* node, WorldGame* world) {
        auto* item = new (std::nothrow) MItem();
        return engine::created(item, item && item->init(node, world));
    }

    /// Half the width of a star's body and of every other item's (points); both are 40 high.
    static constexpr float kStarHalfWidth = 40;
    static constexpr float kItemHalfWidth = 10;

    /// The hero's touch collects it ("dead"); nothing ever collides with an item.
    bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                        engine::PhysicsContact& contact) override;
    /// (x − 36, y − 36, 64, 64) around the node's position, in map space.
    engine::Rect boundingBox() override;
    /// Items do nothing by themselves.
    void update(const float& dt) override;
    /// The base init, type TYPE_ITEM; true.
    bool init(engine::SkeletonAnimation* node, WorldGame* world) override;

    /// Gives the node its body (replacing any): a still, unrotating box that only reports contacts;
    /// `node` is not used.
    void buildPhysics(engine::Node* node);
    /// Whether "name" is "tien" / "bao_cake".
    bool isCoin() const;
    bool isBaoCake() const;

    /// The normal look ("show", looping).
    void setAnimationShow();
    /// A dumpling star already collected in an earlier attempt ("whatever", looping).
    void setAnimationWhatever();
    /// A collected star fades ("blink", once); then its node goes back to the skeleton cache and
    /// the item forgets it.
    void setAnimationBlink();

protected:
    MItem() = default;
};
