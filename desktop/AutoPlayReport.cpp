/*
 * Keeps the bot's results as rows in playing order and turns them into plain text. AutoPlayer
 * fills the reference that row() hands out, while line() and table() only read the finished
 * counts. Times stay whole frames until seconds() prints them.
 */
#include "desktop/AutoPlayReport.h"

#include <cstdio>

namespace desktop {

AutoPlayReport::Level& AutoPlayReport::row(int level) {
    // Only the last row is compared, so playing levels 1, 2, 1 gives three rows. Appending may
    // move the vector, so a reference from an earlier call must not be kept across a new level.
    if (_rows.empty() || _rows.back().level != level) {
        _rows.emplace_back();
        _rows.back().level = level;
    }
    return _rows.back();
}

bool AutoPlayReport::allFinished() const {
    // Without this, the loop would report an empty run as finished.
    if (_rows.empty()) return false;
    for (const Level& r : _rows)
        if (!r.finished) return false;
    return true;
}

std::string AutoPlayReport::seconds(int frames) {
    char text[32];
    // 3678 frames give "61.3".
    std::snprintf(text, sizeof text, "%.1f", double(frames) / 60.0);
    return text;
}

std::string AutoPlayReport::line(const Level& r) {
    std::string s = "level " + std::to_string(r.level) + ": ";
    s += r.finished ? "finished in " + seconds(r.frames) + " s" : "not finished after " + seconds(r.frames) + " s";
    s += ", longest stretch " + seconds(r.longestStretch) + " s between checkpoints";
    s += ", " + std::to_string(r.deaths) + (r.deaths == 1 ? " death" : " deaths");
    s += ", " + std::to_string(r.stars) + " of 3 stars";
    return s;
}

std::string AutoPlayReport::table() const {
    std::string t = "level | finished | time (s) | longest stretch (s) | deaths | stars\n";
    int frames = 0, deaths = 0, stars = 0, finished = 0;
    for (const Level& r : _rows) {
        char line[128];
        std::snprintf(line, sizeof line, "%5d | %-8s | %8s | %19s | %6d | %d/3\n", r.level, r.finished ? "yes" : "no",
                      seconds(r.frames).c_str(), seconds(r.longestStretch).c_str(), r.deaths, r.stars);
        t += line;
        frames += r.frames;
        deaths += r.deaths;
        stars += r.stars;
        finished += r.finished ? 1 : 0;
    }
    char total[128];
    // Longest stretches do not add up, so that total stays blank.
    std::snprintf(total, sizeof total, "%5s | %4d/%-3zu | %8s | %19s | %6d | %d/%zu\n", "all", finished, _rows.size(),
                  seconds(frames).c_str(), "", deaths, stars, _rows.size() * 3);
    t += total;
    return t;
}

} // namespace desktop
