#pragma once
// tarbo --level N --watch: the level starts again whenever its file, or a file it uses (a tile set,
// an image, an object template), changes on disk, so a designer sees an edit from the level editor
// in about half a second.
//
// The game never reads the designer's files directly: each playable version is copied, with every
// file it uses, into a folder of the watcher's own that comes first in the search paths. An edit
// that cannot be played (a file that does not read, a missing "terrain" group, a tile set or image
// that is not there) is logged with the reason and not copied, so the last good level keeps running,
// and a death or a replay in the meantime starts the last good version, not the broken one.
//
// The files are looked at every kPollFrames frames; a change is taken once it has held still for
// one look, so a file caught half-written is never played.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/ScratchFolder.h"

namespace desktop {

class LevelWatcher {
public:
    /// Frames between two looks at the files (a quarter of a second).
    static constexpr int kPollFrames = 15;

    /// Starts the level again (the default: a new game scene with the level from its start).
    using Restart = std::function<void(int level)>;

    /// Watches level `level` ("map/lv_<level>.tmx" as the search paths find it now): takes a copy of
    /// its current version when it can be played, and looks at its files every kPollFrames frames.
    /// Call it once the start-up hook has set the search paths.
    explicit LevelWatcher(int level, Restart restart = {});
    ~LevelWatcher();
    LevelWatcher(const LevelWatcher&) = delete;
    LevelWatcher& operator=(const LevelWatcher&) = delete;

    /// One look at the files (the frame step calls it every kPollFrames frames; tests call it).
    void poll();

    /// The designer's level file ("" while it is not found).
    const std::string& getLevelFile() const { return _levelFile; }
    /// The files the last version uses, the level file first (full paths).
    const std::vector<std::string>& getWatchedFiles() const { return _uses; }
    /// The search path the game reads the level from ("" until a version could be played).
    const std::string& getCopyPath() const { return _copyPath; }
    /// Versions taken after the first (each one a restart of the level).
    int getRestarts() const { return _restarts; }
    /// Edits refused because they could not be played.
    int getRefusals() const { return _refusals; }

    /// Whether the level file at `path` can be played; fills `uses` with the files it reads (the
    /// level first) or `why` with the reason it cannot be played.
    static bool inspect(const std::string& path, std::vector<std::string>& uses, std::string& why);

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        bool operator==(const Stamp& other) const = default;
    };
    std::vector<Stamp> stampsNow() const;
    /// Resolves the level's file through the search paths (not the watcher's own copy).
    void findLevelFile();
    /// Inspects the level and, when it can be played, copies it; true when a new copy is in place.
    bool takeVersion(bool restartAfter);
    bool copyVersion(const std::vector<std::string>& uses);
    void onFrame();

    int _level;
    std::string _name; // "map/lv_<level>.tmx"
    Restart _restart;
    std::string _levelFile;
    std::vector<std::string> _uses;
    std::vector<Stamp> _seen;
    bool _pending = false; // a change seen at the last look, waiting to hold still
    ScratchFolder _copies;
    int _version = 0;
    std::string _copyPath;
    std::vector<std::string> _copiedFiles; // the current version's files
    std::vector<std::string> _oldImages;   // the version before's, to drop from the texture cache
    int _frames = 0;
    int _restarts = 0;
    int _refusals = 0;
};

} // namespace desktop
