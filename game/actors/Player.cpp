/*
 * Drives the hero from what it touches. The contact hooks keep the base's side tables, and those
 * decide whether it stands, is blocked or hits its head, and whether a landing kills it or the
 * enemy. Each update picks a pose first and then moves the wheel or pushes the bodies, while
 * matchJump separately carries out the request held in isJump. The box and its pinned wheel are
 * handled as a pair almost throughout. init must come before buildPhysics, since it forgets the
 * wheel node.
 */
#include "actors/Player.h"

#include <algorithm>
#include <cmath>

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "actors/Enemy.h"
#include "core/Log.h"
#include "core/Random.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsShape.h"
#include "scene/Scene.h"
#include "shell/Sound.h"
#include "skeleton/SkeletonAnimation.h"
#include "stage/Stage.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {
// The idle and jump-pose timers lose this much per call instead of dt, so they count updates: one
// second is 60 of them, however long the frames are.
constexpr float kFrameSeconds = 1.0f / 60;
// Equal to the height of the offset below, so the wheel's lowest point lies at the node's own
// height.
constexpr float kWheelRadius = 10;
// The box stands on the wheel's centre, 10 points above the node (the feet).
const Vec2 kBodyOffset(0, 10);

// One kind of enemy cannot be stomped: landing on it kills the hero instead.
bool killsWhenLandedOn(const ObjectExt* other) {
    // Null and actors of other types fail the cast, so they never count as deadly ground.
    const auto* enemy = dynamic_cast<const Enemy*>(other);
    return enemy && enemy->isEnemy_collisionIsDie();
}

Node* gameLayerNode() {
    Scene* scene = Stage::getInstance()->getRunningScene();
    return scene ? scene->getChildByName("GameLayer") : nullptr;
}
} // namespace

bool Player::init(SkeletonAnimation* node, WorldGame* w) {
    if (!ObjectExt::init(node, w)) return false;
    isJump = canJumpTheAir = tail = sword = attacking = damge = fly = false;
    wheelNode = nullptr;
    flySpeed = 0;
    idleTimer = 0;
    jumpPoseTimer = 1.0f / 70;
    groundGrace = 0;
    playerSpeed = 9;
    setType(TYPE_PLAYER);
    return true;
}

// ---- bodies -------------------------------------------------------------------------------------

PhysicsBody* Player::getMainBody() const { return spineNode ? spineNode->getPhysicsBody() : nullptr; }
PhysicsBody* Player::getWheelBody() const { return wheelNode ? wheelNode->getPhysicsBody() : nullptr; }

void Player::buildPhysics() {
    const Vec2 corners[] = {{-10, 0}, {-10, 75}, {10, 75}, {10, 0}};
    buildBoxOnWheel({corners, kBodyOffset, kWheelRadius, PhysicsMaterial(0, 0, 0.5f), PhysicsMaterial(0, 0.05f, 1.0f),
                     -1, "wheel", false},
                    wheelNode);
}

// The pin ties the two bodies together, so a velocity given to one alone would set it pulling
// against the other.
void Player::setBothVelocities(const Vec2& velocity) {
    if (PhysicsBody* b = getMainBody()) b->setVelocity(velocity);
    if (PhysicsBody* b = getWheelBody()) b->setVelocity(velocity);
}

void Player::setBothGravity(bool enabled) {
    if (PhysicsBody* b = getMainBody()) b->setGravityEnabled(enabled);
    if (PhysicsBody* b = getWheelBody()) b->setGravityEnabled(enabled);
}

void Player::playJumpSound() { Sound::PlaySoundEffect("jump_" + std::to_string(random(1, 7)), false); }

// ---- contacts -----------------------------------------------------------------------------------

