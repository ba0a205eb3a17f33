#pragma once
// What the bot did in each level it played: how long it took to finish (every try counted), the
// longest stretch of play between two checkpoints (from the start, or from a checkpoint, to the next
// checkpoint or the door, on the run that got through it), how often the hero died, and how many
// dumpling stars it had at the door.

#include <string>
#include <vector>

namespace desktop {

class AutoPlayReport {
public:
    struct Level {
        int level = 0;
        bool finished = false;
        int frames = 0;         ///< frames of play from the level's first frame to the door (or so far)
        int longestStretch = 0; ///< frames
        int deaths = 0;
        int continues = 0;   ///< deaths that went on from a checkpoint
        int checkpoints = 0; ///< checkpoints taken
        int stars = 0;       ///< of 3, at the door
        int touches = 0;     ///< jumps and flight touches the bot made
    };

    /// The row of `level`, made when it is new (the last row when the level is played again later).
    Level& row(int level);
    const std::vector<Level>& rows() const { return _rows; }
    bool empty() const { return _rows.empty(); }
    /// Whether every row is finished (false when there is none).
    bool allFinished() const;

    /// One line for a row: "level 3: finished in 61.3 s, longest stretch 28.4 s between checkpoints,
    /// 1 death, 2 of 3 stars".
    static std::string line(const Level& row);
    /// A table of every row with a header and a line of totals, in plain text.
    std::string table() const;
    /// Seconds of play for a count of frames (60 a second), to one decimal.
    static std::string seconds(int frames);

private:
    std::vector<Level> _rows;
};

} // namespace desktop
