// The preferences file, fed any bytes as the file on disk. Checks beyond
// "no crash": a value written is read back by a new run; a file that could not be read is kept
// byte for byte before it is replaced; the file written is always one the store reads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/Files.h"
#include "core/Log.h"
#include "core/Preferences.h"

namespace fs = std::filesystem;
using engine::Preferences;

#define check(ok)                                                                                                      \
    do {                                                                                                               \
        if (!(ok)) {                                                                                                   \
            std::fprintf(stderr, "fuzz_preferences: check failed: %s\n", #ok);                                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Made once and never freed, so that the clean-up at exit can still read it.
const std::string& workDir() {
    static const std::string* dir = [] {
        auto* path = new std::string((fs::temp_directory_path() / "tarbo-fuzz-prefs-XXXXXX").string());
        if (!mkdtemp(path->data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workDir(), ec);
        });
        engine::Files::getInstance()->setWritablePath(*path);
        engine::setLogSink([](const std::string&) {});
        return path;
    }();
    return *dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : fs::directory_iterator(workDir())) fs::remove_all(entry.path());
    const std::string path = workDir() + "/" + Preferences::FILE_NAME;
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    Preferences::destroyInstance();
    Preferences* prefs = Preferences::getInstance();
    (void)prefs->getBoolForKey("mlksgghdfds", true);
    (void)prefs->getIntegerForKey("fdsfgfdgrwetgrq", 0);
    (void)prefs->getDoubleForKey("jkhjkh2456j", 0);
    prefs->setIntegerForKey("fdsfgfdgrwetgrq", int(size));
    prefs->setStringForKey("odd key <&\">", bytes.substr(0, 64));
    check(prefs->flush());

    // A file that was there with content but read as nothing is the one kept aside.
    if (fs::exists(path + ".unreadable")) check(readAll(path + ".unreadable") == bytes);

    Preferences::destroyInstance();
    prefs = Preferences::getInstance();
    check(prefs->getIntegerForKey("fdsfgfdgrwetgrq", -1) == int(size));
    check(!fs::exists(path + ".unreadable.2"));
    return 0;
}
