#pragma once
// A folder of the program's own under the system's temporary folder, removed with everything in it
// when the object goes (a replay's save folder, the watched level's good copies).

#include <string>

namespace desktop {

class ScratchFolder {
public:
    /// Makes a new empty folder whose name starts with `prefix`; check isMade().
    explicit ScratchFolder(const std::string& prefix);
    /// Removes the folder and what it holds.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// Whether the folder could be made.
    bool isMade() const { return !_path.empty(); }
    /// The folder's full path ("" when it could not be made).
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

} // namespace desktop
