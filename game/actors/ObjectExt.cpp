/*
 * Gives actors their shared machinery: animations played by name, touching contacts sorted by
 * side, text attributes, and the body of a walker. A contact enters a side table through
 * matchContactPosition, which a subclass calls from its begin hook, and leaves through
 * onContactEnd, both under the address of the contact's record. Sorting measures against the
 * node's main body, so that body must exist before contacts can be filed. Animation and body
 * methods do nothing, or return null, while the node is missing.
 */
#include "actors/ObjectExt.h"

#include <cmath>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"
#include "scene/Node.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {
// How long one animation fades into the next when a setter asks for a cross-fade.
constexpr float kCrossFadeSeconds = 0.2f;
} // namespace

ObjectExt::~ObjectExt() = default;

bool ObjectExt::onContactBegin(PhysicsShape*, PhysicsShape*, PhysicsContact&) { return true; }

void ObjectExt::onContactPostSolve(ObjectExt*, PhysicsContact&) {}

// The caller need not know which side the contact was filed under: erasing a key that a table does
// not hold changes nothing. A subclass that overrides this must still call it, or the tables keep
// contacts that have ended.
void ObjectExt::onContactEnd(ObjectExt*, PhysicsContact& contact) {
    const PhysicsContactData* key = contact.getContactData();
    contactsTop.erase(key);
    contactsBottom.erase(key);
    contactsLeft.erase(key);
    contactsRight.erase(key);
}

Rect ObjectExt::boundingBox() { return Rect::ZERO; }
Rect ObjectExt::boundingBoxAutoAttack() { return Rect::ZERO; }
Rect ObjectExt::boundingBoxWeapon() { return Rect::ZERO; }
Rect ObjectExt::boundingBoxUnderAttack() { return Rect::ZERO; }

void ObjectExt::update(const float&) {}

bool ObjectExt::init(SkeletonAnimation* node, WorldGame* w) {
    animationNameOld.clear();
    animationNameNew.clear();
    animationState.clear();
    spineNode = node;
    world = w;
    return true;
}

// ---- animations ---------------------------------------------------------------------------------

void ObjectExt::prepareAnimation(const std::string& name, bool mix) {
    // The names move on even when the skeleton lacks the animation, so the "new" name may be one
    // that never played. The next cross-fade is then skipped, because both names must be found on
    // the skeleton.
    animationNameOld = animationNameNew;
    animationNameNew = name;
    if (mix && spineNode && !animationNameOld.empty() && !animationNameNew.empty() &&
        spineNode->findAnimation(animationNameOld) && spineNode->findAnimation(animationNameNew))
        spineNode->setMix(animationNameOld, animationNameNew, kCrossFadeSeconds);
}

Clip* ObjectExt::setSpineAnimation(const std::string& name, const bool& loop, bool mix) {
    prepareAnimation(name, mix);
    if (!spineNode || !spineNode->findAnimation(name)) return nullptr;
    return spineNode->setAnimation(0, name, loop);
}

Clip* ObjectExt::addSpineAnimation(const std::string& name, const bool& loop, bool mix) {
    prepareAnimation(name, mix);
    if (!spineNode || !spineNode->findAnimation(name)) return nullptr;
    return spineNode->addAnimation(0, name, loop, 0);
}

// ---- contacts -----------------------------------------------------------------------------------

void ObjectExt::record(ContactTable& table, PhysicsContact& contact, PhysicsShape* other) {
    table[contact.getContactData()] = other;
}

std::vector<PhysicsShape*> ObjectExt::shapesOf(const ContactTable& table) {
    std::vector<PhysicsShape*> shapes;
    shapes.reserve(table.size());
    for (const auto& [key, shape] : table) shapes.push_back(shape);
    return shapes;
}

std::vector<PhysicsShape*> ObjectExt::getAllShapeCollision() const {
    std::vector<PhysicsShape*> all = shapesOf(contactsBottom);
    for (const ContactTable* t : {&contactsLeft, &contactsRight, &contactsTop})
        for (const auto& [key, shape] : *t) all.push_back(shape);
    return all;
}

std::vector<PhysicsShape*> ObjectExt::getShapeCollision_Top_Left_right() const {
    std::vector<PhysicsShape*> all = shapesOf(contactsLeft);
    for (const ContactTable* t : {&contactsRight, &contactsTop})
        for (const auto& [key, shape] : *t) all.push_back(shape);
    return all;
}

