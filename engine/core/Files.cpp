/*
 * Finds files by name, reads them whole, and writes them through a temporary file. Reads resolve a
 * name with fullPath, which keeps successful lookups in _cache; writes and removals use the path
 * exactly as given. The setters that change where names resolve also empty the cache, as does the
 * hook registered with Resets. The filesystem calls take error codes, so a failure comes back as
 * an empty result or false.
 */
#include "core/Files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/Log.h"
#include "core/Resets.h"

namespace fs = std::filesystem;

namespace engine {

Files* Files::getInstance() {
    static Files instance;
    return &instance;
}

Files::Files() : _resourceRoot(TARBO_DATA_DIR) {
    // The hook keeps `this`, which stays valid until exit because getInstance holds the object in
    // a static.
    Resets::add(ResetStage::Platform, "engine.files", [this] { forgetLookups(); });
}

// "img" and "img/" with "a.png" both give "img/a.png"; an empty dir leaves the name alone.
std::string Files::joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

void Files::setResourceRoot(const std::string& dir) {
    _resourceRoot = dir;
    _cache.clear();
}

void Files::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths = paths;
    _cache.clear();
}

void Files::addSearchPath(const std::string& path, bool front) {
    if (front)
        _searchPaths.insert(_searchPaths.begin(), path);
    else
        _searchPaths.push_back(path);
    _cache.clear();
}

std::string Files::fullPath(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolutePath(name)) {
        std::error_code ec;
        return fs::exists(name, ec) ? name : "";
    }
    // Only hits are stored, so a name that was not found is searched for again next time. A hit is
    // returned without looking at the disk until the cache is cleared.
    auto cached = _cache.find(name);
    if (cached != _cache.end()) return cached->second;
    std::string found;
    std::error_code ec;
    for (const auto& sp : _searchPaths) {
        // With root "/data", search path "img" and name "a.png", the candidate is
        // "/data/img/a.png".
        std::string base = isAbsolutePath(sp) ? sp : joinPath(_resourceRoot, sp);
        std::string candidate = joinPath(base, name);
        // A folder with the same name does not count, so the search goes on to later paths. An
        // error in `ec` is treated as no match.
        if (fs::is_regular_file(candidate, ec)) {
            found = candidate;
            break;
        }
    }
    if (found.empty()) {
        std::string candidate = joinPath(_resourceRoot, name);
        if (fs::is_regular_file(candidate, ec)) found = candidate;
    }
    if (!found.empty()) _cache[name] = found;
    return found;
}

bool Files::exists(const std::string& name) const { return !fullPath(name).empty(); }

bool Files::isFolder(const std::string& path) const {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::vector<uint8_t> Files::readBytes(const std::string& name) const {
    std::string path = fullPath(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Files::readText(const std::string& name) const {
    std::string path = fullPath(name);
    if (path.empty()) return "";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Files::getWritablePath() const {
    std::string dir = _writablePath;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A variable set to an empty string counts as unset; otherwise the folder would become a
        // relative one.
        if (xdg && *xdg)
            dir = joinPath(xdg, "tarbo");
        else if (home && *home)
            dir = joinPath(joinPath(home, ".local/share"), "tarbo");
        else
            dir = "./tarbo-data";
    }
    // Each branch above leaves `dir` non-empty, so back() is valid. Callers append a file name
    // directly and need the slash.
    if (dir.back() != '/') dir += '/';
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

void Files::setWritablePath(const std::string& dir) { _writablePath = dir; }

bool Files::writeBytes(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    return writeText(std::string(data.begin(), data.end()), fullPath);
}

bool Files::writeText(const std::string& data, const std::string& fullPath) const {
    fs::path target(fullPath);
    std::error_code ec;
    // The error is not examined here: if the folder could not be made, fopen below fails and that
    // is logged.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string temp = fullPath + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        log("files: cannot write %s: cannot create %s", fullPath.c_str(), temp.c_str());
        return false;
    }
    // `ok` stands last in the following lines so that each call runs even after an earlier
    // failure, and the handle is closed in every case. fflush must precede fsync, which only sees
    // data that has left the stdio buffer.
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        log("files: cannot write %s: writing %s failed", fullPath.c_str(), temp.c_str());
        std::remove(temp.c_str());
        return false;
    }
    // The temporary file is in the target's own folder, so the rename does not have to cross
    // folders.
    if (std::rename(temp.c_str(), fullPath.c_str()) != 0) {
        log("files: cannot write %s: rename from %s failed", fullPath.c_str(), temp.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool Files::removeFile(const std::string& fullPath) const {
    std::error_code ec;
    // Also false when there was nothing to remove.
    return fs::remove(fullPath, ec);
}

bool Files::createFolder(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // checking afterwards.
    return fs::is_directory(path, ec);
}

} // namespace engine
