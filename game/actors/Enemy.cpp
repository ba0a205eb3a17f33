/*
 * Runs the enemies: two walkers, each a box carried on a motor-driven wheel, and a flyer that
 * follows a path. The "name" attribute picks the body and the boxes. Each frame `update` turns a
 * blocked walker round, `transform` moves the enemy, and the position is copied to `enemyData`.
 * `removeObject` ends it: the body goes first, then the node either plays a death clip or returns
 * to the skeleton cache at once, and the wheel is taken out.
 */
#include "actors/Enemy.h"

#include <cmath>

#include "assets/SkeletonRendererCache.h"
#include "core/Log.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"
#include "shell/Sound.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {
// Enemies never touch each other nor the items.
constexpr int kEnemyGroup = -3;
const PhysicsMaterial kWalkerMaterial(0, 0, 1.0f);

constexpr const char* kWalkerTight = "ene1";
constexpr const char* kWalkerWide = "ene2";
constexpr const char* kFlyer = "ene_fly";

/// Gives a node back to the skeleton cache under its own name.
void giveBack(SkeletonAnimation* node) {
    if (node) SkeletonRendererCache::share()->pushSkeletonAnimation(node->getName(), node);
}
} // namespace

bool Enemy::init(SkeletonAnimation* node, WorldGame* w) {
    if (!ObjectExt::init(node, w)) return false;
    wheelNode = nullptr;
    // Applies to the first leg of the path; later legs start from 0, set in `transformFlyer`.
    flyStep = kFirstFlyStep;
    setType(TYPE_ENEMY);
    return true;
}

bool Enemy::isEnemyFly() const { return getAttribute("name") == kFlyer; }

bool Enemy::isEnemy_collisionIsDie() const { return getAttribute("name") == kWalkerTight; }

void Enemy::setMoveLeft() { setTransformState("move_left"); }

void Enemy::setMoveRight() { setTransformState("move_right"); }

PhysicsBody* Enemy::getMainBody() const { return spineNode ? spineNode->getPhysicsBody() : nullptr; }

PhysicsBody* Enemy::getWheelBody() const { return wheelNode ? wheelNode->getPhysicsBody() : nullptr; }

// ---- contacts and boxes -------------------------------------------------------------------------

bool Enemy::onContactBegin(PhysicsShape* own, PhysicsShape* other, PhysicsContact& contact) {
    ObjectExt* otherActor = fromShape(other);
    if (otherActor && otherActor->getType() == TYPE_ITEM) return false;
    PhysicsBody* main = getMainBody();
    // One-way edges are ignored for the main body alone. A walker's wheel still meets them, so it
    // can stand on such an edge while its box passes through.
    if (own && main && own->getBody() == main && isOneWayEdge(other)) return false;
    matchContactPosition(own, other, contact);
    return true;
}

Rect Enemy::boundingBox() {
    const Vec2 p = spineNode ? spineNode->getPosition() : Vec2();
    const std::string name = getAttribute("name");
    // At (100, 200) this spans x 70 to 130 and y 170 to 320. A name that matches none of the three
    // gets an empty box.
    if (name == kWalkerTight) return Rect(p.x - 30, p.y - 30, 60, 150);
    if (name == kWalkerWide) return Rect(p.x - 50, p.y - 30, 100, 150);
    if (name == kFlyer) return Rect(p.x - 10, p.y, 20, 10);
    return Rect::ZERO;
}

Rect Enemy::boundingBoxUnderAttack() {
    const Vec2 p = spineNode ? spineNode->getPosition() : Vec2();
    const std::string name = getAttribute("name");
    // These boxes are lopsided, here from 75 left of the node to 45 right of it, and are not
    // mirrored when the enemy turns.
    if (name == kWalkerTight) return Rect(p.x - 75, p.y + 30, 120, 70);
    if (name == kWalkerWide) return Rect(p.x - 70, p.y + 20, 120, 30);
    if (name == kFlyer) return Rect(p.x - 95, p.y - 10, 130, 50);
    return Rect::ZERO;
}

// ---- bodies -------------------------------------------------------------------------------------

