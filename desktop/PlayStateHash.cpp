/*
 * Turns the state of a frame into a stream of words and numbers that goes either into a text or
 * straight into a hash. The same templates, led by describeFrame, serve both, so describe shows
 * the very characters that addFrame hashes. StateWriter sets the separators and the sink takes the
 * characters. FNV-1a depends on the order of its bytes, so adding, dropping or moving a field
 * changes the hashes, and they no longer match any that were stored before.
 */
#include "desktop/PlayStateHash.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "actors/ObjectExt.h"
#include "actors/Player.h"
#include "controls/Hud.h"
#include "core/Files.h"
#include "physics/PhysicsBody.h"
#include "scene/Scene.h"
#include "skeleton/SkeletonAnimation.h"
#include "stage/Stage.h"
#include "tilemap/TileMap.h"
#include "world/WorldGame.h"

namespace desktop {

namespace {

/// Writes a frame's state as words and numbers, one part a line; `Sink` takes the characters
/// (a text for describe(), the hash itself for addFrame(), which so never builds the text).
template <class Sink>
class StateWriter {
public:
    explicit StateWriter(Sink& sink) : _sink(sink) {}
    // An empty text still gets its separator, so a nameless node leaves a visible gap in its line
    // and does not look like a line without that field.
    StateWriter& word(std::string_view text) {
        space();
        _sink.put(text);
        return *this;
    }
    StateWriter& number(float value) {
        // The exact value: the shortest text that reads back as the same float. One zero and
        // one NaN, whatever their sign bits, so that only a real change of value shows.
        if (value == 0) return word("0");
        if (std::isnan(value)) return word("nan");
        char buffer[32];
        // to_chars ignores the locale and writes no terminator, so the length comes from end. 0.5f
        // gives 0.5 and 3.0f gives 3.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return word(ec == std::errc() ? std::string_view(buffer, size_t(end - buffer)) : std::string_view("?"));
    }
    StateWriter& number(long long value) {
        char buffer[24];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        (void)ec; // 24 characters hold any 64-bit number
        return word(std::string_view(buffer, size_t(end - buffer)));
    }
    // Needed because an int converts equally well to float and to long long, so a call with one
    // would be ambiguous. The size_t overload is there for the same reason.
    StateWriter& number(int value) { return number((long long)value); }
    StateWriter& number(size_t value) { return number((long long)value); }
    StateWriter& flag(bool value) { return word(value ? "1" : "0"); }
    StateWriter& point(const engine::Vec2& p) { return number(p.x).number(p.y); }
    StateWriter& attributes(const std::map<std::string, std::string>& table) {
        // std::map walks its keys in sorted order, so the order in which attributes were set does
        // not reach the hash.
        for (const auto& [key, value] : table) {
            space();
            _sink.put(key);
            _sink.put("=");
            _sink.put(value);
        }
        return *this;
    }
    void endLine() {
        _sink.put("\n");
        _lineStart = true;
    }

private:
    void space() {
        if (!_lineStart) _sink.put(" ");
        _lineStart = false;
    }
    Sink& _sink;
    bool _lineStart = true;
};

struct TextSink {
    std::string text;
    void put(std::string_view part) { text.append(part); }
};

struct HashSink {
    uint64_t hash;
    void put(std::string_view part) {
        // Works byte by byte, so it makes no difference how the text is cut into parts. The
        // product wraps at 64 bits, as FNV-1a expects, and unsigned char keeps bytes above 127
        // from being sign-extended.
        for (unsigned char c : part) hash = (hash ^ c) * 1099511628211ull;
    }
};

template <class Out>
void describeHero(Out& out, const Player& hero) {
    out.word("hero");
    // A hero without a skeleton node writes no position at all, whereas a missing body or wheel
    // below is written as zeros.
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
template <class Out>
void describeHolder(Out& out, const char* holderName, const engine::Node* holder) {
    if (!holder) return;
    for (const engine::Node* child : holder->getChildren()) {
        // Children that are no ObjectExt are still taken in, under the word "node", but with name,
        // place and visibility only.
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

template <class Out>
void describeWorld(Out& out, const WorldGame& world) {
    out.word("level").number(world.getLevelMap()).number(world.getLevelFrame()).word(world.getPhaseName());
    out.flag(world.getStartGame()).flag(world.getWinGame()).flag(world.getIsTouch()).flag(world.isTouchBlocked());
    out.endLine();
    out.word("camera");
    // Without a tile map the line is just "camera", so the lines after it keep their places.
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

template <class Out>
void describeFrame(Out& out, int frame, const WorldGame* world) {
    out.word("frame").number(frame).endLine();
    // The screens and dialogs on show, by name, in their order.
    out.word("scene");
    // With no stage or no running scene the line is just "scene". A nameless child shows as "-".
    auto* stage = engine::Stage::findInstance();
    if (engine::Scene* scene = stage ? stage->getRunningScene() : nullptr)
        for (const engine::Node* child : scene->getChildren())
            out.word(child->getName().empty() ? "-" : child->getName());
    out.endLine();
    // Without a world the frame and scene lines still count, so a frame spent loading changes the
    // hash too.
    if (world) describeWorld(out, *world);
}

} // namespace

std::string PlayStateHash::describe(int frame, const WorldGame* world) {
    TextSink sink;
    StateWriter<TextSink> out(sink);
    describeFrame(out, frame, world);
    return sink.text;
}

// The sink starts from the hash so far and the result is stored back, which chains the frames.
// Each frame has to be added once and in order; a repeated or swapped frame gives another hash.
void PlayStateHash::addFrame(int frame, const WorldGame* world) {
    HashSink sink{_hash};
    StateWriter<HashSink> out(sink);
    describeFrame(out, frame, world);
    _hash = sink.hash;
}

uint64_t PlayStateHash::fnv1a(uint64_t hash, const std::string& bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// A file that is not found and one that reads as empty both give kEmpty with found false, so test
// found before using the hash.
uint64_t PlayStateHash::ofLevelFile(int level, bool& found) {
    auto* files = engine::Files::getInstance();
    const std::string path = files->fullPath(WorldGame::levelFile(level));
    const std::string bytes = path.empty() ? std::string() : files->readText(path);
    found = !bytes.empty();
    return fnv1a(kEmpty, bytes);
}

std::string PlayStateHash::hex(uint64_t hash) {
    static const char* kDigits = "0123456789abcdef";
    std::string text(16, '0');
    // Fills the text from its end: for 0x2f, position 15 gets f, position 14 gets 2 and the rest
    // stay 0.
    for (int i = 15; i >= 0; --i, hash >>= 4) text[size_t(i)] = kDigits[hash & 15];
    return text;
}

// Exactly sixteen digits of four bits fill the 64 bits, so the shift loses nothing. hash is
// written only at the end and keeps its value when the text is refused.
bool PlayStateHash::readHex(const std::string& text, uint64_t& hash) {
    if (text.size() != 16) return false;
    uint64_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return false;
        // For the digits 1 and f, value goes from 1 to 1 * 16 + 15 = 31.
        value = value << 4 | uint64_t(digit);
    }
    hash = value;
    return true;
}

} // namespace desktop
