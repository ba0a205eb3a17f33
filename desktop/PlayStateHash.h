#pragma once
// A fingerprint of a run: a 64-bit FNV-1a hash that takes in the play state after every frame of
// play, one frame after the other. Two runs that agree in every frame up to frame N have the same
// hash there; a run that differs in any frame before N, even for a moment, has another.
//
// The state of a frame is read through the level world's accessors, in a fixed order: the screens
// on show, the level, its phase and camera, the hero (place, speed, footing, state, power-ups),
// the score, coins and stars, the checkpoint, and then every live actor under the world's enemy,
// brick and item holders (kind, name, place, state, attributes). Actors that the game gains later
// are taken in by the same walk, so the hash needs no new form when they come (only new values).
// Numbers are written exactly (the shortest text that reads back as the same float).

#include <cstdint>
#include <string>

class WorldGame;

namespace desktop {

class PlayStateHash {
public:
    /// The hash before any frame (FNV-1a's offset basis).
    static constexpr uint64_t kEmpty = 14695981039346656037ull;

    /// Takes in the state after frame `frame` of play; `world` is the running level world, or
    /// nullptr while no level runs (a loading screen between levels).
    void addFrame(int frame, const WorldGame* world);
    /// The hash of the frames taken in so far.
    uint64_t value() const { return _hash; }

    /// The state of one frame, one line per part, as the hash takes it in (to compare by eye).
    static std::string describe(int frame, const WorldGame* world);
    /// FNV-1a of `bytes`, continuing from `hash`.
    static uint64_t fnv1a(uint64_t hash, const std::string& bytes);
    /// FNV-1a of level `level`'s file as the data's search paths find it; `found` says whether
    /// there was a file with anything in it.
    static uint64_t ofLevelFile(int level, bool& found);
    /// Sixteen lower-case hex digits.
    static std::string hex(uint64_t hash);
    /// Reads sixteen hex digits (either case); false for anything else.
    static bool readHex(const std::string& text, uint64_t& hash);

private:
    uint64_t _hash = kEmpty;
};

} // namespace desktop
