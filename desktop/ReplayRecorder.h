#pragma once
// tarbo --record FILE: writes a replay of the run (ReplayFile). It hears every touch going down,
// moving, up or cancelled and every key, as the input queue delivers them to the game, whoever fed
// the queue (the window's mouse, fingers and Space, a gamepad, --taps, --script, a replay, a bot):
// its listeners are asked before any other and claim nothing for themselves. Input is written by
// the frame of play it was delivered in; input delivered before the first frame of play (on the
// splash or the loading screen) is left out, and so is the rest of a touch that began then.
//
// What the run started from is taken when the recorder is made (the seed, the window, the save file
// and the desktop host's settings) and at the first frame of play (the level, the skin, the level
// file's hash). Lines are written as they come, so a run that breaks off still leaves its input.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "desktop/PlayStateHash.h"
#include "desktop/ReplayFile.h"

namespace engine {
class KeyListener;
class TouchListener;
} // namespace engine

namespace desktop {

class PlayClock;

class ReplayRecorder {
public:
    /// The save file's name in the writable path.
    static constexpr const char* kSaveFile = "com_me_may.xml";

    /// Records into `path` (replaced) on the frames `clock` counts; `seed` is the random generator's
    /// seed of this run and `windowWidth` × `windowHeight` the view's frame in pixels. The writable
    /// path must be set (its save file and host settings are read now).
    ReplayRecorder(const std::string& path, PlayClock& clock, uint32_t seed, int windowWidth, int windowHeight);
    /// Writes the end line (finish()).
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Whether the file could be opened.
    bool isOpen() const { return _file != nullptr; }
    /// Writes the last frame of play and its hash, and closes the file; later input is not recorded.
    void finish();
    /// What has been recorded so far (the header once play has begun).
    const ReplayFile& getRecording() const { return _recording; }

    /// The save file and the host's settings of the writable path, as a replay keeps them.
    static void readSaveFolder(ReplayFile& into);

private:
    void heard(ReplayFile::Input::Kind kind, int touchId, const engine::Vec2& point, engine::KeyCode key);
    /// Writes input whose frame is known (fingers numbered here).
    void record(ReplayFile::Input input, int touchId);
    void onFrame(const PlayClock& clock);
    void startPlay(const PlayClock& clock);
    void write(const std::string& text);
    /// Notes in the file (once) that the window's shape changed since the start.
    void noteWindowShape(int frame);
    /// The lowest finger number not held down now.
    int freeFinger() const;

    std::FILE* _file = nullptr;
    PlayClock& _clock;
    ReplayFile _recording;
    PlayStateHash _hash;
    bool _playing = false; // the first frame of play has run
    bool _finished = false;
    bool _windowNoted = false;
    int _lastFrame = 0;          // the last frame of play taken in
    std::map<int, int> _fingers; // touch id → finger number, for touches whose start was recorded
    // Input delivered while it was not yet known whether the frame is the first of play.
    std::vector<ReplayFile::Input> _waiting;
    std::vector<int> _waitingTouches;          // their touch ids (for DOWN: the id that took the finger)
    engine::TouchListener* _touches = nullptr; // retained
    engine::KeyListener* _keys = nullptr;      // retained
};

} // namespace desktop
