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
#include "support/FuzzSupport.h"

namespace fs = std::filesystem;
using engine::Preferences;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : fs::directory_iterator(fuzz::workDir("tarbo-fuzz-prefs"))) fs::remove_all(entry.path());
    const std::string path = fuzz::workDir("tarbo-fuzz-prefs") + "/" + Preferences::FILE_NAME;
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
    if (fs::exists(path + ".unreadable")) check(fuzz::readAll(path + ".unreadable") == bytes);

    Preferences::destroyInstance();
    prefs = Preferences::getInstance();
    check(prefs->getIntegerForKey("fdsfgfdgrwetgrq", -1) == int(size));
    check(!fs::exists(path + ".unreadable.2"));
    return 0;
}
