#pragma once
// Frames of play, counted the same way for every tool that plays or watches a run: frame 1 is the
// first frame in which a level world runs its update, and every frame after it counts on, whatever
// the screen shows (a restarted level does not start the count again).

#include <functional>
#include <vector>

class WorldGame;

namespace desktop {

class PlayClock {
public:
    using Observer = std::function<void(const PlayClock&)>;

    PlayClock();
    ~PlayClock();
    PlayClock(const PlayClock&) = delete;
    PlayClock& operator=(const PlayClock&) = delete;

    /// The level world of the running scene (under its "GameLayer"), or nullptr.
    static WorldGame* runningWorld();

    /// Called after the physics of every frame, once the count is up to date.
    void addObserver(Observer observer) { _observers.push_back(std::move(observer)); }
    /// Brings the count up to date for the frame that just ran, then calls the observers (the stage
    /// does this after physics; tests may call it themselves).
    void tick();
    /// The frame of play that just ran: 0 before the first, then 1, 2, …
    int frame() const { return _frame; }
    /// Frames the program has run, play or not: 1 after its first frame.
    int programFrame() const { return _programFrame; }
    /// The level world running now, or nullptr (not owned).
    WorldGame* world() const { return _world; }

private:
    int _frame = 0;
    int _programFrame = 0;
    WorldGame* _world = nullptr;
    std::vector<Observer> _observers;
};

} // namespace desktop
