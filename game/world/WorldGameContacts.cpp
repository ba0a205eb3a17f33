// What touching things means: the physics contacts handed to the actors, the sword, collected items
// and dead enemies with their points, coins flying to the counter, the power-up gates, checkpoints,
// and the end of a life or of the level with its dialog.
#include "world/WorldGame.h"

#include <algorithm>

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "actors/Enemy.h"
#include "actors/MItem.h"
#include "actors/Player.h"
#include "assets/Factory.h"
#include "assets/SkeletonRendererCache.h"
#include "controls/Hud.h"
#include "core/Log.h"
#include "persistence/UserData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsWorld.h"
#include "screens/LayerGameOver.h"
#include "screens/LayerGameWin.h"
#include "screens/PauseLayer.h"
#include "screens/PlayContinue.h"
#include "shell/Sound.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "ui/Text.h"
#include "ui/Timeline.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {
// A hero whose feet are this far below the screen's bottom has fallen out of the level.
constexpr float kFallDepth = -50;
// Points and how they show.
constexpr int kCoinScore = 10;
constexpr int kStarScore = 200;
constexpr int kEnemyScore = 30;
constexpr int kFlyingCoinDepth = 9;
// Flight time is distance over speed, so a coin that starts 500 points from the counter takes half
// a second.
constexpr float kCoinSpeed = 1000; // points per second on the way to the counter
constexpr float kCoinArrival = 2;  // a coin this close to the counter has arrived
constexpr int kTransformDepth = 10;
constexpr int kScorePopupDepth = 10;
// Where checkpoints and the transformation look from the hero's feet.
const Vec2 kCheckpointProbe(0, 20);
const Vec2 kTransformAbove(0, 50);

/// The hero's contacts that a deadly segment of this name checks; false for a plain name.
bool deadlyContacts(const std::string& name, const Player& hero, std::vector<PhysicsShape*>& out) {
    // Each name picks the side of the hero that the segment kills on: "die_top" hurts only what
    // touches the hero's top shapes, "die" hurts through any of them. For a plain name `out` keeps
    // its old content, so the caller must test the result before reading it.
    if (name == "die_top")
        out = hero.getShapeCollisionTop();
    else if (name == "die_bot")
        out = hero.getShapeCollisionBot();
    else if (name == "die_left")
        out = hero.getShapeCollisionLeft();
    else if (name == "die_right")
        out = hero.getShapeCollisionRight();
    else if (name == "die")
        out = hero.getAllShapeCollision();
    else
        return false;
    return true;
}

/// A node's position in `space`'s own coordinates (through world space).
Vec2 positionIn(const Node* node, const Node* space) {
    const Node* parent = node->getParent();
    // A position is given in the parent's coordinates, so the parent does the conversion. A node
    // without a parent is taken to be in world space already.
    const Vec2 world = parent ? parent->toWorld(node->getPosition()) : node->getPosition();
    return space->toLocal(world);
}
} // namespace

// ---- contacts -----------------------------------------------------------------------------------

bool WorldGame::onContactBegin(PhysicsContact& contact) {
    // The one-way test comes first, so a contact it refuses reaches neither actor's hook.
    if (!passesOneWay(contact)) return false;
    PhysicsShape* a = contact.getShapeA();
    PhysicsShape* b = contact.getShapeB();
    // A hook may end an actor's life in the world's lists; keep both alive through the calls.
    Retained<ObjectExt> actorA(ObjectExt::fromShape(a));
    Retained<ObjectExt> actorB(ObjectExt::fromShape(b));
    // Each hook gets its own shape first and the other's second. A shape that belongs to no actor
    // raises no objection, so the contact collides unless one of the actors refuses it.
    bool collide = actorA ? actorA->onContactBegin(a, b, contact) : true;
    // The call stands left of && on purpose: the second actor must hear of the contact even when
    // the first has refused it. Swapped round, short-circuiting would skip the hook and its
    // effects.
    if (actorB) collide = actorB->onContactBegin(b, a, contact) && collide;
    return collide;
}

void WorldGame::onContactSeparate(PhysicsContact& contact) {
    Retained<ObjectExt> actorA(ObjectExt::fromShape(contact.getShapeA()));
    Retained<ObjectExt> actorB(ObjectExt::fromShape(contact.getShapeB()));
    // Either side may be null here, since a shape need not belong to an actor; a hook must expect
    // a null partner.
    if (actorA) actorA->onContactEnd(actorB.get(), contact);
    if (actorB) actorB->onContactEnd(actorA.get(), contact);
}