bool Player::onContactBegin(PhysicsShape* own, PhysicsShape* other, PhysicsContact& contact) {
    ObjectExt* otherActor = fromShape(other);
    if (otherActor && otherActor->getType() == TYPE_ITEM) return false; // collected, never bumped into
    PhysicsBody* main = getMainBody();
    if (own && own->getBody() == main && isOneWayEdge(other)) return false;

    const PhysicsContactData* key = contact.getContactData();
    // Both facts must be taken before the contact is sorted, since sorting may add it to the
    // bottom table. They tell a landing from a further contact made while already standing.
    const bool wasOnGround = !contactsBottom.empty();
    const bool hadThisContact = contactsBottom.count(key) != 0;
    matchContactPosition(own, other, contact);
    Vec2 v = main ? main->getVelocity() : Vec2();
    // This holds whenever the hero stands on something, even if the new contact is a wall; the
    // inner test for a new key keeps the enemy checks to contacts that have just become ground.
    if (!contactsBottom.empty()) {
        if (!wasOnGround && animationState == "fall")
            Sound::PlaySoundEffect("land_" + std::to_string(random(1, 7)), false);
        if (!hadThisContact && contactsBottom.count(key)) {
            if (killsWhenLandedOn(otherActor)) {
                pushAttribute("dead", true);
                // The contact is refused, so its entry must not stay behind as ground that carries
                // the hero.
                contactsBottom.erase(key);
                return false;
            }
            if (otherActor && otherActor->getType() == TYPE_ENEMY) {
                // A stomp bounces the hero even when no jump is pending; a pending one turns it into
                // a full jump.
                otherActor->pushAttribute("dead", true);
                otherActor->pushAttribute("dead_type", std::string("jump"));
                setBothVelocities(Vec2(v.x, kStompBounceSpeed));
                // Must follow the bounce: outside flight, a pending jump overwrites the vertical
                // speed with kJumpSpeed, and without one matchJump returns and the bounce stands.
                matchJump();
            }
            flySpeed = 0;
        }
        canJumpTheAir = true;
    }
    // The velocity is read afresh because a stomp above may have changed it. Dropping the upward
    // part keeps the hero from pressing on against the ceiling.
    if (!contactsTop.empty() && main && main->getVelocity().y > 0) {
        setBothVelocities(Vec2(main->getVelocity().x, 0));
        flySpeed = 0;
    }
    return true;
}

void Player::onContactEnd(ObjectExt* other, PhysicsContact& contact) {
    const bool wasOnGround = !contactsBottom.empty();
    ObjectExt::onContactEnd(other, contact);
    // Grace starts when the last ground contact ends, so a jump just past an edge still works.
    // After a jump from the ground the table is already empty, so no grace is given and the same
    // take-off cannot be used twice.
    if (wasOnGround && contactsBottom.empty()) groundGrace = other ? kActorGroundGrace : kGroundGrace;
}

// ---- boxes --------------------------------------------------------------------------------------

Rect Player::boundingBox() {
    Vec2 p = spineNode ? spineNode->getPosition() : Vec2();
    return Rect(p.x - 20, p.y - 30, 40, 140);
}

Rect Player::boundingBoxAutoAttack() {
    Vec2 p = spineNode ? spineNode->getPosition() : Vec2();
    return Rect(p.x + 20, p.y + 20, 50, 50);
}

Rect Player::boundingBoxWeapon() {
    Vec2 p = spineNode ? spineNode->getPosition() : Vec2();
    return Rect(p.x + 10, p.y + 20, 50, 50);
}

// True for a positive x scale, which is also what transform gives the hero while it moves right.
bool Player::isLooLeft() const { return spineNode && spineNode->getScaleX() > 0; }

// ---- per frame ----------------------------------------------------------------------------------

