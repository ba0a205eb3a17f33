#include "desktop/JumpPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace desktop {

namespace {

using Fate = HeroModel::Fate;
using State = HeroModel::State;

// The jumps tried: when they begin (frames from now) and how long the touch is held.
constexpr int kDelays[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 17, 20, 24};
constexpr int kHolds[] = {2, 4, 6, 9, 12, 16, 21, 30};
// Frames a tried jump is followed at most (a full jump lasts about 52).
constexpr int kJumpFrames = 110;
// Frames against a wall on the ground that count as stuck.
constexpr int kStuckFrames = 3;
// A plan is kept while the hero is where the plan expected it within these.
constexpr float kKeptPosition = 2;
constexpr float kKeptSpeed = 12;
// Enemies this near (points) make every frame plan anew: they move as they please.
constexpr float kEnemyWatch = 900;
// Collectibles worth a jump are looked for this far ahead (points) and this high above the feet.
constexpr float kValueReach = 360;
constexpr float kValueHeight = 330;
// After looking for a worthwhile jump and finding none, the next look waits this long (frames).
constexpr int kValueQuiet = 4;
// The flight: the heights tried (points from the hero's) and the frames each is followed.
constexpr float kFlightHeights[] = {-180, -120, -60, 0, 60, 120, 180, 240};
constexpr int kFlightFrames = 70;
// A flying hero's climb and sink per frame (points per physics second, added to its flight speed).
constexpr float kClimb = 5, kSink = 7;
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
    if (states) states->clear();
    for (int f = 1; f <= frames; ++f) {
        model.step(s, HeroModel::Input{});
        o.frames = f;
        if (states) states->push_back(s);
        if (!s.alive()) break;
        stuck = s.onGround && s.againstWall ? stuck + 1 : 0;
        if (stuck >= kStuckFrames && model.view().scrollSpeed <= 0) {
            o.stuck = true;
            break;
        }
    }
    // Running on without trouble is as good as the best landing.
    o.landed = true;
    o.footing = kWantedFooting;
    o.afterLanding = std::min(o.frames, kAfterLanding);
    finishOutcome(o, s, model);
    return o;
}

JumpPlanner::Outcome JumpPlanner::tryJump(const HeroModel& model, State s, int hold, int frames) {
    Outcome o;
    bool jumped = false;
    int landedAt = -1, stuck = 0;
    for (int f = 1; f <= frames; ++f) {
        HeroModel::Input in;
        in.press = hold > 0 && f == 1;
        in.release = hold > 0 && f == 1 + hold;
        model.step(s, in);
        o.frames = f;
        if (!s.alive()) break;
        if (s.jumpedNow) jumped = true;
        if (jumped && s.landedNow && landedAt < 0) {
            landedAt = f;
            o.landed = true;
            o.footing = footingOf(model, s);
        }
        stuck = s.onGround && s.againstWall ? stuck + 1 : 0;
        if (stuck >= kStuckFrames && model.view().scrollSpeed <= 0) {
            o.stuck = true;
            break;
        }
        if (landedAt >= 0 && f - landedAt >= kAfterLanding) break;
    }
    if (landedAt >= 0) o.afterLanding = std::min(o.frames - landedAt, kAfterLanding);
    finishOutcome(o, s, model);
    return o;
}

