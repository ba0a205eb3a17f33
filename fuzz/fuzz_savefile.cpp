// The save-file reader and the store on top of it, fed any bytes as the file on disk.
// Checks beyond "no crash": a document the reader accepts prints and reads back to the same text; a
// write always leaves a readable file that holds the written value; an unreadable file is kept
// byte for byte before it is replaced.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <tinyxml2.h>

#include "core/Files.h"
#include "core/Log.h"
#include "persistence/LooseXml.h"
#include "persistence/SaveXml.h"
#include "persistence/UserData.h"
#include "support/FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string savePath = fuzz::workDir("tarbo-fuzz-save") + "/com_me_may.xml";

    tinyxml2::XMLDocument doc;
    bool readable = LooseXml::parse(bytes, doc);
    if (readable) {
        const std::string once = LooseXml::print(doc);
        tinyxml2::XMLDocument again;
        check(LooseXml::parse(once, again));
        // A carriage return made by "&#13;" is printed as it is and read back as a line end; apart
        // from that the printed form is a fixed point.
        if (once.find('\r') == std::string::npos) check(LooseXml::print(again) == once);
    }
    readable = readable && doc.RootElement();

    for (const auto& entry : fs::directory_iterator(fuzz::workDir("tarbo-fuzz-save"))) fs::remove_all(entry.path());
    {
        std::ofstream out(savePath, std::ios::binary);
        out << bytes;
    }
    SaveXml::destroyInstance();
    UserData* user = UserData::share();
    user->Load();
    (void)user->getTotalScore();
    (void)user->getTotalStar();
    (void)user->getSKinBought();
    (void)user->isBoughtSkin("pack_1");

    SaveXml* store = SaveXml::getInstance();
    check(store != nullptr);
    (void)store->getIntegerForKey("dfsdsss654dffsdf", 0);
    (void)store->getDoubleForKey("dfsdsss654dffsdf", 0);
    store->setStringForKey("3fdsfdsnumberreplaydsadasd", "1");

    tinyxml2::XMLDocument after;
    check(LooseXml::parse(fuzz::readAll(savePath), after) && after.RootElement());
    check(store->getStringForKey("3fdsfdsnumberreplaydsadasd", "") == "1");
    if (!readable && !bytes.empty()) check(fuzz::readAll(savePath + ".unreadable") == bytes);

    user->setCoin(int(size));
    user->save();
    check(store->getIntegerForKey("dfsdsss654dffsdf", -1) == int(size));
    return 0;
}
