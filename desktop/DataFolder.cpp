/*
 * Checks a data folder by looking only at names and file types, never inside a file: one pass
 * tests for the required subfolders, another collects the map numbers, and the last turns such
 * numbers into text. The directory queries report errors through std::error_code, so a folder that
 * is absent or can't be read counts as lacking.
 */
#include "desktop/DataFolder.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace desktop {

const char* const DataFolder::kRequiredFolders[3] = {"res", "cos", "spine"};

std::string DataFolder::missingParts(const std::string& dir) {
    std::string missing;
    for (const char* folder : kRequiredFolders) {
        std::error_code ec;
        if (fs::is_directory(fs::path(dir) / folder, ec)) continue;
        if (!missing.empty()) missing += ", ";
        missing += std::string(folder) + "/";
    }
    return missing;
}

std::vector<int> DataFolder::levels(const std::string& dir) {
    std::vector<int> found;
    // "map/lv_N.tmx" is looked for as the game looks for it: under each search path, then the root.
    for (const char* folder : {"res", "cos", "spine", ""}) addLevels(fs::path(dir) / folder / "map", found);
    std::sort(found.begin(), found.end());
    // The same level can have a map under two folders; unique only drops neighbours, so the sort
    // must come first.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void DataFolder::addLevels(const fs::path& mapFolder, std::vector<int>& found) {
    std::error_code ec;
    for (fs::directory_iterator it(mapFolder, ec), end; !ec && it != end; it.increment(ec)) {
        // "lv_" + N + ".tmx", N in decimal without leading zeros: the name the game asks for.
        std::string name = it->path().filename().string();
        if (name.size() <= 7 || name.compare(0, 3, "lv_") != 0 || name.compare(name.size() - 4, 4, ".tmx") != 0)
            continue;
        std::string digits = name.substr(3, name.size() - 7);
        int level = 0;
        auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
        // Turns away "lv_3a.tmx" (characters left over), "lv_0.tmx", numbers too big for an int,
        // and "lv_03.tmx", since 3 prints back as "3".
        if (error != std::errc() || last != digits.data() + digits.size() || level < 1 ||
            std::to_string(level) != digits)
            continue;
        if (it->is_regular_file(ec)) found.push_back(level);
    }
}

// Expects ascending numbers without repeats, as levels() returns them: 1, 2, 3, 5 gives the run
// "1-3", then "5".
std::string DataFolder::describe(const std::vector<int>& numbers) {
    if (numbers.empty()) return "none";
    std::string text;
    for (size_t i = 0; i < numbers.size();) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(numbers[i]);
        if (j > i) text.append("-").append(std::to_string(numbers[j]));
        i = j + 1;
    }
    return text;
}

} // namespace desktop