void Enemy::buildPhysics(Node*) {
    // An unknown name builds nothing, which leaves both body getters returning null.
    const std::string name = getAttribute("name");
    if (name == kWalkerTight)
        buildPhysics_ene1();
    else if (name == kWalkerWide)
        buildPhysics_ene2();
    else if (isEnemyFly())
        buildPhysics_enefly();
}

void Enemy::buildPhysics_ene1() {
    const Vec2 corners[4] = {{-20, 0}, {-20, 75}, {20, 75}, {20, 0}};
    // The wheel's radius is half the box's width of 40, so the wheel is as wide as the box.
    buildWalker(corners, 20, 20);
}

void Enemy::buildPhysics_ene2() {
    const Vec2 corners[4] = {{-30, 0}, {-30, 40}, {30, 40}, {30, 0}};
    buildWalker(corners, 30, 30);
}

void Enemy::buildWalker(const Vec2 (&corners)[4], float lift, float radius) {
    buildBoxOnWheel(
        {corners, Vec2(0, lift), radius, kWalkerMaterial, kWalkerMaterial, kEnemyGroup, "enemy_wheel", true},
        wheelNode);
}

void Enemy::buildPhysics_enefly() {
    if (!spineNode) return;
    const Vec2 corners[4] = {{-60, -30}, {-60, 20}, {50, 20}, {50, -30}};
    PhysicsPolygon* shape = PhysicsPolygon::create(corners, 4, PhysicsMaterial(0, 0, 0));
    if (!shape) return;
    // A sensor reports overlaps without pushing anything back, and the static body below is not
    // moved by gravity; the flyer's motion comes from `transformFlyer` setting the node's
    // position.
    shape->setSensor(true);
    PhysicsBody* body = PhysicsBody::create();
    body->addShape(shape);
    body->setRotationEnabled(false);
    body->setPositionOffset(Vec2(0, 20));
    body->setStatic(true);
    body->setContactTestBitmask(PhysicsShape::ALL_BITS);
    body->setGroup(kEnemyGroup);
    spineNode->setPhysicsBody(body);
    spineNode->setUserObject(this);
    if (PhysicsWorld* physics = world ? world->getPhysicsWorld() : nullptr) physics->addBody(body);
}

// ---- per frame ----------------------------------------------------------------------------------

void Enemy::update(const float&) {
    // A walker turns only when the touched side is the one it is heading for, so a contact behind
    // it changes nothing. The `else` allows one turn per frame: touched on both sides, it would
    // otherwise turn twice and keep its heading.
    if (!contactsRight.empty() && transformState == "move_right")
        setMoveLeft();
    else if (!contactsLeft.empty() && transformState == "move_left")
        setMoveRight();
    transform();
    // Copied after `transform`, so a flyer's step of this frame is included.
    if (enemyData && spineNode) enemyData->position = spineNode->getPosition();
}

void Enemy::transform() {
    if (!spineNode) return;
    if (wheelNode)
        transformWalker();
    else if (isEnemyFly())
        transformFlyer();
}

void Enemy::faceLeft(bool left) {
    // The enemies' art faces left at a positive scale (the hero's faces right).
    const float s = std::fabs(spineNode->getScaleX());
    // Built from the absolute scale, so repeated calls do not flip it back: 0.8 facing right gives
    // -0.8 each time.
    spineNode->setScaleX(left ? s : -s);
}

void Enemy::transformWalker() {
    PhysicsBody* wheel = getWheelBody();
    int direction = 0;
    if (transformState == "idle") {
        if (wheel) wheel->setAngularVelocity(0);
        setAnimationIdle();
    } else if (transformState == "move_left") {
        // A positive angular velocity is counter-clockwise, which rolls the wheel to the left.
        if (wheel) wheel->setAngularVelocity(speed);
        faceLeft(true);
        setAnimationWalk();
        direction = -1;
    } else if (transformState == "move_right") {
        if (wheel) wheel->setAngularVelocity(-speed);
        faceLeft(false);
        setAnimationWalk();
        direction = 1;
    } else {
        // Any other state leaves the wheel's spin, the animation and the stored direction as they
        // were.
        return;
    }
    if (enemyData) enemyData->direction = direction;
}

