#include "desktop/HeroModel.h"

#include <algorithm>
#include <cmath>

#include "actors/Enemy.h"

namespace desktop {

namespace {

using engine::Vec2;

constexpr float kSubstep = HeroModel::kPhysicsPerFrame / HeroModel::kSubsteps;
// One frame of gravity: the velocity it takes, and what it takes from the fall's distance (each
// substep moves with the velocity before that substep's gravity).
constexpr float kGravityPerFrame = HeroModel::kGravity * HeroModel::kPhysicsPerFrame;
constexpr float kGravityDrop =
    HeroModel::kGravity * kSubstep * kSubstep * (HeroModel::kSubsteps - 1) * HeroModel::kSubsteps / 2;
// In the air a slowed hero is pushed on: 25800 (below 20) or 12900 (below 50) times the frame time,
// acting for one substep on a body of mass 1.
constexpr float kAirPushSlow = 25800 * HeroModel::kFrame * kSubstep;
constexpr float kAirPush = 12900 * HeroModel::kFrame * kSubstep;
// Cutting a held jump stops the box but not the wheel under it: the pin between them shares the
// rise, so the pair goes on at half the speed it had (with that frame's gravity), the box lagging a
// little behind in that frame.
constexpr float kCutShare = 0.5f;
constexpr float kCutLag = 0.0026f; // points of lag per point per physics second of the speed cut
// The wheel's grip (friction 1 under gravity) gains this much speed a frame on the ground.
constexpr float kGrip = HeroModel::kGravity * HeroModel::kPhysicsPerFrame;
// A hero on the ground rising faster than this has left it (a landing's small rebound stays below).
constexpr float kGroundLift = 20;
// A hero pressed against a wall in the air loses this much rise a frame (points per physics second).
constexpr float kWallSlide = 1;
// Ground that falls away this little more than a fall would still carries the wheel (points).
constexpr float kStick = 1;
// How far the wheel follows the ground down (a step or slope) or up (a lip) in one frame.
constexpr float kStepDown = 12;
constexpr float kStepUp = 8;
// A walker's stomp counts when the feet were above its top less this, a frame before.
constexpr float kStompSlack = 12;
// The camera's vertical easing: a tenth of the distance, never less than this.
constexpr float kCameraMinStep = 3;
// Below the screen's bottom by this much, the hero is lost.
constexpr float kFallLine = -50;
// The no-touch stretch is judged on the place the hero had a frame before: keep this much off it.
constexpr float kNoTouchRoom = 8;

/// The hero's box (its overlap box in the level world): the terrain near it has its shapes.
engine::Rect heroBox(const Vec2& feet) { return engine::Rect(feet.x - 20, feet.y - 30, 40, 140); }

float clampToScreen(float position, float mapLength, float low, float high) {
    if (position > low) return low;
    if (position + mapLength < high) return std::min(low, high - mapLength);
    return position;
}

bool overlaps(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1, float by1) {
    return ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;
}

} // namespace

HeroModel::HeroModel(const BotTerrain& terrain, const BotView& view) : _terrain(terrain), _view(view) {
    size_t count = std::min(view.enemies.size(), size_t(kMaxEnemies));
    _enemyPaths.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const BotView::Enemy& e = view.enemies[i];
        std::vector<Vec2>& path = _enemyPaths[i];
        path.resize(kMaxFrames + 1);
        Vec2 p = e.position;
        path[0] = p;
        if (e.kind == BotView::EnemyKind::FLYER && !e.path.empty()) {
            // A flyer's own rule: toward the next point in steps that grow by 0.2 a frame up to its
            // speed, and from 0 again at every point it reaches.
            int index = e.pathIndex;
            float stepLength = e.step;
            const int n = int(e.path.size());
            for (int f = 1; f <= kMaxFrames; ++f) {
                Vec2 target = e.path[size_t((index + 1) % n)];
                Vec2 d = target - p;
                float len = std::sqrt(d.x * d.x + d.y * d.y);
                if (len > stepLength) {
                    p += d * (stepLength / len);
                    if (stepLength < e.speed) stepLength += ::Enemy::kFlyStepGrowth;
                } else {
                    index = (index + 1) % n;
                    stepLength = 0;
                }
                path[size_t(f)] = p;
            }
        } else {
            // A walker keeps its pace and turns back where its body meets a wall.
            const float halfWidth = e.kind == BotView::EnemyKind::SPIKY ? kTightWalkerHalfWidth : kWideWalkerHalfWidth;
            Vec2 velocity = e.velocity;
            for (int f = 1; f <= kMaxFrames; ++f) {
                if (velocity.x != 0 && walkerMeetsWall(p, velocity.x, halfWidth)) velocity.x = -velocity.x;
                p += velocity;
                path[size_t(f)] = p;
            }
        }
    }
}

