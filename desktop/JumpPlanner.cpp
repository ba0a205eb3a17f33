#include "desktop/JumpPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace desktop {

namespace {

using Fate = HeroModel::Fate;
using State = HeroModel::State;

// The jumps tried: when they begin (frames from now) and how long the touch is held.
constexpr int kDelays[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 17, 20, 24};
constexpr int kHolds[] = {2, 4, 6, 9, 12, 16, 21, 30};
// Frames a tried jump is followed at most (a full jump lasts about 52).
constexpr int kJumpFrames = 110;
// Frames on the ground without making way (beyond the farthest point yet, by kProgress) that count
// as stuck at a wall.
constexpr int kStuckFrames = 4;
// Frames a fall still going at the end of a look is followed on (long enough to reach the bottom of
// the tallest level).
constexpr int kFallFollow = 120;
// Frames from leaving the ground to the end of a shallow pit's fall.
constexpr int kFallSeen = 20;
constexpr float kProgress = 0.5f;
// A plan is kept while the hero is where the plan expected it within these.
constexpr float kKeptPosition = 2;
constexpr float kKeptSpeed = 12;
// An enemy is where a plan expected it within this (points).
constexpr float kKeptEnemy = 3;
// With no jump planned and trouble ahead, the next full look comes this many frames later.
constexpr int kLookAgain = 3;
// A death or a wall this many frames after a landing is the next jump's to avoid.
constexpr int kRecoverFrames = 2;
// A jump in the grace after running off the ground is worth a little less than one from it.
constexpr float kGracePenalty = 200;
// A landing into new trouble is a little worse than a clean one.
constexpr float kTroublePenalty = 400;
// The second jumps tried from a landing that runs into trouble, for the best few first jumps.
constexpr int kFollowDelays[] = {1, 2, 4, 7, 11, 16, 22};
constexpr int kFollowHolds[] = {5, 12, 30};
constexpr int kFollowUps = 5;
// A ground jump carried on by the tail's air jump: the air jump is tried every this many frames of
// the flight; besides a jump now, the one this many frames on is tried; a plan of two presses
// counts this much below one of a single press.
constexpr int kAirJumpEvery = 3;
constexpr int kAirJumpDelays = 6;
constexpr float kTwoPressPenalty = 300;
// A score at or below this is a death or a dead end.
constexpr float kDeadEnd = -4e5f;
// Collectibles worth a jump are looked for this far ahead (points) and this high above the feet.
constexpr float kValueReach = 360;
constexpr float kValueHeight = 330;
// After looking for a worthwhile jump and finding none, the next look waits this long (frames).
constexpr int kValueQuiet = 4;
// The flight: the heights tried (points from the hero's) and the frames each is followed.
constexpr float kFlightHeights[] = {-360, -300, -240, -180, -120, -60, 0, 60, 120, 180, 240, 300};
constexpr int kFlightFrames = 110;
// A flying hero's climb and sink per frame (points per physics second, added to its flight speed).
constexpr float kClimb = HeroModel::kFlyClimb, kSink = HeroModel::kFlySink;
// A lesson's press stands for presses this near it (points), and its death for the ground this far
// before it.
constexpr float kLessonReach = 6;
constexpr float kVariationReach = 700;
// Where the scroll scrolls by itself, a hero nearer the screen's left edge than this is at risk.
constexpr float kLeftMargin = 320;

float footingOf(const HeroModel& model, const State& s) {
    float footing = 0;
    for (float m = 8; m <= JumpPlanner::kWantedFooting; m += 8) {
        if (!model.footingBehind(s, m)) break;
        footing = m;
    }
    return footing;
}

/// Whether a flying hero should hold the touch to make for `target` (feet height): the height it
/// would stop at if it changed nothing is below the target.
bool holdsFor(const State& s, float target) {
    float v = s.flySpeed;
    float stop = s.feet.y + (v > 0 ? v * v / (2 * kSink) : -v * v / (2 * kClimb)) * HeroModel::kPhysicsPerFrame;
    return stop < target;
}

void finishOutcome(JumpPlanner::Outcome& o, const State& s, const HeroModel& model) {
    o.scrolling = model.view().scrollSpeed > 0;
    o.fate = s.fate;
    o.clearance = std::min(s.clearance, HeroModel::kClearanceReach);
    o.wallFrames = s.wallFrames;
    o.wallBumps = s.wallBumps;
    o.leftMargin = s.leftMargin;
    o.stars = s.stars;
    o.coins = s.coins;
    o.powerUps = s.powerUps;
    o.score = JumpPlanner::score(o);
}

} // namespace

