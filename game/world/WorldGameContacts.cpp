// What touching things means: the physics contacts handed to the actors, and the end of a life or
// of the level. Scoring, the sword, gates and checkpoints keep their places in the frame and come
// with the enemies and items they act on.
#include "world/WorldGame.h"

#include "actors/Player.h"
#include "core/Files.h"
#include "core/Log.h"
#include "physics/PhysicsContact.h"
#include "shell/GameLayer.h"
#include "shell/LoadingLayer.h"
#include "shell/MenuLayer.h"
#include "shell/Sound.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {
// A hero whose feet are this far below the screen's bottom has fallen out of the level.
constexpr float kFallDepth = -50;

/// The hero's contacts that a deadly segment of this name checks; false for a plain name.
bool deadlyContacts(const std::string& name, const Player& hero, std::vector<PhysicsShape*>& out) {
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
} // namespace

// ---- contacts -----------------------------------------------------------------------------------

bool WorldGame::onContactBegin(PhysicsContact& contact) {
    if (!passesOneWay(contact)) return false;
    PhysicsShape* a = contact.getShapeA();
    PhysicsShape* b = contact.getShapeB();
    // A hook may end an actor's life in the world's lists; keep both alive through the calls.
    Retained<ObjectExt> actorA(ObjectExt::fromShape(a));
    Retained<ObjectExt> actorB(ObjectExt::fromShape(b));
    bool collide = actorA ? actorA->onContactBegin(a, b, contact) : true;
    if (actorB) collide = actorB->onContactBegin(b, a, contact) && collide;
    return collide;
}

void WorldGame::onContactSeparate(PhysicsContact& contact) {
    Retained<ObjectExt> actorA(ObjectExt::fromShape(contact.getShapeA()));
    Retained<ObjectExt> actorB(ObjectExt::fromShape(contact.getShapeB()));
    if (actorA) actorA->onContactEnd(actorB.get(), contact);
    if (actorB) actorB->onContactEnd(actorA.get(), contact);
}

void WorldGame::onContactPostSolve(PhysicsContact&) {}

// ---- rules that act on enemies and items --------------------------------------------------------

// The automatic swing and the sword's hits need enemies in the level.
void WorldGame::matchAutoAttack() {}
void WorldGame::matchAttack() {}
// Collected items, dead enemies, their points and flying coins need items and enemies.
void WorldGame::updateItem(float) {}
void WorldGame::updateEnemies(float) {}
void WorldGame::addGolds(const std::string&, Node*) {}
void WorldGame::checkGetCoin() {}
void WorldGame::runParticleEatItem() {}
void WorldGame::showScoreEnemy(const Vec2&, int) {}
// Gates take power-ups away, which only items give.
void WorldGame::matchEndFly() {}
// Checkpoints restart a lost life, which the continue dialog offers.
void WorldGame::matchSavePoint() {}

// ---- the end of a life or of the level ----------------------------------------------------------

void WorldGame::matchEndGame() {
    if (!player || !tileMap || levelOver) return;
    SkeletonAnimation* node = player->getSpineNode();
    const Vec2 p = node->getPosition();
    const Vec2 w = tileMap->toWorld(p);
    if (!winGame) {
        if (p.x > float(winPointX)) {
            player->setAnimationState("preWin");
            winGame = true;
            return;
        }
        bool dies = false;
        if (w.y < kFallDepth) {
            Sound::PlaySoundEffect("fall", false);
            dies = true;
        } else {
            dies = player->getAttributeBool("dead") || w.x < VisibleRect::left().x;
        }
        if (!dies) {
            std::vector<PhysicsShape*> touching;
            for (const auto& segment : activeTerrain) {
                if (!segment->shape || !deadlyContacts(segment->name, *player, touching)) continue;
                if (std::find(touching.begin(), touching.end(), segment->shape) != touching.end()) {
                    dies = true;
                    break;
                }
            }
        }
        if (!dies) {
            // An enemy anywhere but under the feet kills; under the feet is a stomp.
            for (PhysicsShape* shape : player->getShapeCollision_Top_Left_right()) {
                ObjectExt* other = ObjectExt::fromShape(shape);
                if (other && other->getType() == ObjectExt::TYPE_ENEMY) {
                    dies = true;
                    break;
                }
            }
        }
        if (dies) {
            player->setTransformState("dead");
            restartAfterDeath();
        }
        return;
    }
    if (p.x > float(doorPointX)) {
        player->setTransformState("idle");
        node->setVisible(false);
        leaveFinishedLevel();
    }
}

void WorldGame::restartAfterDeath() {
    // Until the continue and game-over dialogs exist, a lost life starts the level again at once.
    levelOver = true;
    log("level %d: the hero died at x %.0f; the level starts again", levelMap,
        player ? player->getSpineNode()->getPositionX() : 0.0f);
    auto* game = GameLayer::create();
    if (!game) return;
    game->replaceScenePhysics();
    game->newGame(levelMap, 0, {}, Rect::ZERO);
}

void WorldGame::leaveFinishedLevel() {
    // Until the level-complete dialog exists, a finished level leads on to the next one.
    levelOver = true;
    const int next = levelMap + 1;
    if (Files::getInstance()->exists("map/lv_" + std::to_string(next) + ".tmx")) {
        log("level %d complete; on to level %d", levelMap, next);
        if (auto* loading = LoadingLayer::create()) {
            loading->replaceScene();
            loading->setLevelMap(next);
        }
    } else {
        log("level %d complete; it was the last level, back to the menu", levelMap);
        if (auto* menu = MenuLayer::create()) menu->replaceScene();
    }
}