void Enemy::transformFlyer() {
    setAnimationFly();
    if (!enemyData || enemyData->path.empty()) return; // no path: it hovers where it was put
    const int n = int(enemyData->path.size());
    // Brings any index, negative ones too, into 0 to n - 1: with n = 4, -1 gives 3, and the target
    // is then point 0.
    const int i = ((enemyData->pathIndex % n) + n) % n;
    const Vec2 target = enemyData->path[size_t((i + 1) % n)];
    const Vec2 d = target - spineNode->getPosition();
    const float distance = d.length();
    // The strict test prevents overshooting and also a division by zero when the node is already
    // on the target. With distance 10 and step 2, the node moves by a fifth of `d`.
    if (distance > flyStep) {
        spineNode->setPosition(spineNode->getPosition() + d * (flyStep / distance));
        // Checked before adding, so the step may end above `speed` by less than one growth.
        if (flyStep < speed) flyStep += kFlyStepGrowth;
        faceLeft(d.x < 0);
    } else {
        // Reached: head for the next point, starting slowly (the node is not snapped onto it).
        enemyData->pathIndex = (i + 1) % n;
        flyStep = 0;
    }
}

// ---- animations ---------------------------------------------------------------------------------

void Enemy::setAnimationIdle() {
    // `transformWalker` calls this every frame while idle; without the guard the clip would
    // restart each time.
    if (animationState == "idle") return;
    animationState = "idle";
    setSpineAnimation("idle", true, true);
}

void Enemy::setAnimationWalk() {
    if (animationState == "walk") return;
    animationState = "walk";
    setSpineAnimation("walk", true, true);
}

void Enemy::setAnimationFly() {
    if (animationState == "fly") return;
    animationState = "fly";
    setSpineAnimation("fly", true, true);
}

void Enemy::setAnimationDead_jump() {
    // Both deaths share the state "dead", so whichever starts first blocks the other.
    if (animationState == "dead") return;
    animationState = "dead";
    playDeath("dead_jump", "sound_dead_jump");
}

void Enemy::setAnimationDead2_sword() {
    if (animationState == "dead") return;
    animationState = "dead";
    playDeath("dead", "sound_dead_slice");
}

void Enemy::playDeath(const std::string& animation, const std::string& soundAttribute) {
    SkeletonAnimation* node = spineNode;
    Clip* entry = setSpineAnimation(animation, false, true);
    // With a clip, the node goes back to the cache when the clip completes; without one no
    // listener would ever fire, so it goes back now.
    if (entry && node)
        // The enemy itself is gone by then: the listener holds only the node.
        node->setTrackCompleteListener(entry, [node](Clip*) { giveBack(node); });
    else
        giveBack(node);
    const std::string sound = getAttribute(soundAttribute);
    if (!sound.empty()) Sound::PlaySoundEffect(sound, false);
}

void Enemy::removeObject() {
    Retained<Enemy> keep(this); // its nodes let go of it below
    SkeletonAnimation* node = spineNode;
    if (node) {
        // Taken off before the death clip starts, so the dying figure has no body left to collide
        // with.
        if (node->getPhysicsBody()) node->setPhysicsBody(nullptr);
        if (getAttributeBool("dead")) {
            // A missing or different "dead_type" counts as a sword death.
            if (getAttribute("dead_type") == "jump")
                setAnimationDead_jump();
            else
                setAnimationDead2_sword();
        } else {
            giveBack(node);
        }
    }
    if (wheelNode) {
        wheelNode->setUserObject(nullptr);
        wheelNode->removeFromParent(); // takes the wheel's body and the pin out of the world
        wheelNode = nullptr;
    }
    // The node may come back into use for another enemy: it must not lead to this one.
    if (node && node->getUserObject() == this) node->setUserObject(nullptr);
    // With both node pointers null, a second call does nothing, and the boxes fall back to the
    // origin.
    spineNode = nullptr;
}
