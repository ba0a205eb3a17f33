#pragma once
// Finding, reading and writing files: search paths under a resource root, and the writable path.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Files {
public:
    static Files* getInstance();

    /// The folder that relative names and relative search paths are resolved against.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return _resourceRoot; }
    /// Replaces the search paths (relative ones are taken under the resource root).
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void addSearchPath(const std::string& path, bool front = false);

    /// The full path of `name`: absolute names as they are (if they exist); a relative name is tried
    /// under each search path in order, then under the resource root. "" when not found.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const;
    bool isFolder(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    /// Largest file a reader takes whole (images, sounds, fonts, tables, saves), in bytes.
    static constexpr size_t MAX_FILE_BYTES = size_t(64) << 20;

    /// What a checked read found.
    enum class ReadStatus { OK, MISSING, NOT_A_FILE, TOO_LARGE, FAILED };
    /// Reads the file at `path` (taken as it is: no search paths) whole into `out`. Only a regular
    /// file of at most `maxBytes` is read: a folder, device, FIFO or socket is refused without being
    /// read and without blocking. `why` (when given) receives the reason when the status is not OK.
    /// Logs nothing.
    static ReadStatus readRegular(const std::string& path, std::string& out, size_t maxBytes = MAX_FILE_BYTES,
                                  std::string* why = nullptr);
    static ReadStatus readRegular(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = MAX_FILE_BYTES,
                                  std::string* why = nullptr);

    /// The whole file as text ("" when it cannot be read). A file that exists but is refused (not a
    /// regular file, larger than MAX_FILE_BYTES, no permission) gets one log line.
    std::string readText(const std::string& name) const;
    /// The whole file as bytes (empty when it cannot be read), with readText's checks.
    std::vector<uint8_t> readBytes(const std::string& name) const;

    /// The folder for the player's files, ending in '/'; made on demand.
    /// Desktop: $XDG_DATA_HOME/tarbo/, else ~/.local/share/tarbo/.
    std::string getWritablePath() const;
    /// Overrides the writable path (tests, --save-dir); "" restores the default.
    void setWritablePath(const std::string& dir);

    /// Writes the file so that it is always either the old or the new complete content: the data
    /// goes to a temporary file beside it (fullPath + ".tmp", created exclusively, never through a
    /// link), is flushed to disk, and is renamed over the old name; then the folder is flushed so the
    /// new name survives a power loss. A link at the final name is replaced, never written through.
    /// False, after one log line, when anything fails (the old file is then left as it was).
    bool writeText(const std::string& data, const std::string& fullPath) const;
    bool writeBytes(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    /// Appends to the file, creating it when missing; refuses (false) a link, a device, a FIFO or
    /// anything else that is not a regular file. A failure is logged in one line, or, when `why` is
    /// given, not logged but described there.
    bool appendText(const std::string& data, const std::string& fullPath, std::string* why = nullptr) const;
    /// Moves the file (or whatever stands there) out of the way to the first free name of
    /// fullPath + ".unreadable", ".unreadable.2" ... ".unreadable.9" (the last is replaced when all are
    /// taken). Nothing is read, so this works for a file that cannot be read. The new name, or ""
    /// with the reason in `why` when nothing could be moved.
    std::string moveAside(const std::string& fullPath, std::string* why = nullptr) const;
    bool removeFile(const std::string& fullPath) const;
    bool createFolder(const std::string& path) const;
    /// Forgets cached lookups (after files appear or vanish).
    void forgetLookups() { _cache.clear(); }

private:
    Files();
    static std::string joinPath(const std::string& dir, const std::string& name);
    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    mutable std::map<std::string, std::string> _cache;
};

} // namespace engine