JumpPlanner::Outcome JumpPlanner::tryNothing(const HeroModel& model, State s, int frames, std::vector<State>* states) {
    Outcome o;
    int stuck = 0;
    float farthest = s.feet.x;
    int lastOnGround = 0;
    if (states) states->clear();
    // A fall still going at the end of the look ahead is followed to its end: a deep drop is a death
    // that a short look calls safe.
    for (int f = 1; f <= frames || (!s.onGround && f <= frames + kFallFollow); ++f) {
        model.step(s, HeroModel::Input{});
        o.frames = f;
        if (states) states->push_back(s);
        if (s.onGround) lastOnGround = f;
        if (!s.alive()) break;
        stuck = s.onGround && s.feet.x <= farthest + kProgress ? stuck + 1 : 0;
        farthest = std::max(farthest, s.feet.x);
        if (stuck >= kStuckFrames) {
            o.stuck = true;
            break;
        }
    }
    // A death at the end of a long fall counts from the edge, as a shallow pit's does: the time to
    // act is before the feet leave the ground.
    if (!s.alive() && s.fate != Fate::WON && o.frames > frames)
        o.frames = std::clamp(lastOnGround + kFallSeen, 1, o.frames);
    // Running on without trouble is as good as the best landing.
    o.landed = true;
    o.footing = kWantedFooting;
    o.afterLanding = std::min(o.frames, kAfterLanding);
    finishOutcome(o, s, model);
    return o;
}

JumpPlanner::Outcome JumpPlanner::tryJump(const HeroModel& model, State s, int hold, int frames,
                                          std::vector<State>* after) {
    Outcome o;
    bool jumped = false;
    int landedAt = -1, stuck = 0;
    float farthest = s.feet.x;
    if (after) after->clear();
    for (int f = 1; f <= frames; ++f) {
        HeroModel::Input in;
        in.press = hold > 0 && f == 1;
        in.release = hold > 0 && f == 1 + hold;
        model.step(s, in);
        o.frames = f;
        if (!s.alive()) {
            // Trouble that comes after the hero has stood on the ground again is the next jump's to
            // deal with, not this one's.
            if (landedAt >= 0 && f - landedAt >= kRecoverFrames && s.fate != Fate::WON) o.troubleAfter = true;
            break;
        }
        if (s.jumpedNow) jumped = true;
        if (jumped && s.landedNow && landedAt < 0) {
            landedAt = f;
            o.landed = true;
            o.footing = s.landedOnEdge ? 0 : footingOf(model, s);
        }
        if (landedAt >= 0 && after) after->push_back(s);
        stuck = s.onGround && s.feet.x <= farthest + kProgress ? stuck + 1 : 0;
        farthest = std::max(farthest, s.feet.x);
        if (stuck >= kStuckFrames) {
            if (landedAt >= 0 && f - landedAt >= kRecoverFrames)
                o.troubleAfter = true;
            else
                o.stuck = true;
            break;
        }
        if (landedAt >= 0 && f - landedAt >= kAfterLanding) break;
    }
    if (landedAt >= 0) o.afterLanding = std::min(o.frames - landedAt, kAfterLanding);
    finishOutcome(o, s, model);
    if (o.troubleAfter) {
        o.fate = Fate::ALIVE;
        o.score = score(o);
    }
    return o;
}

float JumpPlanner::score(const Outcome& o) {
    if (o.fate == Fate::WON) return 1e6f - float(o.frames);
    if (o.fate != Fate::ALIVE) return -1e6f + float(o.frames) * 100;
    if (o.stuck) return -5e5f + float(o.frames) * 100;
    // A wall met in the air is a bounce nobody foretells well: it comes after every clean way.
    if (o.wallBumps > 0) return kDeadEnd - 1e4f + float(o.frames) * 100;
    float s = std::clamp(o.clearance, 0.0f, HeroModel::kClearanceReach) * 30;
    // Way lost against a wall is time the scroll (and the player) does not give back.
    s -= float(o.wallFrames) * 60;
    if (o.scrolling && o.leftMargin < kLeftMargin) s -= (kLeftMargin - o.leftMargin) * 10;
    if (o.landed) s += o.footing * 25 + float(o.afterLanding) * 20;
    if (o.troubleAfter) s -= kTroublePenalty;
    s += float(o.stars) * 3000 + float(o.powerUps) * 2500 + float(o.coins) * 40;
    return s;
}

