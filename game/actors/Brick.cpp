/*
 * Gives a brick its contact rule, its box and its two looks. `animationState` keeps a look from
 * being started twice, while the "state" attribute remembers that the brick has become a block.
 */
#include "actors/Brick.h"

#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"
#include "skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {
// A used block is too heavy to be bumped.
constexpr float kBlockDensity = 100;
} // namespace

bool Brick::init(SkeletonAnimation* node, WorldGame* w) {
    if (!ObjectExt::init(node, w)) return false;
    delayRemovePhysics = 0;
    setType(TYPE_BRICK);
    return true;
}

bool Brick::onContactBegin(PhysicsShape*, PhysicsShape* other, PhysicsContact&) {
    ObjectExt* otherActor = fromShape(other);
    return !(otherActor && otherActor->getType() == TYPE_ITEM);
}

Rect Brick::boundingBox() {
    const Vec2 p = spineNode ? spineNode->getPosition() : Vec2();
    return Rect(p.x - 38, p.y - 38, 76, 76);
}

void Brick::setAnimationNormal() {
    if (animationState == "normal") return;
    animationState = "normal";
    setSpineAnimation("normal", false, true);
}

void Brick::setAnimationBlock() {
    if (animationState == "block") return;
    animationState = "block";
    setSpineAnimation("transform", false, true);
    if (PhysicsBody* body = spineNode ? spineNode->getPhysicsBody() : nullptr)
        for (PhysicsShape* shape : body->getShapes()) shape->setDensity(kBlockDensity);
    // "state" guards the step, so a brick set back to normal and blocked again does not advance
    // twice. A gid of 12 becomes 13; a brick without one gets 1.
    if (getAttribute("state") != "block") {
        pushAttribute("gid", hasAttribute("gid") ? getAttributeInt("gid") + 1 : 1);
        pushAttribute("state", std::string("block"));
    }
}