bool HeroModel::walkerMeetsWall(const Vec2& at, float step, float halfWidth) const {
    const float front = step > 0 ? at.x + halfWidth : at.x - halfWidth;
    const float next = front + step;
    bool met = false;
    _terrain.forEachNear(std::min(front, next) - BotTerrain::kEdgeRadius,
                         std::max(front, next) + BotTerrain::kEdgeRadius, [&](const BotTerrain::Segment& seg) {
                             if (met || !seg.wall || seg.kind != BotTerrain::Kind::GROUND) return;
                             // The face's solid part against the body's height above its wheel's bottom.
                             if (seg.solid.getMaxY() < at.y + kWalkerFoot || seg.solid.getMinY() > at.y + kWalkerTop)
                                 return;
                             const float face = step > 0 ? seg.solid.getMinX() : seg.solid.getMaxX();
                             met = step > 0 ? front <= face + BotTerrain::kTouchSlack && next >= face
                                            : front >= face - BotTerrain::kTouchSlack && next <= face;
                         });
    return met;
}

Vec2 HeroModel::enemyAt(size_t i, int frame) const { return _enemyPaths[i][size_t(std::clamp(frame, 0, kMaxFrames))]; }

HeroModel::State HeroModel::start() const {
    State s;
    const BotView::Hero& h = _view.hero;
    s.feet = h.feet;
    s.velocity = h.velocity;
    s.camera = _view.mapPosition;
    s.onGround = h.onGround;
    s.touching = _view.touching;
    s.isJump = h.isJump;
    s.canAirJump = h.canAirJump;
    s.tail = h.tail;
    s.sword = h.sword;
    s.fly = h.fly;
    s.flySpeed = h.flySpeed;
    s.againstWall = h.againstWall;
    s.grace = h.grace;
    if (s.onGround) {
        if (auto rest = _terrain.restBetween(s.feet.x, s.feet.y - kStepDown, s.feet.y + kStepUp, true))
            s.support = rest->segment;
    }
    if (!h.alive) s.fate = Fate::ENEMY;
    return s;
}

bool HeroModel::touchRefused(const State& s) const {
    return _view.noTouchStart - kNoTouchRoom < s.feet.x && s.feet.x < _view.noTouchEnd + kNoTouchRoom &&
           _view.noTouchEnd > _view.noTouchStart;
}

bool HeroModel::footingBehind(const State& s, float m) const {
    return bool(_terrain.restBetween(s.feet.x - m, s.feet.y - 3, s.feet.y + 3, true));
}

void HeroModel::moveCamera(State& s) const {
    const float visW = _view.visibleSize.width, visH = _view.visibleSize.height;
    if (_view.started) s.camera.x -= _view.scrollSpeed;
    float onScreenX = s.feet.x + s.camera.x;
    if (onScreenX > visW / 2) s.camera.x -= onScreenX - visW / 2;
    s.camera.x = clampToScreen(s.camera.x, _view.mapSize.width, 0, visW);
    float d = s.feet.y + s.camera.y - visH / 2;
    if (d != 0) {
        if (std::fabs(d) > kCameraMinStep) {
            d /= 10;
            if (d > 0 && d < kCameraMinStep) d = kCameraMinStep;
            if (d < 0 && d > -kCameraMinStep) d = -kCameraMinStep;
        }
        s.camera.y = clampToScreen(s.camera.y - d, _view.mapSize.height, 0, visH);
    }
}

void HeroModel::applyTouch(State& s, Input in) const {
    if (in.press && !s.touching && !touchRefused(s)) {
        s.touching = true;
        s.isJump = true;
    }
    if (in.release && s.touching) {
        if (_view.keepJumpHigher && !s.fly && s.velocity.y > 0) {
            s.cutLag = s.velocity.y * kCutLag;
            s.velocity.y *= kCutShare;
        }
        s.isJump = false;
        s.touching = false;
    }
}

void HeroModel::drive(State& s) const {
    if (!s.onGround) s.grace -= kFrame;
    if (s.againstWall) {
        if (!s.fly) s.velocity.x = 0;
        return;
    }
    if (s.onGround) return; // the wheel's grip sets the run speed (physics)
    if (s.fly)
        s.velocity.x = std::min(s.velocity.x + 6, 100.0f);
    else if (s.velocity.x < 50)
        s.velocity.x += s.velocity.x < 20 ? kAirPushSlow : kAirPush;
}

