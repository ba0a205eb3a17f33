#pragma once
// The bot's judgement: from what it sees in a frame, whether to touch now and for how long.
//
// On the ground it plays the next second or so in its model without touching. While that run is
// safe (and passes up no star or power-up within reach), it waits. Otherwise it tries jumps that
// begin now or a few frames later, held for a few lengths (a held touch jumps higher where the level
// says so; with the tail it also tries the air jump), and scores each by whether the hero lives,
// how far it keeps from danger, how much footing it lands on, and what it collects. It touches when
// the best jump begins now. With the cloud it steers the flight to the height, among a few, that
// keeps clear of everything ahead.

#include <vector>

#include "desktop/HeroModel.h"

namespace desktop {

class JumpPlanner {
public:
    /// What to do in the next frame of play.
    struct Decision {
        bool press = false;   ///< put the touch down
        int hold = 0;         ///< frames to keep it down (press only)
        bool flyHold = false; ///< flying: whether the touch should be down in the next frame
        bool flying = false;  ///< the decision is the flight's (press/hold do not apply)
    };
    /// How a tried run came out.
    struct Outcome {
        HeroModel::Fate fate = HeroModel::Fate::ALIVE;
        int frames = 0;       ///< frames it lasted
        bool stuck = false;   ///< it stood against a wall making no way
        bool landed = false;  ///< a jump's flight ended on the ground
        float footing = 0;    ///< ground behind the landing point (points, up to kWantedFooting)
        int afterLanding = 0; ///< frames it ran on after landing before trouble (up to kAfterLanding)
        float clearance = 0;
        int wallFrames = 0;     ///< frames against a wall
        float leftMargin = 0;   ///< the nearest it came to the screen's left edge (automatic scroll)
        bool scrolling = false; ///< the level scrolls by itself
        int stars = 0, coins = 0, powerUps = 0;
        float score = 0;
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

    /// What the bot learned from a death: the press before it (where the hero's feet were and how long
    /// it was held), and where the hero died.
    struct Lesson {
        float pressX = 0;
        int hold = 0;     ///< 0: no press came before the death
        float deathX = 0;
    };
    /// Lessons of this level's earlier tries (not owned; may be null). A press that led to a death is
    /// not made again at the same place, and near a place of death the choice among good jumps is
    /// varied from try to try.
    void setLessons(const std::vector<Lesson>* lessons) { _lessons = lessons; }

    /// Decides for the next frame from the model's start state (the view of this frame). `frame` is
    /// the frame of play the view was taken at; consecutive calls let the planner keep a plan.
    Decision decide(const HeroModel& model, int frame);

    /// Plays `from` forward in `model`: a touch in the first frame held `hold` frames (no touch when
    /// hold is 0), then none, for at most `frames` frames or until the run after the landing has
    /// been followed.
    static Outcome tryJump(const HeroModel& model, HeroModel::State from, int hold, int frames);
    /// The run without a touch for `frames` frames; `states` (when given) gets the state after each.
    static Outcome tryNothing(const HeroModel& model, HeroModel::State from, int frames,
                              std::vector<HeroModel::State>* states = nullptr);
    /// The planner's worth of an outcome (higher is better).
    static float score(const Outcome& outcome);

    /// How many times a full plan was made (for the benchmark's figures).
    int getPlansMade() const { return _plansMade; }

private:
    Decision flight(const HeroModel& model, const HeroModel::State& now);
    bool canJump(const HeroModel::State& s) const;
    bool planStillHolds(const HeroModel::State& now, int frame) const;
    static bool nearEnemies(const HeroModel& model, const HeroModel::State& now);
    static bool valueAhead(const HeroModel& model, const HeroModel::State& now, uint64_t takenByRun);

    /// Whether a press at `x` held `hold` frames once led to a death.
    bool unlearned(float x, int hold) const;
    /// The variation added near places of death (0 elsewhere).
    float variation(float x, int delay, int hold) const;

    const std::vector<Lesson>* _lessons = nullptr;
    // The plan kept from the last full decision: the run it expected and when to touch.
    std::vector<HeroModel::State> _expected;
    int _planFrame = -1000;
    int _planDelay = -1;
    int _planHold = 0;
    int _quietUntil = -1; // no new look for a worthwhile jump before this frame
    int _plansMade = 0;
};

} // namespace desktop
