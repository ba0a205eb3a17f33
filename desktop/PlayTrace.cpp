#include "desktop/PlayTrace.h"

#include "actors/Player.h"
#include "controls/Hud.h"
#include "desktop/PlayClock.h"
#include "physics/PhysicsBody.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

namespace desktop {

PlayTrace::PlayTrace(const std::string& path, PlayClock& clock) {
    _file = std::fopen(path.c_str(), "w");
    if (_file) clock.addObserver([this](const PlayClock& c) { onFrame(c); });
}

PlayTrace::~PlayTrace() {
    if (_file) std::fclose(_file);
}

void PlayTrace::write(const TraceRecord& record) {
    if (!_file) return;
    std::string line = record.text() + "\n";
    std::fwrite(line.data(), 1, line.size(), _file);
    std::fflush(_file);
}

TraceRecord PlayTrace::frameRecord(int frame, const WorldGame& world) {
    TraceRecord r("frame");
    r.add("frame", frame).add("level", world.getLevelMap()).add("phase", world.getPhaseName());
    const Player* hero = world.getPlayer();
    engine::Vec2 position = world.getStartPoint(), velocity;
    bool ground = false;
    std::string state;
    if (hero) {
        position = hero->getSpineNode()->getPosition();
        if (engine::PhysicsBody* body = hero->getMainBody()) velocity = body->getVelocity();
        ground = !hero->getContactsBottom().empty();
        state = hero->getTransformState();
    }
    r.add("x", position.x).add("y", position.y).add("vx", velocity.x).add("vy", velocity.y);
    r.add("ground", ground).add("state", state).add("touch", world.getIsTouch());
    const Hud* hud = world.getHud();
    r.add("score", hud ? hud->getScoreValue() : 0).add("coins", hud ? hud->getCoinValue() : 0);
    r.add("stars", hud ? hud->getStars() : std::vector<std::string>());
    r.add("shapes", world.getActiveTerrain().size()).add("actors", world.getActorCount());
    return r;
}

void PlayTrace::onFrame(const PlayClock& clock) {
    const WorldGame* world = clock.world();
    if (clock.frame() == 0 || !world) return;
    if (world != _lastWorld || world->getLevelFrame() < _lastWorldFrame) {
        _lastWorld = world;
        write(TraceRecord("level").add("frame", clock.frame()).add("level", world->getLevelMap()));
    }
    _lastWorldFrame = world->getLevelFrame();
    write(frameRecord(clock.frame(), *world));
}

} // namespace desktop