float JumpPlanner::score(const Outcome& o) {
    if (o.fate == Fate::WON) return 1e6f - float(o.frames);
    if (o.fate != Fate::ALIVE) return -1e6f + float(o.frames) * 100;
    if (o.stuck) return -5e5f + float(o.frames) * 100;
    float s = std::clamp(o.clearance, 0.0f, HeroModel::kClearanceReach) * 30;
    // Way lost against a wall is time the scroll (and the player) does not give back.
    s -= float(o.wallFrames) * 60;
    if (o.scrolling && o.leftMargin < kLeftMargin) s -= (kLeftMargin - o.leftMargin) * 10;
    if (o.landed) s += o.footing * 25 + float(o.afterLanding) * 20;
    s += float(o.stars) * 3000 + float(o.powerUps) * 2500 + float(o.coins) * 40;
    return s;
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

bool JumpPlanner::canJump(const State& s) const {
    return s.onGround || s.grace - HeroModel::kFrame >= 0 || (s.tail && s.canAirJump);
}

bool JumpPlanner::planStillHolds(const State& now, int frame) const {
    int i = frame - _planFrame;
    if (i < 1 || i > int(_expected.size())) return false;
    const State& e = _expected[size_t(i - 1)];
    return std::fabs(e.feet.x - now.feet.x) <= kKeptPosition && std::fabs(e.feet.y - now.feet.y) <= kKeptPosition &&
           std::fabs(e.velocity.y - now.velocity.y) <= kKeptSpeed &&
           std::fabs(e.velocity.x - now.velocity.x) <= kKeptSpeed && e.onGround == now.onGround;
}

bool JumpPlanner::nearEnemies(const HeroModel& model, const State& now) {
    for (const BotView::Enemy& e : model.view().enemies)
        if (std::fabs(e.position.x - now.feet.x) < kEnemyWatch) return true;
    return false;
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

JumpPlanner::Decision JumpPlanner::decide(const HeroModel& model, int frame) {
    const BotView& v = model.view();
    Decision none;
    if (!v.started || v.won || !v.stepping || !v.hero.alive) {
        _planDelay = -1;
        return none;
    }
    const State now = model.start();
    if (now.fly) {
        _planDelay = -1;
        return flight(model, now);
    }
    if (v.touching) return none; // a touch is down: its length was decided when it began

    const bool enemies = nearEnemies(model, now);
    if (_planDelay >= 0 && !enemies && planStillHolds(now, frame)) {
        int left = _planDelay - (frame - _planFrame);
        if (left == 0) {
            _planDelay = -1;
            Decision d;
            d.press = true;
            d.hold = _planHold;
            return d;
        }
        if (left > 0) return none;
    }
    _planDelay = -1;

    std::vector<State> run;
    const Outcome quiet = tryNothing(model, now, kHorizon, &run);
    const bool safe =
        (quiet.fate == Fate::ALIVE && !quiet.stuck && quiet.frames >= kHorizon) || quiet.fate == Fate::WON;
    if (safe) {
        if (frame < _quietUntil || !valueAhead(model, now, run.empty() ? 0 : run.back().itemsTaken)) return none;
    }

    ++_plansMade;
    // Safe now: a jump must beat running on. In trouble: the best jump, whatever it is.
    float best = safe ? quiet.score : -1e30f;
    int bestDelay = -1, bestHold = 0;
    Outcome chosen = quiet;
    const int lastDelay = std::min(kMaxDelay, quiet.frames - 1);
    const std::vector<int> holds =
        v.keepJumpHigher ? std::vector<int>(std::begin(kHolds), std::end(kHolds)) : std::vector<int>{kTapLength};
    for (int delay : kDelays) {
        if (delay > lastDelay) break;
        const State& from = delay == 0 ? now : run[size_t(delay - 1)];
        if (!from.alive() || !canJump(from) || model.touchRefused(from)) continue;
        for (int hold : holds) {
            if (unlearned(from.feet.x, hold)) continue;
            Outcome o = tryJump(model, from, hold, kJumpFrames);
            o.frames += delay; // counted from now, like the run without a touch
            o.score = score(o);
            // Among equally good jumps the latest wins: waiting keeps the choice open.
            float s = o.score + float(delay) * 0.5f;
            if (!safe && o.fate == Fate::ALIVE && !o.stuck) s += variation(now.feet.x, delay, hold);
            if (s > best) {
                best = s;
                bestDelay = delay;
                bestHold = hold;
                chosen = o;
            }
        }
    }
    if (!safe && bestDelay >= 0 && ((chosen.fate != Fate::ALIVE && chosen.fate != Fate::WON) || chosen.stuck)) {
        // No jump that can begin soon comes through. While the trouble is still far off, the frames to come
        // bring the jumps that may; near it, the try that lasts longest is the best hope.
        if (quiet.frames > kMaxDelay + 2 || chosen.frames <= quiet.frames) bestDelay = -1;
    }
    if (getenv("BOTDBG")) fprintf(stderr, "plan f=%d x=%.1f y=%.1f g=%d quiet fate=%d frames=%d stuck=%d score=%.0f -> best d=%d k=%d score=%.0f fate=%d\n", frame, now.feet.x, now.feet.y, now.onGround, int(quiet.fate), quiet.frames, quiet.stuck, quiet.score, bestDelay, bestHold, best, int(chosen.fate));
    if (bestDelay < 0) {
        if (safe) _quietUntil = frame + kValueQuiet;
        return none;
    }
    if (bestDelay == 0) {
        Decision d;
        d.press = true;
        d.hold = bestHold;
        return d;
    }
    _expected = std::move(run);
    _planFrame = frame;
    _planDelay = bestDelay;
    _planHold = bestHold;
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
