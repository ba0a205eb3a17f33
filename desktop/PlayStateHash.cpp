#include "desktop/PlayStateHash.h"

#include <charconv>
#include <cmath>

#include "actors/ObjectExt.h"
#include "actors/Player.h"
#include "controls/Hud.h"
#include "physics/PhysicsBody.h"
#include "scene/Scene.h"
#include "skeleton/SkeletonAnimation.h"
#include "stage/Stage.h"
#include "tilemap/TileMap.h"
#include "world/WorldGame.h"

namespace desktop {

namespace {

/// Builds the text of one frame's state.
class StateText {
public:
    StateText& word(const std::string& text) {
        if (!_text.empty() && _text.back() != '\n') _text += ' ';
        _text += text;
        return *this;
    }
    StateText& number(float value) {
        // The exact value: the shortest text that reads back as the same float. One zero and
        // one NaN, whatever their sign bits, so that only a real change of value shows.
        if (value == 0) return word("0");
        if (std::isnan(value)) return word("nan");
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return word(ec == std::errc() ? std::string(buffer, end) : std::string("?"));
    }
    StateText& number(int value) { return word(std::to_string(value)); }
    StateText& number(size_t value) { return word(std::to_string(value)); }
    StateText& flag(bool value) { return word(value ? "1" : "0"); }
    StateText& point(const engine::Vec2& p) { return number(p.x).number(p.y); }
    StateText& attributes(const std::map<std::string, std::string>& table) {
        for (const auto& [key, value] : table) word(key + "=" + value);
        return *this;
    }
    void endLine() { _text += '\n'; }
    const std::string& text() const { return _text; }

private:
    std::string _text;
};

void describeHero(StateText& out, const Player& hero) {
    out.word("hero");
    if (engine::SkeletonAnimation* node = hero.getSpineNode()) out.point(node->getPosition());
    engine::PhysicsBody* body = hero.getMainBody();
    out.point(body ? body->getVelocity() : engine::Vec2());
    engine::PhysicsBody* wheel = hero.getWheelBody();
    out.number(wheel ? wheel->getAngularVelocity() : 0.0f);
    out.word("contacts")
        .number(hero.getContactsBottom().size())
        .number(hero.getContactsLeft().size())
        .number(hero.getContactsRight().size())
        .number(hero.getContactsTop().size());
    out.word("state").word(hero.getTransformState()).word(hero.getAnimationState());
    out.word("moves")
        .flag(hero.getIsJump())
        .flag(hero.getCanJumpTheAir())
        .flag(hero.getTail())
        .flag(hero.getSword())
        .flag(hero.getFly())
        .flag(hero.getAttacking())
        .flag(hero.getDamge());
    out.attributes(hero.getAttributes());
    out.endLine();
}

/// Every child of one of the world's actor holders, in the holder's order.
void describeHolder(StateText& out, const char* holderName, const engine::Node* holder) {
    if (!holder) return;
    for (const engine::Node* child : holder->getChildren()) {
        if (const ObjectExt* actor = ObjectExt::fromNode(child)) {
            out.word("actor").word(holderName).number(int(actor->getType())).word(child->getName());
            out.point(child->getPosition()).flag(child->isVisible());
            out.word(actor->getTransformState()).word(actor->getAnimationState());
            out.attributes(actor->getAttributes());
        } else {
            out.word("node").word(holderName).word(child->getName());
            out.point(child->getPosition()).flag(child->isVisible());
        }
        out.endLine();
    }
}

void describeWorld(StateText& out, const WorldGame& world) {
    out.word("level").number(world.getLevelMap()).number(world.getLevelFrame()).word(world.getPhaseName());
    out.flag(world.getStartGame()).flag(world.getWinGame()).flag(world.getIsTouch()).flag(world.isTouchBlocked());
    out.endLine();
    out.word("camera");
    if (const engine::TileMap* map = world.getTileMap()) out.point(map->getPosition());
    out.endLine();
    if (const Player* hero = world.getPlayer()) describeHero(out, *hero);
    if (const Hud* hud = world.getHud()) {
        out.word("hud").number(hud->getScoreValue()).number(hud->getCoinValue());
        for (const std::string& star : hud->getStars()) out.word(star);
        out.endLine();
    }
    const engine::Rect& checkpoint = world.getRectSavePoint();
    out.word("checkpoint").point(checkpoint.origin).number(checkpoint.size.width).number(checkpoint.size.height);
    out.number(world.getScoreSavePoint());
    for (const std::string& star : world.getStarSavePoint()) out.word(star);
    out.endLine();
    out.word("terrain").number(world.getActiveTerrain().size()).number(world.getIdleTerrain().size());
    out.word("pending").number(world.getPendingEnemies().size()).word("actors").number(world.getActorCount());
    out.endLine();
    describeHolder(out, "enemies", world.getEnemyNode());
    describeHolder(out, "bricks", world.getBrickNode());
    describeHolder(out, "items", world.getItemNode());
}

} // namespace

std::string PlayStateHash::describe(int frame, const WorldGame* world) {
    StateText out;
    out.word("frame").number(frame).endLine();
    // The screens and dialogs on show, by name, in their order.
    out.word("scene");
    auto* stage = engine::Stage::findInstance();
    if (engine::Scene* scene = stage ? stage->getRunningScene() : nullptr)
        for (const engine::Node* child : scene->getChildren())
            out.word(child->getName().empty() ? "-" : child->getName());
    out.endLine();
    if (world) describeWorld(out, *world);
    return out.text();
}

void PlayStateHash::addFrame(int frame, const WorldGame* world) { _hash = fnv1a(_hash, describe(frame, world)); }

uint64_t PlayStateHash::fnv1a(uint64_t hash, const std::string& bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string PlayStateHash::hex(uint64_t hash) {
    static const char* kDigits = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[size_t(i)] = kDigits[hash & 15];
    return text;
}

bool PlayStateHash::readHex(const std::string& text, uint64_t& hash) {
    if (text.size() != 16) return false;
    uint64_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return false;
        value = value << 4 | uint64_t(digit);
    }
    hash = value;
    return true;
}

} // namespace desktop