void HeroModel::jumpRule(State& s) const {
    if (s.fly) {
        if (s.isJump) {
            if (s.headContact) {
                s.flySpeed = 0;
                return;
            }
            s.flySpeed += kFlyClimb;
        } else {
            if (s.onGround) {
                s.flySpeed = 0;
                return;
            }
            s.flySpeed -= kFlySink;
        }
        s.velocity = Vec2(std::max(s.velocity.x, 0.0f), s.flySpeed);
        return;
    }
    if (!s.isJump) return;
    if (s.onGround || s.grace >= 0) {
        s.velocity.y = kJumpSpeed;
        s.isJump = false;
        s.canAirJump = true;
        s.grace = 0;
        s.onGround = false;
        s.support = nullptr;
        s.jumpedNow = true;
    } else if (s.canAirJump) {
        s.canAirJump = false;
        if (s.tail) {
            s.velocity.y = kJumpSpeed;
            s.isJump = false;
            s.jumpedNow = true;
        }
    }
}

void HeroModel::physics(State& s) const {
    const float x0 = s.feet.x, y0 = s.feet.y;
    float x1 = x0, y1 = y0;
    // The terrain this step can meet: what the hero's box held before it (the level streams shapes).
    const engine::Rect box = heroBox(s.feet);
    s.headContact = false;
    const bool lifting = s.jumpedNow || (s.fly && s.velocity.y > 0.5f) || s.velocity.y > kGroundLift;
    if (s.onGround && !lifting) {
        // Rolling: the wheel's grip takes the hero up to the run speed along what it stands on.
        float slope = 0;
        if (s.support && s.support->b.x > s.support->a.x)
            slope = (s.support->b.y - s.support->a.y) / (s.support->b.x - s.support->a.x);
        const float across = 1 / std::sqrt(1 + slope * slope);
        float vx = s.againstWall ? 0 : std::min(std::max(s.velocity.x, 0.0f) + kGrip * across, _view.runSpeed * across);
        x1 = x0 + vx * kPhysicsPerFrame;
        if (auto wall = _terrain.wallAhead(x0, y0, x1, &box)) {
            x1 = *wall;
            s.againstWall = true;
        }
        s.velocity.x = (x1 - x0) / kPhysicsPerFrame;
        // The wheel keeps to ground that falls away no faster than it falls itself.
        const float lowest = y0 + std::min(s.velocity.y, 0.0f) * kPhysicsPerFrame - kGravityDrop - kStick;
        auto rest = _terrain.restBetween(x1, std::max(lowest, y0 - kStepDown), y0 + kStepUp, true, &box);
        // Past the last point of the ground the wheel leaves it: the round end only turns it away.
        if (rest && (x1 < rest->segment->a.x - 0.5f || x1 > rest->segment->b.x + 0.5f)) rest.reset();
        if (rest) {
            y1 = rest->y;
            s.support = rest->segment;
            s.velocity.y = (y1 - y0) / kPhysicsPerFrame;
        } else {
            // Off the edge: the ground grace starts, and the fall with it.
            s.onGround = false;
            s.support = nullptr;
            s.grace = kGroundGrace;
            // The round end holds the wheel for a part of that frame: a third of its gravity.
            s.velocity.y = std::min(s.velocity.y, 0.0f);
            y1 = y0 + s.velocity.y * kPhysicsPerFrame;
            s.velocity.y -= kGravityPerFrame / 3;
        }
    } else {
        const float vy0 = s.velocity.y;
        x1 = x0 + s.velocity.x * kPhysicsPerFrame;
        if (s.fly) {
            y1 = y0 + vy0 * kPhysicsPerFrame;
        } else if (s.againstWall) {
            // Pressed against a wall, the still spinning wheel and the friction hold the hero up:
            // it slides down slowly.
            y1 = y0 + vy0 * kPhysicsPerFrame - s.cutLag;
            s.velocity.y = vy0 - kWallSlide;
        } else {
            y1 = y0 + vy0 * kPhysicsPerFrame - kGravityDrop - s.cutLag;
            s.velocity.y = vy0 - kGravityPerFrame;
        }
        if (s.onGround) {
            s.onGround = false;
            s.support = nullptr;
        }
        std::optional<float> wall = _terrain.wallAhead(x0, y1, x1, &box);
        if (auto before = _terrain.wallAhead(x0, y0, x1, &box); before && (!wall || *before < *wall)) wall = before;
        if (wall) {
            x1 = *wall;
            s.velocity.x = 0;
        }
        if (y1 > y0) {
            if (auto ceiling = _terrain.ceilingAbove(x1, y0, y1, &box)) {
                y1 = std::max(*ceiling, y0);
                s.velocity.y = 0;
                s.headContact = true;
                if (s.fly) s.flySpeed = 0;
            }
        } else if (auto rest = _terrain.restBetween(x1, y1 - 0.5f, y0 + 0.5f, true, &box)) {
            y1 = rest->y;
            s.velocity.y = 0;
            s.onGround = true;
            s.support = rest->segment;
            s.canAirJump = true;
            s.flySpeed = 0;
            s.landedNow = true;
            // On the rounded end of the ground, beyond its last point: it rolls off again at once.
            s.landedOnEdge = x1 < rest->segment->a.x || x1 > rest->segment->b.x;
        }
    }
    s.feet = Vec2(x1, y1);
    const engine::Rect next = heroBox(s.feet);
    const bool wasAgainst = s.againstWall;
    s.againstWall = bool(_terrain.wallAhead(x1 - 0.5f, y1, x1 + 1.0f, &next));
    if (s.againstWall && !wasAgainst && !s.onGround) ++s.wallBumps;
    if (s.againstWall) ++s.wallFrames;
}