const char* JumpPlanner::fateName(Fate fate) {
    switch (fate) {
    case Fate::ALIVE: return "alive";
    case Fate::WON: return "won";
    case Fate::FELL: return "fell";
    case Fate::LEFT_BEHIND: return "left_behind";
    case Fate::DEADLY_GROUND: return "deadly_ground";
    case Fate::ENEMY: return "enemy";
    }
    return "alive";
}

bool JumpPlanner::unlearned(float x, int hold) const {
    if (!_lessons) return false;
    for (const Lesson& l : *_lessons)
        if (l.hold == hold && std::fabs(l.pressX - x) < kLessonReach) return true;
    return false;
}

float JumpPlanner::variation(float x, int delay, int hold) const {
    if (!_lessons) return 0;
    int deaths = 0;
    for (const Lesson& l : *_lessons)
        if (x < l.deathX && x > l.deathX - kVariationReach) ++deaths;
    if (deaths == 0) return 0;
    // A fixed scramble of the choice, different after every death here.
    uint32_t h = uint32_t(delay) * 2654435761u ^ uint32_t(hold) * 40503u ^ uint32_t(deaths) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return float(h % 1000) * float(deaths);
}

bool JumpPlanner::canJump(const State& s) {
    return s.onGround || s.grace - HeroModel::kFrame >= 0 || (s.tail && s.canAirJump);
}

void JumpPlanner::keepPlan(const HeroModel& model, std::vector<State> run, int frame, int delay, int hold) {
    _expectedEnemies.assign(run.size(), {});
    const size_t enemies = std::min(model.view().enemies.size(), size_t(HeroModel::kMaxEnemies));
    for (size_t f = 0; f < run.size(); ++f)
        for (size_t i = 0; i < enemies; ++i) _expectedEnemies[f].push_back(model.enemyAt(i, int(f) + 1));
    _expected = std::move(run);
    _planFrame = frame;
    _planDelay = delay;
    _planHold = hold;
}

bool JumpPlanner::planStillHolds(const HeroModel& model, const State& now, int frame) const {
    int i = frame - _planFrame;
    if (i < 1 || i > int(_expected.size())) return false;
    const State& e = _expected[size_t(i - 1)];
    if (std::fabs(e.feet.x - now.feet.x) > kKeptPosition || std::fabs(e.feet.y - now.feet.y) > kKeptPosition ||
        std::fabs(e.velocity.y - now.velocity.y) > kKeptSpeed ||
        std::fabs(e.velocity.x - now.velocity.x) > kKeptSpeed || e.onGround != now.onGround)
        return false;
    // Every enemy in sight must be where the plan expected one.
    const std::vector<engine::Vec2>& expected = _expectedEnemies[size_t(i - 1)];
    const auto& enemies = model.view().enemies;
    for (size_t k = 0; k < enemies.size() && k < size_t(HeroModel::kMaxEnemies); ++k) {
        bool found = false;
        for (const engine::Vec2& p : expected)
            if (std::fabs(p.x - enemies[k].position.x) <= kKeptEnemy &&
                std::fabs(p.y - enemies[k].position.y) <= kKeptEnemy) {
                found = true;
                break;
            }
        if (!found) return false;
    }
    return true;
}

bool JumpPlanner::valueAhead(const HeroModel& model, const State& now, uint64_t takenByRun) {
    const auto& items = model.view().items;
    for (size_t i = 0; i < items.size() && i < size_t(HeroModel::kMaxItems); ++i) {
        const BotView::Item& it = items[i];
        if (it.kind == BotView::ItemKind::COIN || it.kind == BotView::ItemKind::OTHER) continue;
        if (takenByRun & (uint64_t(1) << i)) continue;
        if (it.position.x < now.feet.x || it.position.x > now.feet.x + kValueReach) continue;
        if (it.position.y > now.feet.y + kValueHeight) continue;
        return true;
    }
    return false;
}