void WorldGame::onContactPostSolve(PhysicsContact&) {}

// ---- the sword ----------------------------------------------------------------------------------

void WorldGame::matchAutoAttack() {
    if (!player || !player->getSword()) return;
    // This only starts the swing when an enemy comes within reach. The hit itself is decided in
    // matchAttack, which tests the weapon's own box.
    const Rect reach = player->boundingBoxAutoAttack();
    for (auto* list : {&walkers, &flyers})
        for (Enemy* enemy : *list)
            if (enemy->boundingBoxUnderAttack().intersects(reach)) player->setAnimationAttack();
}

void WorldGame::matchAttack() {
    // The blade counts only while both flags hold, so touching an enemy with a sword that is not
    // striking does nothing.
    if (!player || !player->getAttacking() || !player->getDamge()) return;
    const Rect blade = player->boundingBoxWeapon();
    for (auto* list : {&walkers, &flyers})
        for (Enemy* enemy : *list)
            if (enemy->boundingBoxUnderAttack().intersects(blade)) {
                // The enemy is only marked here, which leaves the lists intact while they are
                // being walked. The frame runs updateEnemies before this method, so the points and
                // the removal follow in the next frame that updates enemies.
                enemy->pushAttribute("dead", true);
                // updateEnemies reads this to record a "slash"; any other value is recorded as a
                // "stomp".
                enemy->pushAttribute("dead_type", std::string("sword"));
            }
}

// ---- collected items and dead enemies -----------------------------------------------------------

void WorldGame::updateItem(float dt) {
    auto* cache = SkeletonRendererCache::share();
    std::vector<MItem*> collected;
    // The loop walks a copy, so calls made from inside it may change `items` without breaking the
    // iteration.
    const std::vector<MItem*> pass = items;
    for (MItem* item : pass) {
        if (!item->getAttributeBool("dead")) {
            item->update(dt);
            continue;
        }
        collected.push_back(item);
        if (player) player->eatItem(item);
        SkeletonAnimation* node = item->getSpineNode();
        // Without its body the node makes no further contacts while it blinks away or waits in the
        // cache.
        if (node && node->getPhysicsBody()) node->setPhysicsBody(nullptr);
        item->setSpineNode(nullptr); // its node goes its own way from here
        if (item->isCoin()) {
            // addGolds takes charge of the node from here: it blinks, then goes back to the cache.
            // The points are added at once, while the coin counter waits for the flying coin to
            // arrive.
            addGolds(item->getAttribute("name"), node);
            if (hud) hud->plusScore(kCoinScore);
        } else {
            // Any other item leaves no blink behind: its node returns to the cache straight away
            // and the transformation plays on the hero instead.
            if (node) cache->pushSkeletonAnimation(node->getName(), node);
            runParticleEatItem();
        }
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        MItem* star = stars[i];
        // "dead" means taken and "destroy" means the taking has been dealt with. A star passes
        // below this test once, so it scores once; afterwards it is updated again like an untaken
        // one, which lets its blink play.
        if (!star->getAttributeBool("dead") || star->getAttributeBool("destroy")) {
            star->update(dt);
            continue;
        }
        star->pushAttribute("destroy", true);
        if (SkeletonAnimation* node = star->getSpineNode(); node && node->getPhysicsBody())
            node->setPhysicsBody(nullptr);
        star->setAnimationBlink();
        if (hud) {
            // Stars are never erased in this loop, because the index names the star's place in the
            // hud and its sound: index 0 plays "map_1stars", index 2 plays "map_3stars".
            hud->eatStar(int(i), "animation");
            hud->plusScore(kStarScore);
        }
        Sound::PlaySoundEffect("map_" + std::to_string(i + 1) + "stars", false);
    }
    for (MItem* item : collected) {
        // Erasing waits until the loops are done, and the release comes after it, so the list
        // never holds a pointer to a freed item.
        items.erase(std::find(items.begin(), items.end(), item));
        item->release();
    }
}