void Player::update(const float& dt) {
    // Death overrides the rest of the step. setAnimationDead is called on each such frame and does
    // its work on the first.
    if (transformState == "dead") {
        setAnimationDead();
        return;
    }
    if (animationState == "win" || animationState == "preWin") {
        // Past the win point the hero stands still where it lands, and celebrates there.
        setBothGravity(true);
        if (!contactsBottom.empty()) setAnimationWin();
        if (PhysicsBody* b = getMainBody()) b->setVelocity(Vec2(0, b->getVelocity().y));
        if (PhysicsBody* b = getWheelBody()) {
            b->setVelocity(Vec2(0, b->getVelocity().y));
            b->setAngularVelocity(0);
        }
    } else {
        matchSlidingDown();
        transform(dt);
    }
    // The grace runs down in the air alone; matchJump accepts a ground jump while it is not yet
    // below zero.
    if (contactsBottom.empty()) groundGrace -= dt;
}

void Player::transform(const float& dt) {
    PhysicsBody* main = getMainBody();
    PhysicsBody* wheel = getWheelBody();
    if (!main || !wheel) return;
    const Vec2 v = main->getVelocity();
    if (transformState == "idle" || transformState == "dead") {
        wheel->setAngularVelocity(0);
        return;
    }
    if (transformState != "move_right") return;
    spineNode->setScaleX(std::fabs(spineNode->getScaleX()));
    // This is 1 at 60 frames a second and 2 at 30. With playerSpeed 9 the wheel is set to −9 in
    // the first case and −18 in the second; the negative spin rolls it to the right.
    const float perFrame = 60 * dt;
    if (!contactsRight.empty()) {
        // Blocked in front: stand against it (the wheel keeps its spin).
        if (!fly) setBothVelocities(Vec2(0, v.y * perFrame));
        return;
    }
    if (contactsBottom.empty()) {
        if (fly) {
            // At 60 frames a second the forward speed grows by 6 per update up to 100, so 97
            // becomes 100 and not 103.
            setBothVelocities(Vec2(std::min(v.x + 6, 100.0f) * perFrame, v.y * perFrame));
        } else if (v.x < 50) {
            // A push forward in the air so that a jump from standing still still goes somewhere.
            const float force = v.x < 20 ? 25800 : 12900;
            main->applyForce(Vec2(force * dt, 0));
            wheel->applyForce(Vec2(force * dt, 0));
        }
    }
    wheel->setAngularVelocity(-playerSpeed * perFrame);
}

// Carries out the request in isJump by one of three ways: steering the flight, a jump from the
// ground or within the grace, or one more jump in the air. In flight the request is not used up,
// so it acts as "climb" for as long as it is set.
void Player::matchJump() {
    if (animationState == "win" || animationState == "preWin") return;
    PhysicsBody* main = getMainBody();
    if (!main) return;
    const Vec2 v = main->getVelocity();
    if (fly) {
        // With gravity off, flySpeed is the whole vertical speed. It builds up from call to call,
        // so a long climb or sink gets faster until a ceiling or the ground resets it.
        setBothGravity(false);
        const float vx = std::max(v.x, 0.0f);
        if (isJump) {
            if (!contactsTop.empty()) {
                flySpeed = 0;
                return;
            }
            flySpeed += kFlyClimb;
        } else {
            if (!contactsBottom.empty()) {
                flySpeed = 0;
                return;
            }
            flySpeed -= kFlySink;
        }
        setBothVelocities(Vec2(vx, flySpeed));
        return;
    }
    if (!isJump) return;
    // Restores the gravity that flight may have switched off.
    setBothGravity(true);
    if (!contactsBottom.empty() || groundGrace >= 0) {
        setBothVelocities(Vec2(v.x, kJumpSpeed));
        setAnimationJump();
        isJump = false;
        canJumpTheAir = true;
        groundGrace = 0;
        // The physics has not yet separated the wheel from the ground. Without this the next
        // request would still find the hero standing and give it a second ground jump.
        contactsBottom.clear();
        playJumpSound();
    } else if (canJumpTheAir) {
        // The air jump is spent here with or without the tail; a ground jump or a new contact
        // while standing gives it back.
        canJumpTheAir = false;
        if (tail) {
            setBothVelocities(Vec2(v.x, kJumpSpeed));
            setAnimationJumpTheAir();
            isJump = false;
            playJumpSound();
        }
        // Without the tail the request waits for the landing (or the end of the touch).
    }
}