float JumpPlanner::followUp(const HeroModel& model, const std::vector<State>& after) const {
    float best = -1e6f;
    const std::vector<int> holds = model.view().keepJumpHigher
                                       ? std::vector<int>(std::begin(kFollowHolds), std::end(kFollowHolds))
                                       : std::vector<int>{kTapLength};
    for (int delay : kFollowDelays) {
        if (delay >= int(after.size())) break;
        const State& from = after[size_t(delay)];
        if (!from.alive() || !canJump(from) || model.touchRefused(from)) continue;
        for (int hold : holds) best = std::max(best, tryJump(model, from, hold, kJumpFrames).score);
    }
    return best;
}

float JumpPlanner::airFollowUp(const HeroModel& model, State s, int hold) {
    float best = -1e6f;
    const std::vector<int> holds = model.view().keepJumpHigher
                                       ? std::vector<int>(std::begin(kFollowHolds), std::end(kFollowHolds))
                                       : std::vector<int>{kTapLength};
    for (int f = 1; f <= kJumpFrames; ++f) {
        HeroModel::Input in;
        in.press = f == 1;
        in.release = f == 1 + hold;
        model.step(s, in);
        if (!s.alive() || (f > 1 && s.onGround)) break;
        if (f <= hold + 1 || f % kAirJumpEvery != 0 || !s.tail || !s.canAirJump || model.touchRefused(s)) continue;
        for (int h : holds) best = std::max(best, tryJump(model, s, h, kJumpFrames).score);
    }
    return best;
}

