#pragma once
// What the fuzz targets share: a check that names the target and the broken promise before the
// abort (so that a crash report says which one), a file read whole, and a scratch folder.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/Files.h"
#include "core/Log.h"

namespace fuzz {

/// Prints "<target>: check failed: <what>" (the target named after its source file) and aborts.
[[noreturn]] inline void failedCheck(const char* file, const char* what) {
    std::string target = std::filesystem::path(file).stem().string();
    std::fprintf(stderr, "%s: check failed: %s\n", target.c_str(), what);
    std::abort();
}

/// The whole content of a file ("" when it cannot be read).
inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// A scratch folder made on first use under the system's temporary folder (its name starts with
/// `prefix`), set as the engine's writable path, with the engine's log silenced; removed at exit.
/// Made once and never freed, so that the clean-up at exit can still read it.
inline const std::string& workDir(const char* prefix) {
    static const std::string* dir = [prefix] {
        auto* path =
            new std::string((std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string());
        if (!mkdtemp(path->data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*dir, ec);
        });
        engine::Files::getInstance()->setWritablePath(*path);
        engine::setLogSink([](const std::string&) {});
        return path;
    }();
    return *dir;
}

} // namespace fuzz

#define check(ok)                                                                                                      \
    do {                                                                                                               \
        if (!(ok)) ::fuzz::failedCheck(__FILE__, #ok);                                                                 \
    } while (0)