void WorldGame::updateEnemies(float dt) {
    std::vector<Enemy*> dead;
    for (auto* list : {&walkers, &flyers})
        for (Enemy* enemy : *list) {
            if (!enemy->getAttributeBool("dead")) {
                enemy->update(dt);
                continue;
            }
            // The place is read before removeObject runs below. An enemy without a node is
            // reported at the origin.
            const Vec2 at = enemy->getSpineNode() ? enemy->getSpineNode()->getPosition() : Vec2();
            if (hud) hud->plusScore(kEnemyScore);
            showScoreEnemy(at, kEnemyScore);
            noteEvent(enemy->getAttribute("dead_type") == "sword" ? "slash" : "stomp", at, enemy->getAttribute("name"));
            dead.push_back(enemy);
        }
    for (Enemy* enemy : dead) {
        // The dead are gathered without noting which list they came from, so both are searched.
        for (auto* list : {&walkers, &flyers}) {
            auto it = std::find(list->begin(), list->end(), enemy);
            if (it != list->end()) list->erase(it);
        }
        // Killed enemies never come back in this run: the record is not returned.
        enemy->removeObject();
        enemy->release();
    }
}

void WorldGame::addGolds(const std::string& name, Node* itemNode) {
    if (!itemNode) return;
    auto* cache = SkeletonRendererCache::share();
    Text* counter = hud ? hud->getCoinText() : nullptr;
    if (hud && counter) {
        // The flying coin becomes a child of the hud, so both ends of its path are converted to
        // the hud's coordinates. The level can then scroll without bending the flight.
        const Vec2 start = positionIn(itemNode, hud);
        const Vec2 target = positionIn(counter, hud);
        if (SkeletonAnimation* coin = cache->getSkeletonAnimation(name)) {
            coin->setAnimation(0, "show", true);
            coin->setPosition(start);
            hud->addChild(coin, kFlyingCoinDepth, name);
            coin->runAction(CatmullRomTo::create(start.distance(target) / kCoinSpeed, {start, target}));
            // The counter is not raised here; checkGetCoin does that once this coin has arrived.
            flyingCoins.push_back(coin);
        }
    }
    // The coin where it was picked up blinks away.
    auto* skeleton = dynamic_cast<SkeletonAnimation*>(itemNode);
    Clip* blink = skeleton ? skeleton->setAnimation(0, "blink", false) : nullptr;
    Sound::PlaySoundEffect("coin_collect", false);
    // With no blink there is no end of a clip to send the node back to the cache, so it is removed
    // at once.
    if (!blink) {
        itemNode->removeFromParent(true);
        return;
    }
    skeleton->setTrackCompleteListener(
        blink, [skeleton, name](Clip*) { SkeletonRendererCache::share()->pushSkeletonAnimation(name, skeleton); });
}

void WorldGame::checkGetCoin() {
    if (!hud) return;
    // The total is stored only when no coin is in flight, so a half-counted batch is not written.
    // The frame calls this before its freeze test, so coins keep landing during a transformation
    // or a pause.
    if (flyingCoins.empty()) {
        UserData::share()->setCoin(hud->getCoinValue());
        return;
    }
    Text* counter = hud->getCoinText();
    if (!counter) return;
    const Vec2 target = positionIn(counter, hud);
    // At most one coin is counted a frame, so they tick in one by one.
    auto it = std::find_if(flyingCoins.begin(), flyingCoins.end(), [&](SkeletonAnimation* coin) {
        // The comparison is strict: a coin 1.5 points away has arrived, one exactly 2 points away
        // has not.
        return coin->getPosition().distance(target) < kCoinArrival;
    });
    if (it == flyingCoins.end()) return;
    SkeletonAnimation* coin = *it;
    // The coin leaves the list before the cache takes it back, so a later frame cannot count it
    // again.
    flyingCoins.erase(it);
    hud->plusCoin();
    SkeletonRendererCache::share()->pushSkeletonAnimation(coin->getName(), coin);
}

void WorldGame::runParticleEatItem() {
    if (!player || !tileMap) return;
    SkeletonAnimation* sparkle = SkeletonRendererCache::share()->getSkeletonAnimation("transform");
    if (!sparkle) return;
    sparkle->setName("transform");
    // The sparkle is a child of the world, not of the map, so the hero's map position is converted
    // first.
    sparkle->setPosition(tileMap->toWorld(player->getSpineNode()->getPosition() + kTransformAbove));
    addChild(sparkle, kTransformDepth);
    Clip* entry = sparkle->setAnimation(0, "transform", false);
    if (!entry) {
        // Without its animation nothing would ever end the freeze: play goes on at once.
        log("level %d: the \"transform\" skeleton has no \"transform\" animation; no freeze", levelMap);
        sparkle->removeFromParent();
        return;
    }
    // Turning the automatic step off freezes more than physics: update returns early while it is
    // off, so the camera, actors and end-of-level rules wait too. The listener below turns it on
    // again.
    if (physicsWorld) physicsWorld->setAutoStep(false);
    PhysicsWorld* physics = physicsWorld;
    sparkle->setTrackCompleteListener(entry, [physics](Clip*) {
        // A pause opened meanwhile keeps play stopped until its resume.
        if (physics && !PauseLayer::have()) physics->setAutoStep(true);
    });
    const Animation* animation = sparkle->findAnimation("transform");
    const float length = animation ? animation->getDuration() : 0;
    // The extra tenth of a second lets the clip complete, and its listener lift the freeze, before
    // the node is removed. A 1.2 second animation is removed after 1.3 seconds.
    sparkle->runAction(Sequence::create(Delay::create(length + 0.1f), RemoveFromParent::create(true)));
}