// Cuts a rise short without slowing a fall: a vertical speed of 200 becomes 0, while −120 stays.
// Only the box is changed directly; the wheel follows through the pin.
void Player::stopJump() {
    if (PhysicsBody* b = getMainBody()) {
        Vec2 v = b->getVelocity();
        b->setVelocity(Vec2(v.x, std::min(v.y, 0.0f)));
    }
}

// Picks the pose by precedence: ground first, then flight, then falling or rising. On the ground a
// transform state other than "idle" or "move_right" leaves the pose as it is.
void Player::matchSlidingDown() {
    PhysicsBody* main = getMainBody();
    const float vy = main ? main->getVelocity().y : 0;
    if (!contactsBottom.empty()) {
        if (transformState == "idle")
            setAnimationIdle();
        else if (transformState == "move_right")
            setAnimationMove();
        return;
    }
    if (fly) {
        setAnimationFly();
    } else if (vy <= 0) {
        setAnimationFall();
    } else {
        // The jump pose is asked for once, a moment into the first rise of the level.
        const bool wasPositive = jumpPoseTimer > 0;
        // The timer starts at 1/70 s and loses 1/60 s, so it crosses zero on the first rising
        // update. It stays negative from then on, until init sets it again, and later jumps get
        // their pose from matchJump.
        jumpPoseTimer -= kFrameSeconds;
        if (wasPositive && jumpPoseTimer <= 0) setAnimationJump();
    }
}

void Player::eatItem(ObjectExt* item) {
    if (!item || !spineNode) return;
    const std::string ability = item->getAttribute("ability");
    if (ability == "jump_the_air") {
        // The skin shows both powers whichever was taken first: tail then sword, or sword then
        // tail, ends at "tail_sword".
        spineNode->setSkin(sword ? "tail_sword" : "tail");
        tail = true;
        Sound::PlaySoundEffect("eat_item", false);
    } else if (ability == "sword") {
        spineNode->setSkin(tail ? "tail_sword" : "sword");
        sword = true;
        Sound::PlaySoundEffect("eat_item", false);
    } else if (ability == "cloud") {
        // A finger already on the screen makes the hero climb at once, without a new touch.
        isJump = world && world->getIsTouch();
        fly = true;
        Sound::PlaySoundEffect("eat_item", false);
    }
}

// ---- animations ---------------------------------------------------------------------------------

void Player::playPose(const std::string& name) {
    // During a swing the pose is queued behind it, so landing or falling does not cut the attack
    // off. The caller has already changed animationState, which therefore runs ahead of what is
    // seen.
    if (attacking)
        addSpineAnimation(name, true, false);
    else
        setSpineAnimation(name, true, true);
}

void Player::setAnimationSleep() {
    if (animationState == "sleep") return;
    animationState = "sleep";
    setSpineAnimation("sleep", true, true);
}

void Player::setAnimationwakeup() {
    if (animationState == "wakeup") return;
    animationState = "wakeup";
    Clip* entry = setSpineAnimation("wakeup", false, true);
    auto start = [this] {
        if (world) world->setStartGame(true);
        setTransformState("move_right");
    };
    if (!entry) {
        // Without its wake-up animation the hero would sleep for ever: the level starts at once.
        log("hero: no \"wakeup\" animation; play starts at once");
        start();
        return;
    }
    spineNode->setTrackCompleteListener(entry, [start](Clip*) { start(); });
}

void Player::setAnimationIdle() {
    // Returns before the state changes, so the idle pose is asked for again on later updates and
    // takes effect once the swing is over.
    if (attacking) return;
    if (animationState == "idle") {
        idleTimer -= kFrameSeconds;
        if (idleTimer < 0) {
            // With a random01 of 0.5 the first "idle2" comes after 2.5 seconds of standing and the
            // next after 5, counted in updates. Although "idle2" is set to loop, the "idle" queued
            // behind it takes over when its cycle ends.
            idleTimer = 3 + 4 * random01();
            setSpineAnimation("idle2", true, true);
            addSpineAnimation("idle", true, true);
        }
        return;
    }
    animationState = "idle";
    idleTimer = 2 + random01();
    setSpineAnimation("idle", true, true);
}

