/*
 * Turns a skin XML file into the in-memory pack table and answers look-ups by id or by a zero
 * price. Queries see only what the last load left, so load has to run first.
 */
#include "assets/DataSkin.h"

#include <tinyxml2.h>

#include "core/Resets.h"
#include "persistence/LooseXml.h"
#include "utils/Conversions.h"

namespace myData {

DataSkin* DataSkin::share() {
    static DataSkin* instance = [] {
        auto* made = new DataSkin();
        engine::Resets::add(engine::ResetStage::Caches, "game.skin-table", [made] { made->clear(); });
        return made;
    }();
    return instance;
}

void DataSkin::load(const std::string& file) {
    // Cleared before reading, so a failed load cannot leave the previous packs behind.
    clear();
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLElement* root = LooseXml::loadFile(file, doc, "skin table", "there are no skins");
    if (!root) return;
    for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        Attributes attributes;
        for (auto* a = e->FirstAttribute(); a; a = a->Next()) attributes[a->Name()] = a->Value();
        (*this)[e->Name()] = std::move(attributes);
    }
}

DataSkin::Attributes DataSkin::getDataByPackId(const std::string& id) { return (*this)[id]; }

std::string DataSkin::getPackIdDefault() const {
    // The walk follows key order: if "pack_10" and "pack_2" both cost 0, "pack_10" is returned.
    for (const auto& [id, attributes] : *this) {
        auto price = attributes.find("price");
        if (strTo<int>(price == attributes.end() ? std::string() : price->second) == 0) return id;
    }
    return "";
}

DataSkin::Attributes DataSkin::getDataDefault() const {
    std::string id = getPackIdDefault();
    if (id.empty()) return {};
    // at() throws on a missing key; this id was just read from the table, so it is present.
    return at(id);
}

} // namespace myData
