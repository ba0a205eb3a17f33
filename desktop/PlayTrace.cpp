/*
 * Follows a run through the play clock and writes what happens as one line per record. The
 * constructor hooks onFrame() to the clock; each call first compares the running scene's screens
 * with those of the call before, then, once a level world runs, writes its frame record and the
 * events not yet written. The members remember what has been written, so the order of steps inside
 * onFrame() and noteScreens() matters. The record builders are static and write nothing
 * themselves, so they also work without an open trace.
 */
#include "desktop/PlayTrace.h"

#include <algorithm>

#include "actors/Player.h"
#include "controls/Hud.h"
#include "desktop/PlayClock.h"
#include "physics/PhysicsBody.h"
#include "scene/Scene.h"
#include "screens/LayerGameOver.h"
#include "screens/LayerGameWin.h"
#include "screens/LevelMapLayer.h"
#include "screens/NodeRewardSkin.h"
#include "screens/PauseLayer.h"
#include "screens/PlayContinue.h"
#include "screens/SkinLayer.h"
#include "screens/TutorialLayer.h"
#include "shell/GameLayer.h"
#include "shell/LayerWelcome.h"
#include "shell/LoadingLayer.h"
#include "shell/MenuLayer.h"
#include "skeleton/SkeletonAnimation.h"
#include "stage/Stage.h"
#include "world/WorldGame.h"

namespace desktop {

namespace {

// True for classes derived from T as well, and false for a null node, since dynamic_cast of null
// gives null.
template <class T>
bool is(const engine::Node* node) {
    return dynamic_cast<const T*>(node) != nullptr;
}

/// The class name of a screen or dialog, or "" for any other node.
std::string classNameOf(const engine::Node* node) {
    // The first match wins, so a class derived from another one in this list would have to stand
    // before it.
    if (is<LayerWelcome>(node)) return "LayerWelcome";
    if (is<MenuLayer>(node)) return "MenuLayer";
    if (is<LevelMapLayer>(node)) return "LevelMapLayer";
    if (is<LoadingLayer>(node)) return "LoadingLayer";
    if (is<GameLayer>(node)) return "GameLayer";
    if (is<LayerGameWin>(node)) return "LayerGameWin";
    if (is<LayerGameOver>(node)) return "LayerGameOver";
    if (is<PlayContinue>(node)) return "PlayContinue";
    if (is<PauseLayer>(node)) return "PauseLayer";
    if (is<TutorialLayer>(node)) return "TutorialLayer";
    if (is<SkinLayer>(node)) return "SkinLayer";
    if (is<NodeRewardSkin>(node)) return "NodeRewardSkin";
    return "";
}

} // namespace

// When the file cannot be opened no observer is added, so the trace stays silent and isOpen()
// tells the caller. The observer holds `this` and the destructor does not remove it: the clock
// must count no frame after the trace is gone.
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
    // Flushed line by line, so a run that breaks off still leaves the records written before it.
    std::fflush(_file);
}

// Every field is written in the same order even without a hero or a HUD: the place is then the
// start point, the score and coins are 0, and the stars are an empty list.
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

TraceRecord PlayTrace::eventRecord(int frame, int level, const LevelEvent& event) {
    TraceRecord r(event.kind);
    r.add("frame", frame).add("level", level);
    // Empty texts are left out of the record instead of being written as empty fields.
    if (!event.cause.empty()) r.add("cause", event.cause);
    if (!event.detail.empty()) r.add("detail", event.detail);
    if (!event.dialog.empty()) r.add("dialog", event.dialog);
    r.add("x", event.at.x).add("y", event.at.y).add("score", event.score);
    return r;
}

std::vector<std::string> PlayTrace::shownOn(const engine::Scene* scene) {
    std::vector<std::string> names;
    for (const Shown& shown : screensOf(scene)) names.push_back(shown.name);
    return names;
}

// Looks at direct children only, so a dialog nested deeper is not found. A null scene shows
// nothing.
std::vector<PlayTrace::Shown> PlayTrace::screensOf(const engine::Scene* scene) {
    std::vector<Shown> shown;
    if (!scene) return shown;
    for (const engine::Node* child : scene->getChildren()) {
        std::string name = classNameOf(child);
        if (!name.empty()) shown.push_back(Shown{child, std::move(name)});
    }
    return shown;
}

// Any name outside this list counts as a dialog, so a new full screen must be added both here and
// in classNameOf().
bool PlayTrace::isDialog(const std::string& className) {
    static const char* const screens[] = {"LayerWelcome", "MenuLayer", "LevelMapLayer", "LoadingLayer", "GameLayer"};
    return std::none_of(std::begin(screens), std::end(screens), [&](const char* s) { return className == s; });
}

void PlayTrace::noteScreens(const PlayClock& clock) {
    auto* stage = engine::Stage::findInstance();
    const engine::Scene* scene = stage ? stage->getRunningScene() : nullptr;
    std::vector<Shown> now = screensOf(scene);
    // What stayed is what the same scene still shows, in the same order; a new scene (a replay, a
    // continue) closes everything and opens its own.
    size_t kept = 0;
    // Only the common front part counts as kept. From GameLayer, PauseLayer, SkinLayer to
    // GameLayer, SkinLayer, `kept` is 1: SkinLayer and PauseLayer close, then SkinLayer opens
    // again.
    if (scene == _scene)
        while (kept < now.size() && kept < _shown.size() && now[kept].node == _shown[kept].node) ++kept;
    auto record = [&](const std::string& name, const char* event) {
        write(TraceRecord(isDialog(name) ? "dialog" : "screen")
                  .add("frame", clock.frame())
                  .add("tick", clock.programFrame())
                  .add("event", event)
                  .add("name", name));
    };
    // What went closes front to back, then what came opens back to front.
    for (size_t i = _shown.size(); i-- > kept;) record(_shown[i].name, "close");
    for (size_t i = kept; i < now.size(); ++i) record(now[i].name, "open");
    // Replaced only now, because the close records above still read the old list.
    _shown = std::move(now);
    _scene = scene;
}

void PlayTrace::onFrame(const PlayClock& clock) {
    noteScreens(clock);
    const WorldGame* world = clock.world();
    // Screens are noted before this check, so the menus ahead of the first frame of play are in
    // the trace too.
    if (clock.frame() == 0 || !world) return;
    // The address alone is not enough: if the last world stopped at level frame 500 and one at the
    // same address now reports 1, then 1 < 500 marks a new level.
    if (world != _lastWorld || world->getLevelFrame() < _lastWorldFrame) {
        _lastWorld = world;
        _eventsWritten = 0;
        write(TraceRecord("level")
                  .add("frame", clock.frame())
                  .add("level", world->getLevelMap())
                  .add("hero", world->getHeroSkeleton()));
    }
    _lastWorldFrame = world->getLevelFrame();
    write(frameRecord(clock.frame(), *world));
    // `_eventsWritten` is an index into the world's list, so several events of one frame are all
    // written, after that frame's record. This relies on the list only growing while the world
    // lives.
    const auto& events = world->getLevelEvents();
    for (; _eventsWritten < events.size(); ++_eventsWritten)
        write(eventRecord(clock.frame(), world->getLevelMap(), events[_eventsWritten]));
}

} // namespace desktop