// Files the contact under bottom, left, right or top, or under nothing. Only the wheel can fill
// the bottom table; the main body can fill the sides and the top. Without a main body nothing is
// filed.
void ObjectExt::matchContactPosition(PhysicsShape* own, PhysicsShape* other, PhysicsContact& contact) {
    if (!own || !spineNode) return;
    PhysicsBody* mainBody = spineNode->getPhysicsBody();
    if (!mainBody) return;
    const PhysicsContactData& data = *contact.getContactData();
    const Vec2& p0 = data.points[0];
    const Vec2& p1 = data.points[1];
    const Vec2& n = data.normal;
    const bool onMainBody = own->getBody() == mainBody;

    // The body only rides on its wheel: one-way edges are the wheel's business.
    if (onMainBody && isOneWayEdge(other)) return;

    if (!onMainBody) {
        // A wheel: only what lies under it counts, and only when it reaches below its centre.
        const bool ownIsFirst = contact.getShapeA() == own;
        // The normal is read as pointing from the first shape to the second, so its sign must be
        // turned round when the wheel is the second shape.
        const bool pointsDown = ownIsFirst ? n.y < 0 : n.y > 0;
        if (pointsDown) {
            PhysicsBody* wheel = own->getBody();
            float wheelY = wheel ? wheel->getPosition().y : 0;
            // With the wheel's centre at y = 110, a point at 108.9 counts as ground and one at
            // 109.5 does not. One point low enough is sufficient.
            for (int i = 0; i < data.count; ++i)
                if (data.points[i].y < wheelY - 1) {
                    record(contactsBottom, contact, other);
                    break;
                }
            // A downward contact ends here even when no point was low enough, so it never reaches
            // the side tests below. A wheel contact that does not point down goes on to them.
            return;
        }
    }

    const Vec2 centre = mainBody->getPosition() + mainBody->getPositionOffset();
    // Any one of three signs makes it a side: the first point level with the centre, two points
    // one above the other, or a normal that is mostly horizontal. A normal of (0.9, 0.4) passes,
    // as 0.4 < 0.45; (0.8, 0.6) does not, as 0.6 > 0.4.
    const bool side =
        std::fabs(p0.y - centre.y) < 0.01f || std::fabs(p0.x - p1.x) < 0.01f || std::fabs(n.y) < 0.5f * std::fabs(n.x);
    if (side) {
        record(p0.x < centre.x ? contactsLeft : contactsRight, contact, other);
        return;
    }
    // Mostly vertical on the body: its head (the feet are the wheel's).
    if (data.count == 2 && std::fabs(p0.y - p1.y) < 0.1f) record(contactsTop, contact, other);
}

// ---- attributes ---------------------------------------------------------------------------------

std::string ObjectExt::getAttribute(const std::string& key) const {
    auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
}

bool ObjectExt::getAttributeBool(const std::string& key) const {
    auto it = attributes.find(key);
    return it != attributes.end() && strTo<bool>(it->second);
}

int ObjectExt::getAttributeInt(const std::string& key) const {
    auto it = attributes.find(key);
    return it == attributes.end() ? 0 : strTo<int>(it->second);
}

// ---- finding actors -----------------------------------------------------------------------------

ObjectExt* ObjectExt::fromNode(const Node* node) {
    // A user object that is not an actor also gives nullptr, through the dynamic_cast.
    return node ? dynamic_cast<ObjectExt*>(node->getUserObject()) : nullptr;
}

ObjectExt* ObjectExt::fromShape(const PhysicsShape* shape) {
    PhysicsBody* body = shape ? shape->getBody() : nullptr;
    return body ? fromNode(body->getNode()) : nullptr;
}

const std::string& ObjectExt::nodeNameOf(const PhysicsShape* shape) {
    // The result is a reference, so the empty name has to outlive the call.
    static const std::string none;
    PhysicsBody* body = shape ? shape->getBody() : nullptr;
    Node* node = body ? body->getNode() : nullptr;
    return node ? node->getName() : none;
}

void ObjectExt::buildBoxOnWheel(const BoxOnWheel& shape, Node*& wheelNode) {
    if (!spineNode) return;
    PhysicsBody* main = PhysicsBody::createPolygon(shape.corners, 4, shape.boxMaterial);
    if (!main) return;
    main->setRotationEnabled(false);
    main->setPositionOffset(shape.offset);
    main->setContactTestBitmask(PhysicsShape::ALL_BITS);
    main->setGroup(shape.group);
    spineNode->setPhysicsBody(main);
    spineNode->setUserObject(this);

    // A second build would otherwise leave the earlier wheel hanging under the parent.
    if (wheelNode) wheelNode->removeFromParent();
    wheelNode = Node::create();
    wheelNode->setName(shape.wheelName);
    // The wheel starts exactly where the box's offset puts the box's origin, so the pin below,
    // anchored at zero on both bodies, has no gap to close.
    wheelNode->setPosition(spineNode->getPosition() + shape.offset);
    // The skeleton node should already be in the map when this runs; without a parent the new
    // wheel node is attached to nothing.
    if (Node* parent = spineNode->getParent()) parent->addChild(wheelNode);
    PhysicsBody* wheel = PhysicsBody::createCircle(shape.wheelRadius, shape.wheelMaterial);
    if (!wheel) return;
    wheel->setContactTestBitmask(PhysicsShape::ALL_BITS);
    wheel->setGroup(shape.group);
    if (!shape.wheelTurns) wheel->setRotationEnabled(false);
    wheelNode->setPhysicsBody(wheel);
    wheelNode->setUserObject(this);

    // Without a physics world both nodes keep their bodies, but no pin is made here.
    PhysicsWorld* physics = world ? world->getPhysicsWorld() : nullptr;
    if (!physics) return;
    physics->addBody(main);
    physics->addBody(wheel);
    if (PinJoint* pin = PinJoint::create(main, wheel, Vec2::ZERO, Vec2::ZERO)) physics->addJoint(pin);
}
