/*
 * Plays levels through queued touches, driven by an observer on the clock. Each call to onFrame
 * first completes a pending lift, then lets follow record what the world shows, then gives
 * handleDialogs its turn, and lets play choose a touch only when no dialog is open. They share one
 * finger: pressAt and liftAt keep its state and write the script, and a new press comes only after
 * the earlier touch is lifted. follow has to run before the dialogs, because finishLevel sets the
 * flag that decides whether the win dialog is pressed.
 */
#include "desktop/AutoPlayer.h"

#include <functional>

#include "actors/Player.h"
#include "controls/FocusScope.h"
#include "controls/Hud.h"
#include "core/Files.h"
#include "desktop/BotView.h"
#include "desktop/HeroModel.h"
#include "desktop/PlayClock.h"
#include "desktop/PlayTrace.h"
#include "input/EventDispatcher.h"
#include "scene/Scene.h"
#include "shell/GameLayer.h"
#include "shell/ModalDialog.h"
#include "skeleton/SkeletonAnimation.h"
#include "stage/Stage.h"
#include "ui/Widget.h"
#include "world/WorldGame.h"

namespace desktop {

namespace {

/// The first widget named `name` under `node` that a touch would press now.
engine::Widget* pressable(engine::Node* node, const std::string& name) {
    for (engine::Node* child : node->getChildren()) {
        // Depth first, with a child tested before its own children. A widget of the right name
        // that is not usable now is passed over and the search goes on below it.
        if (auto* w = dynamic_cast<engine::Widget*>(child); w && child->getName() == name && FocusScope::isUsable(w))
            return w;
        if (engine::Widget* found = pressable(child, name)) return found;
    }
    return nullptr;
}

engine::Scene* runningScene() {
    auto* stage = engine::Stage::findInstance();
    return stage ? stage->getRunningScene() : nullptr;
}

} // namespace

AutoPlayer::AutoPlayer(PlayClock& clock, Settings settings) : _settings(std::move(settings)), _clock(clock) {
    if (!_settings.scriptPath.empty()) {
        // Mode "w" empties an existing file. If opening fails the bot still plays, and writeScript
        // does nothing.
        _script = std::fopen(_settings.scriptPath.c_str(), "w");
        if (_script)
            std::fputs("# The touches tarbo --autoplay made, as an input script (tarbo --script): play them again\n"
                       "# with the same --level, --seed, window size and a save folder as it was.\n",
                       _script);
    }
    // The callback holds this object, so the destructor removes it by the same key before closing
    // the script.
    clock.addObserver([this](const PlayClock& c) { onFrame(c); }, this);
}

AutoPlayer::~AutoPlayer() {
    _clock.removeObservers(this);
    if (_script) std::fclose(_script);
}

void AutoPlayer::writeScript(const char* what, const engine::Vec2& point) {
    if (!_script) return;
    // Queued now, delivered at the start of the next frame.
    std::fprintf(_script, "%d %s %.1f %.1f\n", _clock.programFrame() + 1, what, double(point.x), double(point.y));
    // Flushed at each touch, so the script is complete up to the last touch even if the program
    // ends abruptly.
    std::fflush(_script);
}

void AutoPlayer::traceDecision(int playFrame, const char* act, const engine::Vec2& feet, int hold) {
    if (!_trace) return;
    TraceRecord r("bot");
    r.add("frame", playFrame).add("level", _level).add("act", act).add("x", feet.x).add("y", feet.y);
    if (hold > 0) r.add("hold", hold);
    const JumpPlanner::Look& look = _planner.getLastLook();
    // Without a look made there is no forecast to record; a negative delay means that no best jump
    // is written.
    if (look.made) {
        r.add("ahead", look.stuck ? "stuck" : JumpPlanner::fateName(look.trouble)).add("in", look.troubleFrames);
        r.add("tried", look.tried);
        if (look.delay >= 0)
            r.add("best_delay", look.delay).add("best_hold", look.hold).add("best", JumpPlanner::fateName(look.fate));
    }
    _trace->write(r);
}

void AutoPlayer::pressAt(const engine::Vec2& point) {
    engine::EventDispatcher::getInstance()->queueTouchBegan(kTouchId, point);
    writeScript("down", point);
    _down = true;
    _downAt = point;
}

void AutoPlayer::liftAt(const engine::Vec2& point) {
    engine::EventDispatcher::getInstance()->queueTouchEnded(kTouchId, point);
    writeScript("up", point);
    _down = false;
    // Clearing the hold and the flight mark here lets any caller lift early, after a death or for
    // a dialog, without leaving state for the next touch.
    _holdLeft = 0;
    _flightHold = false;
}

bool AutoPlayer::levelExists(int level) const {
    return engine::Files::getInstance()->exists(WorldGame::levelFile(level));
}

void AutoPlayer::onFrame(const PlayClock& clock) {
    // A dialog press lasts until the next call. Nothing else runs in this one, so the button gets
    // its release before another decision is made.
    if (_liftNext) {
        _liftNext = false;
        liftAt(_downAt);
        return;
    }
    if (_done) {
        if (_down) liftAt(_downAt);
        return;
    }
    WorldGame* world = clock.world();
    const int playFrame = clock.frame();
    if (world) follow(world, playFrame);
    if (handleDialogs(playFrame)) return;
    // Reset only when no dialog is open, so the next one gets its full looking time.
    _dialogSeen = -1;
    if (world && !_levelDone) play(*world, playFrame);
}

void AutoPlayer::follow(WorldGame* world, int playFrame) {
    // The address alone is not enough, since a new world may be allocated where the old one was; a
    // level frame count that went back shows the change too.
    if (world != _world || world->getLevelFrame() < _worldFrame) {
        // A new level world: the level's first try, a replay after a game over, or a continue.
        const auto* game = dynamic_cast<const GameLayer*>(world->getParent());
        const bool fromCheckpoint = game && game->getStartRect().size.width > 0;
        const bool sameLevel =
            !_report.empty() && _report.rows().back().level == world->getLevelMap() && !_report.rows().back().finished;
        // A retry of an unfinished level keeps its start, tries and lessons, so its time covers
        // all the tries.
        if (!sameLevel) {
            _levelStart = playFrame;
            _tries = 0;
            _lessons.clear();
        }
        _report.row(world->getLevelMap());
        _world = world;
        _level = world->getLevelMap();
        _heroDead = _levelDone = false;
        // Starting from the checkpoint's rectangle keeps a continue from counting that checkpoint
        // again.
        _checkpoint = fromCheckpoint ? game->getStartRect() : engine::Rect::ZERO;
        // A failed run's stretch is dropped here and never reaches the report.
        _stretchStart = playFrame;
        // Bank the count before the planner is replaced, or those plans would be lost. The new
        // planner also has to be given the lessons again.
        _plansBefore += _planner.getPlansMade();
        _planner = JumpPlanner();
        _planner.setLessons(&_lessons);
        _pressHold = 0;
        BotView::readTerrain(*world, _terrain);
        if (_down) liftAt(_downAt);
    }
    _worldFrame = world->getLevelFrame();
    AutoPlayReport::Level& row = _report.row(_level);
    // Both ends count: a level begun at frame 100 has 60 frames at frame 159. The number freezes
    // once the row is finished.
    if (!row.finished) row.frames = playFrame - _levelStart + 1;

    const engine::Rect& checkpoint = world->getRectSavePoint();
    if (checkpoint.size.width > 0 && checkpoint != _checkpoint) {
        row.longestStretch = std::max(row.longestStretch, playFrame - _stretchStart);
        row.checkpoints += 1;
        _stretchStart = playFrame;
        _checkpoint = checkpoint;
    }
    const Player* hero = world->getPlayer();
    if (!_heroDead && hero && hero->getTransformState() == "dead") {
        _heroDead = true;
        row.deaths += 1;
        // Pairs the death with this world's last jump; a hold of 0 means that the hero died before
        // jumping.
        JumpPlanner::Lesson lesson;
        lesson.pressX = _pressX;
        lesson.hold = _pressHold;
        lesson.deathX = hero->getSpineNode() ? hero->getSpineNode()->getPositionX() : _pressX;
        _lessons.push_back(lesson);
        if (_down) liftAt(_downAt);
    }
    if (!_levelDone && isDialogOpen(DialogName::GAME_WIN)) finishLevel(*world);
}

void AutoPlayer::finishLevel(WorldGame& world) {
    _levelDone = true;
    AutoPlayReport::Level& row = _report.row(_level);
    row.finished = true;
    // The last stretch ends at the door, where no checkpoint would close it.
    row.longestStretch = std::max(row.longestStretch, _clock.frame() - _stretchStart);
    row.stars = 0;
    if (const Hud* hud = world.getHud())
        for (const std::string& s : hud->getStars()) row.stars += s == "enable" ? 1 : 0;
    if (_levelSink) _levelSink("autoplay: " + AutoPlayReport::line(row));
    if (!_settings.goOn || !levelExists(_level + 1)) _done = true;
    if (_down) liftAt(_downAt);
}

bool AutoPlayer::pressButtonIn(const char* dialog, const char* button) {
    engine::Scene* scene = runningScene();
    engine::Node* root = scene ? scene->getChildByName(dialog) : nullptr;
    engine::Widget* w = root ? pressable(root, button) : nullptr;
    if (!w) return false;
    if (_down) liftAt(_downAt);
    pressAt(FocusScope::centreOf(w));
    _liftNext = true;
    return true;
}

bool AutoPlayer::handleDialogs(int playFrame) {
    engine::Scene* scene = runningScene();
    if (!scene) return false;
    const char* open = nullptr;
    // The order is the priority: when several dialogs are present, the first name found is
    // handled.
    for (const char* name : {"NodeRewardSkin", DialogName::GAME_WIN, DialogName::PLAY_CONTINUE, DialogName::GAME_OVER,
                             DialogName::TUTORIAL})
        if (scene->getChildByName(name)) {
            open = name;
            break;
        }
    if (!open) return false;
    if (_down && !_liftNext) liftAt(_downAt);
    if (_dialogSeen < 0) _dialogSeen = playFrame;
    // A player looks at a dialog before pressing, and waits for what a press started.
    if (playFrame - _dialogSeen < kDialogLook || playFrame - _lastPress < kDialogLook) return true;
    const bool patient = playFrame - _lastPress >= kDialogPatience;
    std::string name = open;
    bool pressed = false;
    if (name == "NodeRewardSkin") {
        pressed = pressButtonIn(open, "menu_btn");
    } else if (name == DialogName::GAME_WIN) {
        // The run is over, so the dialog is left open.
        if (_done) return true;
        // The first completion of level 1 offers only the coin reward; "next" fades in after it.
        pressed = pressButtonIn(open, "next_btn") || pressButtonIn(open, "watch_btn_1");
    } else if (name == DialogName::PLAY_CONTINUE) {
        // Go on for the video; if no video comes, for coins; else give up this life.
        if (playFrame - _lastPress > 2 * kDialogPatience && _lastPress > _dialogSeen)
            pressed = pressButtonIn(open, "btn_close");
        else if (_lastPress > _dialogSeen && patient)
            pressed = pressButtonIn(open, "buy_btn") || pressButtonIn(open, "watch_btn");
        else if (_lastPress <= _dialogSeen)
            pressed = pressButtonIn(open, "watch_btn") || pressButtonIn(open, "buy_btn");
        // _lastPress still holds the older press here, so only the first press in this dialog
        // counts as a continue, not a later fallback.
        if (pressed) _report.row(_level).continues += _lastPress <= _dialogSeen ? 1 : 0;
    } else if (name == DialogName::GAME_OVER) {
        if (_lastPress > _dialogSeen && !patient) return true;
        // With maxTries at 12, twelve replay presses are allowed in a level; the next game over
        // ends the run.
        if (_tries >= _settings.maxTries) {
            _gaveUp = _done = true;
            return true;
        }
        pressed = pressButtonIn(open, "replay_btn");
        if (pressed) ++_tries;
    } else if (name == DialogName::TUTORIAL) {
        pressed = pressButtonIn(open, "btn_close");
    }
    // Stays unchanged when no button could be pressed, so the search is repeated in the next frame
    // and the patience time keeps growing.
    if (pressed) _lastPress = playFrame;
    return true;
}

void AutoPlayer::play(WorldGame& world, int playFrame) {
    const BotView view = BotView::read(world);
    if (!view.hero.alive || view.won) {
        if (_down) liftAt(_downAt);
        return;
    }
    if (_down && !_flightHold) {
        // A jump's touch stays down for its frames of play; a frozen frame does not count.
        if (view.stepping && --_holdLeft <= 0) liftAt(_downAt);
        return;
    }
    const HeroModel model(_terrain, view);
    const JumpPlanner::Decision d = _planner.decide(model, playFrame);
    if (d.flying) {
        // Any touch still down here belongs to a flight, so a difference means a change of
        // direction; steady climbing or sinking writes no record.
        if (d.flyHold != _down) traceDecision(playFrame, d.flyHold ? "climb" : "sink", view.hero.feet, 0);
        if (d.flyHold && !_down) {
            pressAt(_settings.touchPoint);
            _flightHold = true;
            _report.row(_level).touches += 1;
        } else if (!d.flyHold && _down) {
            liftAt(_downAt);
        }
        return;
    }
    if (_down) {
        // A flight's touch that outlived the flight.
        liftAt(_downAt);
        // Any jump just decided is dropped, because the finger has to come up before it can press
        // again. The planner is asked anew in the next frame.
        return;
    }
    if (d.press || _planner.getLastLook().made)
        traceDecision(playFrame, d.press ? "press" : "wait", view.hero.feet, d.hold);
    if (d.press) {
        pressAt(_settings.touchPoint);
        _holdLeft = d.hold;
        // Remembered for the lesson that follow records if this jump ends in a death.
        _pressX = view.hero.feet.x;
        _pressHold = d.hold;
        _report.row(_level).touches += 1;
    }
}

} // namespace desktop
