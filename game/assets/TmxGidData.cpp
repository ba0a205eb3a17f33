#include "assets/TmxGidData.h"

#include <cstdint>

#include <tinyxml2.h>

#include "core/Resets.h"
#include "persistence/LooseXml.h"
#include "utils/Conversions.h"

TmxGidData* TmxGidData::share() {
    static TmxGidData* instance = [] {
        auto* made = new TmxGidData();
        engine::Resets::add(engine::ResetStage::Caches, "game.tile-table", [made] { made->_table.clear(); });
        return made;
    }();
    return instance;
}

void TmxGidData::load(const std::string& file) {
    _table.clear();
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLElement* root = LooseXml::loadFile(file, doc, "tile-gid table", "no tile has properties");
    if (!root) return;
    for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // The local id is read by its leading digits (none: 0); the wide sum keeps the largest id
        // from wrapping into a small gid.
        int64_t gid = int64_t(strToInt(e->Name())) + 1;
        Entry entry;
        for (auto* a = e->FirstAttribute(); a; a = a->Next()) entry[a->Name()] = a->Value();
        _table[std::to_string(gid)] = std::move(entry);
    }
}

TmxGidData::Entry TmxGidData::getDataWithGid(int gid) { return _table[std::to_string(gid)]; }