void WorldGame::showScoreEnemy(const Vec2& position, int score) {
    if (!enemyNode) return;
    Node* popup = Factory::getNodeCSB("cos/enemy_score.csb");
    if (!popup) return;
    popup->setPosition(position);
    enemyNode->addChild(popup, kScorePopupDepth);
    if (auto* text = dynamic_cast<Text*>(popup->getChildByName("score_text"))) text->setString(std::to_string(score));
    float length = 0;
    // The popup carries its timeline as its user object. Without one the length stays 0 and the
    // popup goes almost at once.
    if (auto* timeline = dynamic_cast<Timeline*>(popup->getUserObject())) {
        timeline->play("show", false);
        length = timeline->getAnimationDuration("show");
    }
    popup->runAction(Sequence::create(Delay::create(length), RemoveFromParent::create(true)));
}

// ---- gates and checkpoints ----------------------------------------------------------------------

void WorldGame::matchEndFly() {
    // A hero with no power-up passes through the gates unchanged, which also keeps the
    // transformation from repeating in every frame spent inside a zone.
    if (!player || !(player->getFly() || player->getTail() || player->getSword())) return;
    SkeletonAnimation* node = player->getSpineNode();
    const Vec2 p = node->getPosition();
    for (const Rect& zone : flyZones) {
        if (!zone.contains(p)) continue;
        // Every zone that holds the hero takes the power-ups, with a transformation each.
        player->setFly(false);
        player->setTail(false);
        player->setSword(false);
        node->setSkin("average");
        if (PhysicsBody* body = player->getMainBody()) body->setGravityEnabled(true);
        if (PhysicsBody* wheel = player->getWheelBody()) wheel->setGravityEnabled(true);
        player->setIsJump(false);
        noteEvent("gate", p);
        runParticleEatItem();
    }
}

void WorldGame::matchSavePoint() {
    if (!player || !tileMap) return;
    // The test point lies 20 above the feet: a hero standing at height 100 is looked for at 120.
    const Vec2 p = player->getSpineNode()->getPosition() + kCheckpointProbe;
    for (auto it = savePoints.begin(); it != savePoints.end(); ++it) {
        SavePointData* record = it->get();
        if (record->rect.contains(p)) {
            // The rectangle doubles as the sign that a checkpoint was reached: openDeathDialog
            // looks for a width other than zero.
            rectSavePoint = record->rect;
            scoreSavePoint = hud ? hud->getScoreValue() : 0;
            starSavePoint = hud ? hud->getStars() : std::vector<std::string>{};
            SkeletonAnimation* flag = record->skeleton;
            record->skeleton = nullptr; // the flag stays in the level
            // The erase below drops the list's hold on the record; this one keeps it alive until
            // the method returns.
            Retained<SavePointData> keep(record);
            savePoints.erase(it);
            Sound::PlaySoundEffect("checkpoint", false);
            if (flag) {
                flag->setAnimation(0, "drag", false);
                flag->addAnimation(0, "above", true, 0);
            }
            noteEvent("checkpoint", p - kCheckpointProbe);
            return;
        }
        // The right edge decides, so a checkpoint still partly on screen can be taken. Each branch
        // that erases returns at once, because the iterator is no longer valid; at most one
        // checkpoint is handled per frame.
        if (tileMap->toWorld(Vec2(record->rect.getMaxX(), record->rect.getMinY())).x < 0) {
            // Scrolled off the screen untaken: it is lost.
            if (record->skeleton)
                SkeletonRendererCache::share()->pushSkeletonAnimation(record->skeleton->getName(), record->skeleton);
            record->skeleton = nullptr;
            // Copied before the erase, which may free the record.
            const Vec2 at = record->rect.origin;
            savePoints.erase(it);
            noteEvent("checkpoint_missed", at);
            return;
        }
    }
}