JumpPlanner::Decision JumpPlanner::decide(const HeroModel& model, int frame) {
    _lastLook = Look{};
    const BotView& v = model.view();
    Decision none;
    if (!v.started || v.won || !v.stepping || !v.hero.alive) {
        _planFrame = -1000;
        return none;
    }
    const State now = model.start();
    if (now.fly) {
        _planFrame = -1000;
        return flight(model, now);
    }
    if (v.touching) return none; // a touch is down: its length was decided when it began

    if (_planFrame > -1000 && planStillHolds(model, now, frame)) {
        if (_planDelay >= 0) {
            int left = _planDelay - (frame - _planFrame);
            if (left == 0) {
                _planFrame = -1000;
                Decision d;
                d.press = true;
                d.hold = _planHold;
                return d;
            }
            if (left > 0) return none;
        } else if (frame < _lookAgain) {
            return none;
        }
    }
    _planFrame = -1000;

    std::vector<State> run;
    Outcome quiet = tryNothing(model, now, kHorizon, &run);
    // Trouble past the look ahead is a later look's.
    if (quiet.fate != Fate::ALIVE && quiet.fate != Fate::WON && quiet.frames >= kHorizon) {
        quiet.fate = Fate::ALIVE;
        quiet.score = score(quiet);
    }
    const bool safe =
        (quiet.fate == Fate::ALIVE && !quiet.stuck && quiet.frames >= kHorizon) || quiet.fate == Fate::WON;
    if (safe && (frame < _quietUntil || !valueAhead(model, now, run.empty() ? 0 : run.back().itemsTaken))) return none;

    ++_plansMade;
    std::vector<Tried> tried;
    const int lastDelay = std::min(kMaxDelay, quiet.frames - 1);
    const std::vector<int> holds =
        v.keepJumpHigher ? std::vector<int>(std::begin(kHolds), std::end(kHolds)) : std::vector<int>{kTapLength};
    for (int delay : kDelays) {
        if (delay > lastDelay) break;
        const State& from = delay == 0 ? now : run[size_t(delay - 1)];
        if (!from.alive() || !canJump(from) || model.touchRefused(from)) continue;
        for (int hold : holds) {
            if (unlearned(from.feet.x, hold)) continue;
            Tried t;
            t.delay = delay;
            t.hold = hold;
            t.outcome = tryJump(model, from, hold, kJumpFrames, &t.after);
            t.outcome.frames += delay; // counted from now, like the run without a touch
            t.outcome.score = score(t.outcome);
            // Among equally good jumps the latest wins: waiting keeps the choice open. But a jump from
            // the ground beats one in the grace after running off it.
            t.score = t.outcome.score + float(delay) * 0.5f - (from.onGround ? 0 : kGracePenalty);
            if (!safe && t.outcome.fate == Fate::ALIVE && !t.outcome.stuck)
                t.score += variation(now.feet.x, delay, hold);
            tried.push_back(std::move(t));
        }
    }
    // A landing that runs into new trouble is worth what the best second jump from it is worth.
    std::sort(tried.begin(), tried.end(), [](const Tried& a, const Tried& b) { return a.score > b.score; });
    for (size_t k = 0, looked = 0; k < tried.size() && looked < size_t(kFollowUps); ++k) {
        Tried& t = tried[k];
        if (!t.outcome.troubleAfter) continue;
        ++looked;
        float next = followUp(model, t.after);
        t.score = next <= kDeadEnd ? kDeadEnd + float(t.outcome.frames) : (t.score + next) / 2;
    }
    const Tried* best = nullptr;
    for (const Tried& t : tried)
        if (!best || t.score > best->score) best = &t;
    // With the tail, a jump that alone falls short may be carried on by the air jump.
    if (best && best->score <= kDeadEnd && now.tail && !safe) {
        for (Tried& t : tried) {
            if (t.delay > 0 && t.delay != kAirJumpDelays) continue;
            const State& from = t.delay == 0 ? now : run[size_t(t.delay - 1)];
            const float carried = airFollowUp(model, from, t.hold);
            if (carried > kDeadEnd) t.score = std::max(t.score, carried - kTwoPressPenalty + float(t.delay) * 0.5f);
        }
        for (const Tried& t : tried)
            if (t.score > best->score) best = &t;
    }

    bool press = best && (safe ? best->score > quiet.score : true);
    const bool troubleFar = quiet.frames > kMaxDelay + 2;
    if (press && !safe && best->score <= kDeadEnd) {
        // No jump that can begin soon comes through. While the trouble is still far off, the frames to come
        // bring the jumps that may; near it, the try that lasts longest is the best hope.
        if (troubleFar || best->outcome.frames <= quiet.frames) press = false;
    } else if (press && !safe && troubleFar && best->outcome.troubleAfter && !best->after.empty() && !run.empty() &&
               best->after.front().feet.x < run.back().feet.x) {
        // A hop that only lands in front of the same trouble gains nothing on waiting for the jump over it;
        // one that lands past it (on a pillar in the water, say) is the way on.
        press = false;
    }
    _lastLook = Look{};
    _lastLook.made = true;
    _lastLook.trouble = quiet.fate;
    _lastLook.stuck = quiet.stuck;
    _lastLook.troubleFrames = quiet.frames;
    _lastLook.tried = int(tried.size());
    if (best) {
        _lastLook.delay = best->delay;
        _lastLook.hold = best->hold;
        _lastLook.score = best->score;
        _lastLook.fate = best->outcome.fate;
    }
    if (!press) {
        if (safe) {
            _quietUntil = frame + kValueQuiet;
        } else {
            keepPlan(model, std::move(run), frame, -1, 0);
            _lookAgain = frame + kLookAgain;
        }
        return none;
    }
    if (best->delay == 0) {
        Decision d;
        d.press = true;
        d.hold = best->hold;
        return d;
    }
    keepPlan(model, std::move(run), frame, best->delay, best->hold);
    return none;
}

JumpPlanner::Decision JumpPlanner::flight(const HeroModel& model, const State& now) {
    float bestScore = -1e30f, bestTarget = now.feet.y;
    for (float offset : kFlightHeights) {
        const float target = now.feet.y + offset;
        State s = now;
        Outcome o;
        int stuck = 0;
        for (int f = 1; f <= kFlightFrames; ++f) {
            HeroModel::Input in;
            bool hold = s.fly && holdsFor(s, target);
            in.press = hold && !s.touching;
            in.release = !hold && s.touching;
            model.step(s, in);
            o.frames = f;
            if (!s.alive()) break;
            stuck = s.againstWall ? stuck + 1 : 0;
            if (stuck >= kStuckFrames * 4) {
                o.stuck = true;
                break;
            }
        }
        o.landed = true;
        o.footing = kWantedFooting;
        o.afterLanding = kAfterLanding;
        finishOutcome(o, s, model);
        // A steady height is the tie-breaker: no needless climbing or diving.
        float sc = o.score - std::fabs(offset) * 0.1f;
        if (sc > bestScore) {
            bestScore = sc;
            bestTarget = target;
        }
    }
    Decision d;
    d.flying = true;
    d.flyHold = holdsFor(now, bestTarget);
    return d;
}

} // namespace desktop
