#include "assets/TmxGidData.h"

#include <cstdint>

#include <tinyxml2.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "persistence/LooseXml.h"
#include "utils/Conversions.h"

TmxGidData* TmxGidData::share() {
    static TmxGidData* instance = new TmxGidData();
    return instance;
}

void TmxGidData::load(const std::string& file) {
    _table.clear();
    auto* files = engine::FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        engine::log("tile-gid table: %s not found; no tile has properties", file.c_str());
        return;
    }
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string error;
    if (!LooseXml::parse(files->getStringFromFile(path), doc, &error)) {
        engine::log("tile-gid table: %s: %s; no tile has properties", path.c_str(), error.c_str());
        return;
    }
    if (!doc.RootElement()) {
        engine::log("tile-gid table: %s has no root element; no tile has properties", path.c_str());
        return;
    }
    for (auto* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // The local id is read by its leading digits (none: 0); the wide sum keeps the largest id
        // from wrapping into a small gid.
        int64_t gid = int64_t(strToInt(e->Name())) + 1;
        Entry entry;
        for (auto* a = e->FirstAttribute(); a; a = a->Next()) entry[a->Name()] = a->Value();
        _table[std::to_string(gid)] = std::move(entry);
    }
}

TmxGidData::Entry TmxGidData::getDataWithGid(int gid) { return _table[std::to_string(gid)]; }