// ---- the end of a life or of the level ----------------------------------------------------------

std::string WorldGame::causeOfDeath(const Vec2& w, std::string& detail) const {
    detail.clear();
    // The order of the tests decides which cause is reported when several hold. The comparison is
    // strict: at -51 the hero has fallen, at -50 not yet.
    if (w.y < kFallDepth) return "fell";
    if (player->getAttributeBool("dead")) return "landed_on_enemy";
    if (w.x < VisibleRect::left().x) return "left_behind";
    std::vector<PhysicsShape*> touching;
    for (const auto& segment : activeTerrain) {
        // A segment counts only if it has a shape and a deadly name; the call refills `touching`
        // with the contacts that this name cares about.
        if (!segment->shape || !deadlyContacts(segment->name, *player, touching)) continue;
        if (std::find(touching.begin(), touching.end(), segment->shape) != touching.end()) {
            detail = segment->name;
            return "deadly_ground";
        }
    }
    // An enemy anywhere but under the feet kills; under the feet is the hero's stomp.
    for (PhysicsShape* shape : player->getShapeCollision_Top_Left_right()) {
        ObjectExt* other = ObjectExt::fromShape(shape);
        if (other && other->getType() == ObjectExt::TYPE_ENEMY) {
            detail = other->getAttribute("name");
            return "enemy";
        }
    }
    // An empty cause means the hero lives on; matchEndGame relies on that.
    return "";
}

void WorldGame::matchEndGame() {
    if (!player || !tileMap || levelOver) return;
    SkeletonAnimation* node = player->getSpineNode();
    const Vec2 p = node->getPosition();
    const Vec2 w = tileMap->toWorld(p);
    if (!winGame) {
        // The win point is tested before the causes of death, so a hero who passes it in the same
        // frame as a fatal touch has won. From then on winGame skips the death tests and only the
        // door remains.
        if (p.x > float(winPointX)) {
            player->setAnimationState("preWin");
            winGame = true;
            noteEvent("win", p);
            return;
        }
        std::string detail;
        const std::string cause = causeOfDeath(w, detail);
        if (cause.empty()) return;
        if (cause == "fell") Sound::PlaySoundEffect("fall", false);
        player->setTransformState("dead");
        // With this set, update skips the remaining rules and this method returns at its first
        // line, so a death is handled once.
        levelOver = true;
        const std::string dialog = openDeathDialog();
        // Noted after the dialog is opened, so the event can name it; the name is empty if none
        // could be added.
        noteEvent("death", p, cause, detail, dialog);
        return;
    }
    if (p.x > float(doorPointX)) {
        player->setTransformState("idle");
        // The hero has gone through the door, so the node is hidden while the win dialog shows.
        node->setVisible(false);
        levelOver = true;
        std::string dialog;
        if (LayerGameWin* win = LayerGameWin::addToCurrentScene()) {
            win->setWorldGame(this);
            win->setLevelMap(levelMap);
            win->setup();
            dialog = "LayerGameWin";
        }
        noteEvent("door", p, "", "", dialog);
    }
}

std::string WorldGame::openDeathDialog() {
    if (rectSavePoint.size.width != 0) {
        // A checkpoint was reached in this run (or the level was continued from one).
        if (PlayContinue* offer = PlayContinue::addToCurrentScene()) {
            offer->setWorldGame(this);
            offer->setup();
            return "PlayContinue";
        }
        return "";
    }
    if (LayerGameOver* over = LayerGameOver::addToCurrentScene()) {
        // The dialog gets its world and level before setup runs.
        over->setWorldGame(this);
        over->setLevelMap(levelMap);
        over->show(2.0f);
        over->setup();
        return "LayerGameOver";
    }
    return "";
}

void WorldGame::noteEvent(const std::string& kind, const Vec2& at, const std::string& cause, const std::string& detail,
                          const std::string& dialog) {
    LevelEvent event;
    event.frame = levelFrame;
    event.kind = kind;
    event.cause = cause;
    event.detail = detail;
    event.dialog = dialog;
    event.at = at;
    // The score is read at the moment of the call, so a caller that adds points first, as
    // updateEnemies does, should keep that order.
    event.score = hud ? hud->getScoreValue() : 0;
    levelEvents.push_back(std::move(event));
}
