#include "core/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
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
    Resets::add(ResetStage::Platform, "engine.files", [this] { forgetLookups(); });
}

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
    auto cached = _cache.find(name);
    if (cached != _cache.end()) return cached->second;
    std::string found;
    std::error_code ec;
    for (const auto& sp : _searchPaths) {
        std::string base = isAbsolutePath(sp) ? sp : joinPath(_resourceRoot, sp);
        std::string candidate = joinPath(base, name);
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

namespace {

// What stands at a path that is not a regular file, for log lines.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a link";
    return "a special file";
}

std::string errorText(int error) { return std::strerror(error); }

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The checked read behind both readRegular overloads.
template <class Buffer>
Files::ReadStatus readInto(const std::string& path, Buffer& out, size_t maxBytes, std::string* why) {
    using ReadStatus = Files::ReadStatus;
    out.clear();
    auto fail = [&](ReadStatus status, const std::string& reason) {
        if (why) *why = reason;
        out.clear();
        return status;
    };
    // Looked at before it is opened: opening a device or a FIFO can block or have effects of its own.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return fail(ReadStatus::MISSING, "no such file");
        return fail(ReadStatus::FAILED, errorText(errno));
    }
    if (!S_ISREG(st.st_mode))
        return fail(ReadStatus::NOT_A_FILE, std::string(kindOf(st.st_mode)) + ", not a regular file");
    // Non-blocking, and checked again once open, in case something else was put there meanwhile.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno == ENOENT) return fail(ReadStatus::MISSING, "no such file");
        return fail(ReadStatus::FAILED, errorText(errno));
    }
    if (::fstat(file.fd, &st) != 0) return fail(ReadStatus::FAILED, errorText(errno));
    if (!S_ISREG(st.st_mode))
        return fail(ReadStatus::NOT_A_FILE, std::string(kindOf(st.st_mode)) + ", not a regular file");
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes) return fail(ReadStatus::TOO_LARGE, tooLarge);
    out.resize(size_t(st.st_size));
    size_t have = 0;
    for (;;) {
        // A file that grows while it is read is still held to the limit.
        if (have == out.size()) {
            if (have > maxBytes) return fail(ReadStatus::TOO_LARGE, tooLarge);
            out.resize(std::min(maxBytes + 1, std::max<size_t>(have * 2, 4096)));
        }
        ssize_t n = ::read(file.fd, reinterpret_cast<char*>(out.data()) + have, out.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(ReadStatus::FAILED, errorText(errno));
        if (n == 0) break;
        have += size_t(n);
    }
    if (have > maxBytes) return fail(ReadStatus::TOO_LARGE, tooLarge);
    out.resize(have);
    return ReadStatus::OK;
}

} // namespace

Files::ReadStatus Files::readRegular(const std::string& path, std::string& out, size_t maxBytes, std::string* why) {
    return readInto(path, out, maxBytes, why);
}

Files::ReadStatus Files::readRegular(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes,
                                     std::string* why) {
    return readInto(path, out, maxBytes, why);
}

namespace {

template <class Buffer>
Buffer readLogged(const Files& files, const std::string& name) {
    Buffer content;
    std::string path = files.fullPath(name), why;
    if (path.empty()) return content;
    Files::ReadStatus status = Files::readRegular(path, content, Files::MAX_FILE_BYTES, &why);
    if (status != Files::ReadStatus::OK && status != Files::ReadStatus::MISSING)
        log("files: %s: not read (%s); taken as empty", path.c_str(), why.c_str());
    return content;
}

} // namespace

std::vector<uint8_t> Files::readBytes(const std::string& name) const {
    return readLogged<std::vector<uint8_t>>(*this, name);
}

std::string Files::readText(const std::string& name) const { return readLogged<std::string>(*this, name); }

std::string Files::getWritablePath() const {
    std::string dir = _writablePath;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            dir = joinPath(xdg, "tarbo");
        else if (home && *home)
            dir = joinPath(joinPath(home, ".local/share"), "tarbo");
        else
            dir = "./tarbo-data";
    }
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
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temp = fullPath + ".tmp";
    auto refuse = [&](const std::string& why) {
        log("files: cannot write %s: %s", fullPath.c_str(), why.c_str());
        return false;
    };
    // Made exclusively and never through a link: whatever was planted under the temporary name is
    // not written into. A regular file left there by an interrupted write is ours to replace.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    Descriptor file{::open(temp.c_str(), flags, 0644)};
    if (file.fd < 0 && errno == EEXIST) {
        struct stat st;
        bool found = ::lstat(temp.c_str(), &st) == 0;
        if (found && S_ISLNK(st.st_mode)) return refuse(temp + " is a link; not written through it");
        if (found && !S_ISREG(st.st_mode)) return refuse(temp + " is in the way (" + kindOf(st.st_mode) + ")");
        if (::unlink(temp.c_str()) == 0) file.fd = ::open(temp.c_str(), flags, 0644);
    }
    if (file.fd < 0) return refuse("cannot create " + temp + " (" + errorText(errno) + ")");
    bool ok = writeAll(file.fd, data.data(), data.size()) && ::fsync(file.fd) == 0;
    int error = errno;
    ok = ::close(file.fd) == 0 && ok;
    file.fd = -1;
    if (!ok) {
        ::unlink(temp.c_str());
        return refuse("writing " + temp + " failed (" + errorText(error) + ")");
    }
    // rename() replaces the name itself: a link standing at the final name is replaced, not followed.
    if (std::rename(temp.c_str(), fullPath.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        return refuse("rename from " + temp + " failed (" + errorText(error) + ")");
    }
    // The new name lives in the folder: flushed too, or a power loss could bring the old file back.
    std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0 || (::fsync(dir.fd) != 0 && errno != EINVAL && errno != ENOTSUP))
        return refuse("flushing the folder " + folder + " failed (" + errorText(errno) + ")");
    return true;
}

bool Files::appendText(const std::string& data, const std::string& fullPath, std::string* why) const {
    auto refuse = [&](const std::string& reason) {
        if (why)
            *why = reason;
        else
            log("files: cannot append to %s: %s", fullPath.c_str(), reason.c_str());
        return false;
    };
    Descriptor file{
        ::open(fullPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644)};
    if (file.fd < 0) return refuse(errno == ELOOP ? "it is a link; not written through it" : errorText(errno));
    struct stat st;
    if (::fstat(file.fd, &st) != 0) return refuse(errorText(errno));
    if (!S_ISREG(st.st_mode)) return refuse(std::string("it is ") + kindOf(st.st_mode) + ", not a regular file");
    if (!writeAll(file.fd, data.data(), data.size())) return refuse(errorText(errno));
    return true;
}

std::string Files::moveAside(const std::string& fullPath, std::string* why) const {
    constexpr int kMaxCopies = 9;
    std::string aside;
    for (int i = 1; i <= kMaxCopies; ++i) {
        aside = fullPath + ".unreadable";
        if (i > 1) aside.append(".").append(std::to_string(i));
        struct stat st;
        if (::lstat(aside.c_str(), &st) != 0 && errno == ENOENT) break;
    }
    if (std::rename(fullPath.c_str(), aside.c_str()) != 0) {
        if (why) *why = "cannot rename it to " + aside + " (" + errorText(errno) + ")";
        return "";
    }
    return aside;
}

bool Files::removeFile(const std::string& fullPath) const {
    std::error_code ec;
    return fs::remove(fullPath, ec);
}

bool Files::createFolder(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

} // namespace engine