void HeroModel::touchActors(State& s, float fromY, float fromVy) const {
    const float x = s.feet.x, y = s.feet.y;
    const float hx0 = x - BotTerrain::kHalfWidth, hx1 = x + BotTerrain::kHalfWidth, hy1 = y + BotTerrain::kHeight;
    float deadly = _terrain.deadlyClearance(x, y, kClearanceReach);
    if (deadly <= 0) { // touching it
        s.fate = Fate::DEADLY_GROUND;
        return;
    }
    s.clearance = std::min(s.clearance, deadly);

    for (size_t i = 0; i < _enemyPaths.size(); ++i) {
        if (s.enemiesGone & (1u << i)) continue;
        const BotView::Enemy& e = _view.enemies[i];
        Vec2 p = enemyAt(i, s.frame);
        float ex0 = p.x + e.box.getMinX(), ey0 = p.y + e.box.getMinY();
        float ex1 = p.x + e.box.getMaxX(), ey1 = p.y + e.box.getMaxY();
        if (overlaps(hx0, y, hx1, hy1, ex0, ey0, ex1, ey1)) {
            // A stomp is the wheel coming down on the enemy's top; met at its corner, from beside, it
            // is the enemy's side.
            bool fromAbove = fromVy < 0 && fromY >= ey1 - kStompSlack && x >= ex0 && x <= ex1;
            if (e.kind != BotView::EnemyKind::SPIKY && fromAbove) {
                s.enemiesGone |= 1u << i;
                s.velocity.y = s.isJump ? kJumpSpeed : kStompBounce;
                s.isJump = false;
                s.onGround = false;
                s.support = nullptr;
                s.canAirJump = true;
                s.flySpeed = 0;
                continue;
            }
            s.fate = Fate::ENEMY;
            return;
        }
        float gap = std::max({ex0 - hx1, hx0 - ex1, ey0 - hy1, y - ey1});
        s.clearance = std::min(s.clearance, std::max(gap, 0.0f));
    }

    const size_t items = std::min(_view.items.size(), size_t(kMaxItems));
    for (size_t i = 0; i < items; ++i) {
        if (s.itemsTaken & (uint64_t(1) << i)) continue;
        const BotView::Item& it = _view.items[i];
        if (!overlaps(hx0, y, hx1, hy1, it.position.x - it.halfWidth, it.position.y - 20, it.position.x + it.halfWidth,
                      it.position.y + 20))
            continue;
        s.itemsTaken |= uint64_t(1) << i;
        switch (it.kind) {
        case BotView::ItemKind::COIN: ++s.coins; break;
        case BotView::ItemKind::STAR: ++s.stars; break;
        case BotView::ItemKind::TAIL:
            s.tail = true;
            ++s.powerUps;
            break;
        case BotView::ItemKind::SWORD:
            s.sword = true;
            ++s.powerUps;
            break;
        case BotView::ItemKind::CLOUD:
            s.fly = true;
            s.isJump = s.touching;
            ++s.powerUps;
            break;
        case BotView::ItemKind::OTHER: break;
        }
    }

    if (s.fly || s.tail || s.sword)
        for (const engine::Rect& gate : _view.gates)
            if (gate.contains(s.feet)) {
                s.fly = s.tail = s.sword = false;
                s.isJump = false;
            }
}

void HeroModel::step(State& s, Input in) const {
    if (!s.alive()) return;
    ++s.frame;
    s.landedNow = s.jumpedNow = false;
    s.cutLag = 0;
    applyTouch(s, in);
    moveCamera(s);
    // The end-of-level rules look at the place the last physics step left.
    if (s.feet.x > _view.winX) {
        s.fate = Fate::WON;
        return;
    }
    if (s.feet.y + s.camera.y < kFallLine) {
        s.fate = Fate::FELL;
        return;
    }
    if (s.feet.x + s.camera.x < 0) {
        s.fate = Fate::LEFT_BEHIND;
        return;
    }
    s.leftMargin = std::min(s.leftMargin, s.feet.x + s.camera.x);
    drive(s);
    jumpRule(s);
    const float fromY = s.feet.y, fromVy = s.velocity.y;
    physics(s);
    touchActors(s, fromY, fromVy);
}

} // namespace desktop
