#pragma once
// The bot's judgement: from what it sees in a frame, whether to touch now and for how long.
//
// On the ground it plays the next second or so in its model without touching. While that run is
// safe (and passes up no star or power-up within reach), it waits. Otherwise it tries jumps that
// begin now or a few frames later, held for a few lengths (a held touch jumps higher where the level
// says so; with the tail it also tries the air jump), and scores each by whether the hero lives, how
// far it keeps from danger, how much footing it lands on, how long it can run on after landing, and
// what it collects. A landing that leads into new trouble is worth what the best second jump from
// there is worth. It touches when the best jump begins now, and keeps its plan while the level goes
// as it expected. With the cloud it steers the flight to the height, among a few, that keeps clear
// of everything ahead.

#include <cstdint>
#include <vector>

#include "desktop/HeroModel.h"

namespace desktop {

class JumpPlanner {
public:
    /// What to do in the next frame of play.
    struct Decision {
        bool press = false;   ///< put the touch down
        int hold = 0;         ///< frames to keep it down (press only)
        bool flying = false;  ///< the decision is the flight's (press and hold do not apply)
        bool flyHold = false; ///< flying: whether the touch should be down in the next frame
    };
    /// How a tried run came out.
    struct Outcome {
        HeroModel::Fate fate = HeroModel::Fate::ALIVE; ///< what became of the hero before it could act again
        int frames = 0;                                ///< frames it lasted (from the decision's frame)
        bool stuck = false;                            ///< it stood against a wall making no way
        bool landed = false;                           ///< the jump's flight ended on the ground
        bool troubleAfter = false; ///< running on from the landing, it met trouble (another jump is needed)
        float footing = 0;         ///< ground behind the landing point (points, up to kWantedFooting)
        int afterLanding = 0;      ///< frames it ran on after landing before trouble (up to kAfterLanding)
        float clearance = 0;       ///< the nearest it came to danger (points, up to the model's reach)
        int wallFrames = 0;        ///< frames against a wall
        int wallBumps = 0;         ///< walls run into in the air
        float leftMargin = 0;      ///< the nearest it came to the screen's left edge
        bool scrolling = false;    ///< the level scrolls by itself
        int stars = 0, coins = 0, powerUps = 0;
        float score = 0;
    };
    /// What the bot learned from a death: the press before it (where the hero's feet were and how long
    /// it was held), and where the hero died.
    struct Lesson {
        float pressX = 0;
        int hold = 0; ///< 0: no press came before the death
        float deathX = 0;
    };

    /// Frames the run without a touch is looked ahead.
    static constexpr int kHorizon = 45;
    /// The latest start of a jump tried, in frames from now.
    static constexpr int kMaxDelay = 24;
    /// Frames a landing is followed to see the run that comes after it.
    static constexpr int kAfterLanding = 24;
    /// The footing behind a landing that counts as enough (points).
    static constexpr float kWantedFooting = 24;
    /// The touch's length where holding it makes no difference (frames).
    static constexpr int kTapLength = 3;

    /// Lessons of this level's earlier tries (not owned; may be null). A press that led to a death is
    /// not made again at the same place, and near a place of death the choice among good jumps is
    /// varied from try to try.
    void setLessons(const std::vector<Lesson>* lessons) { _lessons = lessons; }

    /// Decides for the next frame from the model's start state (the view of this frame). `frame` is
    /// the frame of play the view was taken at; consecutive calls let the planner keep its plan.
    Decision decide(const HeroModel& model, int frame);

    /// Plays `from` forward in `model`: a touch in the first frame held `hold` frames, then none, for
    /// at most `frames` frames or until the run after the landing has been followed. `after` (when
    /// given) gets the states from the landing on.
    static Outcome tryJump(const HeroModel& model, HeroModel::State from, int hold, int frames,
                           std::vector<HeroModel::State>* after = nullptr);
    /// The run without a touch for `frames` frames; `states` (when given) gets the state after each.
    static Outcome tryNothing(const HeroModel& model, HeroModel::State from, int frames,
                              std::vector<HeroModel::State>* states = nullptr);
    /// The planner's worth of an outcome (higher is better).
    static float score(const Outcome& outcome);
    /// Whether a jump can begin in the frame after `state` (ground, the grace, or the tail's air jump).
    static bool canJump(const HeroModel::State& state);

    /// What the last decision looked at, when it tried jumps (for the trace).
    struct Look {
        bool made = false;                                ///< jumps were tried in the last decision
        HeroModel::Fate trouble = HeroModel::Fate::ALIVE; ///< what running on without a touch leads to
        bool stuck = false;                               ///< ... or that it gets stuck at a wall
        int troubleFrames = 0;                            ///< frames until then (or the whole look ahead)
        int tried = 0;                                    ///< jumps tried
        int delay = -1, hold = 0;                         ///< the best one: when it begins, how long it is held
        float score = 0;
        HeroModel::Fate fate = HeroModel::Fate::ALIVE; ///< what the best one leads to
    };
    const Look& getLastLook() const { return _lastLook; }
    /// How many times jumps were tried (for the benchmark's figures).
    int getPlansMade() const { return _plansMade; }
    /// The name of a fate ("alive", "won", "fell", "left_behind", "deadly_ground", "enemy").
    static const char* fateName(HeroModel::Fate fate);

private:
    struct Tried {
        int delay = 0, hold = 0;
        Outcome outcome;
        float score = 0;
        std::vector<HeroModel::State> after;
    };
    Decision flight(const HeroModel& model, const HeroModel::State& now);
    /// The best score of the tail's air jump during a jump from `from` held `hold` frames.
    static float airFollowUp(const HeroModel& model, HeroModel::State from, int hold);
    /// The best score of a second jump from a landing's run (`after`), or a dead end's.
    float followUp(const HeroModel& model, const std::vector<HeroModel::State>& after) const;
    /// Keeps what the plan expects: the hero's run and the enemies' places.
    void keepPlan(const HeroModel& model, std::vector<HeroModel::State> run, int frame, int delay, int hold);
    bool planStillHolds(const HeroModel& model, const HeroModel::State& now, int frame) const;
    /// Whether a star or a power-up lies within a jump's reach ahead and the run without a touch misses it.
    static bool valueAhead(const HeroModel& model, const HeroModel::State& now, uint64_t takenByRun);
    bool unlearned(float x, int hold) const;
    /// The variation added near places of death (0 elsewhere).
    float variation(float x, int delay, int hold) const;

    const std::vector<Lesson>* _lessons = nullptr;
    // The plan kept from the last full decision: the run and enemy places it expected, and what to do.
    std::vector<HeroModel::State> _expected;
    std::vector<std::vector<engine::Vec2>> _expectedEnemies; // [frame][enemy]
    int _planFrame = -1000;
    int _planDelay = -1; // frames from _planFrame to the press; -1: no press planned
    int _planHold = 0;
    int _lookAgain = -1;  // with no press planned: the frame to plan again at, while the level goes as expected
    int _quietUntil = -1; // no new look for a worthwhile jump before this frame
    int _plansMade = 0;
    Look _lastLook;
};

} // namespace desktop
