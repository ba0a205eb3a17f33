#pragma once
// A replay (tarbo --record / --replay): what a run started from (seed, level, skin, window, the
// save file and the desktop host's settings), every touch and key the game was handed, by frame of
// play, and the play-state hash every 300 frames of play and at the end. A text file that reads well
// in a diff; its form is in docs/formats.md:
//
//     tarbo-replay 1
//     seed 1
//     level 1
//     skin pack_1
//     window 1280x720
//     map 9b1e0c2f6a7d4e11          the level file's hash (a note: the level was edited)
//     save <?xml version="1.0" encoding="UTF-8"?>
//     save <me_may/>                the save file at the start, line by line (none: a first run)
//     150 down 640 360              frame of play, what, where (design points)
//     151 up 640 360
//     300 hash 3f0c9a1d2b4e5f60     the play-state hash after that frame
//     412 end 0d1c2b3a49586776      the last frame of play and its hash

#include <cstdint>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "input/KeyCode.h"

namespace desktop {

class ReplayFile {
public:
    /// One piece of input, delivered at the start of its frame of play.
    struct Input {
        enum class Kind { DOWN, MOVE, UP, CANCEL, PRESS, RELEASE };
        int frame = 1;
        Kind kind = Kind::DOWN;
        int finger = 1;     ///< touches: 1 for the first finger down, 2 for a second one held with it, …
        engine::Vec2 point; ///< touches: design points
        engine::KeyCode key = engine::KeyCode::NONE; ///< keys
    };
    /// The play-state hash after a frame of play.
    struct Hash {
        int frame = 0;
        uint64_t value = 0;
    };

    static constexpr int kVersion = 1;
    /// Frames of play between two hashes.
    static constexpr int kHashInterval = 300;
    /// The most fingers a replay holds down at once.
    static constexpr int kMaxFingers = 10;
    /// The largest file read (a day of play with a touch every frame is far less).
    static constexpr size_t kMaxBytes = 64u << 20;

    uint32_t seed = 1;
    int level = 0;          ///< 1 or more once read
    std::string skin;       ///< the pack id the hero wore; "" = the game's default
    int windowWidth = 1280; ///< the view's frame in pixels (its shape sets the visible height)
    int windowHeight = 720;
    bool hasMapHash = false;
    uint64_t mapHash = 0;               ///< of the level file's bytes, when hasMapHash
    bool hasSaveFile = false;           ///< a save file existed at the start
    std::vector<std::string> saveLines; ///< its lines (without line breaks)
    bool hasHostSettings = false;       ///< the desktop host's settings were not the defaults
    std::vector<std::string> hostLines;
    std::vector<Input> inputs; ///< in delivery order (frame order)
    std::vector<Hash> hashes;  ///< every kHashInterval frames of play, in frame order
    int endFrame = 0;          ///< the last frame of play; 0 when the file has no end line (the run broke off)
    uint64_t endHash = 0;      ///< the hash after endFrame

    /// Reads a replay's text; `name` stands for it in errors. False with one line (naming the line
    /// and what is wrong) in `error`; nothing is kept then.
    bool parse(const std::string& text, const std::string& name, std::string& error);
    /// Reads the replay file at `path`.
    bool load(const std::string& path, std::string& error);

    /// The whole file as the recorder writes it.
    std::string text() const;
    /// The header lines (version to host settings), each ending in a line break.
    std::string headerText() const;
    /// One input line, with its line break.
    static std::string inputLine(const Input& input);
    /// One hash line (`end` when `isEnd`), with its line break.
    static std::string hashLine(int frame, uint64_t value, bool isEnd);

    /// The shortest text that reads back as the same float ("640", "533.3333").
    static std::string exactNumber(float value);
    /// A key's name in replays and input scripts ("enter"), or its number for keys without one.
    static std::string keyText(engine::KeyCode key);
};

} // namespace desktop