void Player::setAnimationMove() {
    if (animationState == "walk") return;
    animationState = "walk";
    playPose("move");
}

void Player::setAnimationJump() {
    if (animationState == "jump") return;
    animationState = "jump";
    playPose("jump");
}

void Player::setAnimationJumpTheAir() {
    if (animationState == "jump2") return;
    animationState = "jump2";
    playPose("jump2");
}

void Player::setAnimationFall() {
    if (animationState == "fall") return;
    animationState = "fall";
    playPose("fall");
}

void Player::setAnimationFly() {
    if (animationState == "fly") return;
    const bool fade = animationState != "sliding_down";
    animationState = "fly";
    // The new animation replaces a running swing, so the flag is dropped here; left set, it would
    // make playPose go on queuing and block further attacks.
    attacking = false;
    setSpineAnimation("drive", true, fade);
}

void Player::setAnimationSlidingDown() {
    if (animationState == "sliding_down") return;
    animationState = "sliding_down";
    setSpineAnimation("slide", true, false);
}

void Player::setAnimationAttack() {
    if (animationState == "sliding_down" || attacking || !sword) return;
    // Must be read before the swing is set, which moves "attack_row" into animationNameNew;
    // otherwise the swing would be queued after itself.
    const std::string resume = animationNameNew;
    Clip* entry = setSpineAnimation("attack_row", false, false);
    Sound::PlaySoundEffect("attack", false);
    if (entry) {
        addSpineAnimation(resume, true, false);
        // The "damge" event partway through the swing turns the flag on and the end of the swing
        // turns it off, so the start of the swing does not count as a hit.
        spineNode->setTrackEventListener(entry, [this](Clip*, const SkeletonEvent& event) {
            if (event.getName() == "damge") damge = true;
        });
        spineNode->setTrackCompleteListener(entry, [this](Clip*) {
            attacking = false;
            damge = false;
        });
    }
    attacking = true;
}

void Player::setAnimationDead() {
    if (animationState == "dead") return;
    const bool fade = animationState != "sliding_down";
    animationState = "dead";
    attacking = false;
    setSpineAnimation("dead", false, fade);
    // Out of the physics world the dead hero neither falls nor starts new contacts while its
    // animation plays.
    if (PhysicsBody* b = getMainBody()) b->removeFromWorld();
    if (PhysicsBody* b = getWheelBody()) b->removeFromWorld();
}

void Player::setAnimationWin() {
    if (animationState == "win") return;
    Clip* entry = setSpineAnimation("win", false, true);
    animationState = "win";
    attacking = false;
    if (Node* layer = gameLayerNode()) layer->runAction(ScaleTo::create(0.5f, 1.2f));
    if (!entry) return;
    spineNode->setTrackEventListener(entry, [](Clip*, const SkeletonEvent& event) {
        if (event.getName() == "win") {
            Sound::PlaySoundEffect("win_boy", false);
            Sound::StopMusic();
        } else if (event.getName() == "music") {
            Sound::PlaySoundEffect("win", false);
        }
    });
    // The completion listener and the call at the end of the zoom hold this reference, so the hero
    // is still alive when its state is changed.
    Retained<Player> self(this);
    spineNode->setTrackCompleteListener(entry, [self](Clip*) {
        Node* layer = gameLayerNode();
        if (!layer) {
            // Leaving "win" marks the celebration as over. With a game layer this waits until the
            // 1.2 zoom has gone back to 1.0 in 0.2 seconds; without one it happens at once.
            self->setAnimationState("idle");
            return;
        }
        layer->runAction(
            Sequence::create(ScaleTo::create(0.2f, 1.0f), Call::create([self] { self->setAnimationState("idle"); })));
    });
}
