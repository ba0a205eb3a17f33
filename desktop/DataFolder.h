#pragma once
// The game's data folder as the tarbo program checks it before anything starts: that it holds the
// game's files, and which levels it has.

#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

class DataFolder {
public:
    /// The folders every data folder holds.
    static const char* const kRequiredFolders[3];

    /// What `dir` lacks of the required folders ("cos/, spine/"), or "" when it holds them all.
    static std::string missingParts(const std::string& dir);
    /// The level numbers that have a map file ("map/lv_N.tmx" under res/, cos/, spine/ or `dir`
    /// itself, where the game looks for it), ascending.
    static std::vector<int> levels(const std::string& dir);
    /// The numbers as ranges for a message, for example "1-3, 5"; "none" for no numbers.
    static std::string describe(const std::vector<int>& numbers);
    /// Appends the level numbers of the "lv_N.tmx" files directly in `mapFolder` (unsorted).
    static void addLevels(const std::filesystem::path& mapFolder, std::vector<int>& found);
};

} // namespace desktop
