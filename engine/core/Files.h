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

    /// The whole file as text ("" when it cannot be read).
    std::string readText(const std::string& name) const;
    /// The whole file as bytes (empty when it cannot be read).
    std::vector<uint8_t> readBytes(const std::string& name) const;

    /// The folder for the player's files, ending in '/'; made on demand.
    /// Desktop: $XDG_DATA_HOME/tarbo/, else ~/.local/share/tarbo/.
    std::string getWritablePath() const;
    /// Overrides the writable path (tests, --save-dir); "" restores the default.
    void setWritablePath(const std::string& dir);

    /// Writes the file so that it is always either the old or the new complete content: the data
    /// goes to a temporary file in the same folder, is flushed, and is renamed over the old one.
    bool writeText(const std::string& data, const std::string& fullPath) const;
    bool writeBytes(const std::vector<uint8_t>& data, const std::string& fullPath) const;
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
