/*
 * Lets the hero collect things without being pushed by them. A touch by the hero writes the "dead"
 * attribute on the item and the contact is then refused, so the effect is left to whoever reads
 * that attribute. The body is built apart from init and needs the node to be set. The closing
 * blink hands the node to the skeleton cache, after which the item works on with a null node.
 */
#include "actors/MItem.h"

#include "assets/SkeletonRendererCache.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {
// Items never touch each other nor the enemies.
constexpr int kItemGroup = -3;
} // namespace

bool MItem::init(SkeletonAnimation* node, WorldGame* w) {
    if (!ObjectExt::init(node, w)) return false;
    setType(TYPE_ITEM);
    return true;
}

bool MItem::onContactBegin(PhysicsShape*, PhysicsShape* other, PhysicsContact&) {
    ObjectExt* otherActor = fromShape(other);
    if (otherActor && otherActor->getType() == TYPE_PLAYER) pushAttribute("dead", true);
    return false;
}

Rect MItem::boundingBox() {
    // With the node at (100, 50) the box runs from 64 to 128 across and from 14 to 78 up: 36
    // points to the left and below, 28 to the right and above.
    const Vec2 p = spineNode ? spineNode->getPosition() : Vec2();
    return Rect(p.x - 36, p.y - 36, 64, 64);
}

void MItem::update(const float&) {}

bool MItem::isCoin() const { return getAttribute("name") == "tien"; }

bool MItem::isBaoCake() const { return getAttribute("name") == "bao_cake"; }

void MItem::buildPhysics(Node*) {
    if (!spineNode) return;
    const float w = isBaoCake() ? kStarHalfWidth : kItemHalfWidth;
    const Vec2 corners[4] = {{-w, -20}, {-w, 20}, {w, 20}, {w, -20}};
    PhysicsBody* body = PhysicsBody::createPolygon(corners, 4, PhysicsMaterial(0, 0, 0));
    if (!body) return;
    body->setRotationEnabled(false);
    body->setStatic(true);
    body->setGroup(kItemGroup);
    body->setContactTestBitmask(PhysicsShape::ALL_BITS);
    spineNode->setPhysicsBody(body);
    spineNode->setUserObject(this);
    if (PhysicsWorld* physics = world ? world->getPhysicsWorld() : nullptr) physics->addBody(body);
}

void MItem::setAnimationShow() { setSpineAnimation("show", true, true); }

void MItem::setAnimationWhatever() { setSpineAnimation("whatever", true, true); }

void MItem::setAnimationBlink() {
    SkeletonAnimation* node = spineNode;
    if (!node) return;
    // The listener copies this reference, so the item lives until the blink has ended.
    Retained<MItem> self(this);
    auto giveBack = [self, node] {
        // A different node set in the meantime is kept; the item forgets just the one that
        // blinked.
        if (self->spineNode == node) self->spineNode = nullptr;
        SkeletonRendererCache::share()->pushSkeletonAnimation(node->getName(), node);
    };
    Clip* entry = setSpineAnimation("blink", false, true);
    if (entry)
        node->setTrackCompleteListener(entry, [giveBack](Clip*) { giveBack(); });
    else
        giveBack();
}
