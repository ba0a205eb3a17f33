#include "assets/DataSkin.h"

#include <tinyxml2.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "persistence/LooseXml.h"
#include "utils/Conversions.h"

namespace myData {

DataSkin* DataSkin::share() {
    static DataSkin* instance = new DataSkin();
    return instance;
}

void DataSkin::load(const std::string& file) {
    clear();
    auto* files = engine::FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        engine::log("skin table: %s not found; there are no skins", file.c_str());
        return;
    }
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string error;
    if (!LooseXml::parse(files->getStringFromFile(path), doc, &error)) {
        engine::log("skin table: %s: %s; there are no skins", path.c_str(), error.c_str());
        return;
    }
    if (!doc.RootElement()) {
        engine::log("skin table: %s has no root element; there are no skins", path.c_str());
        return;
    }
    for (auto* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        Attributes attributes;
        for (auto* a = e->FirstAttribute(); a; a = a->Next()) attributes[a->Name()] = a->Value();
        (*this)[e->Name()] = std::move(attributes);
    }
}

DataSkin::Attributes DataSkin::getDataByPackId(const std::string& id) { return (*this)[id]; }

std::string DataSkin::getPackIdDefault() const {
    for (const auto& [id, attributes] : *this) {
        auto price = attributes.find("price");
        if (strTo<int>(price == attributes.end() ? std::string() : price->second) == 0) return id;
    }
    return "";
}

DataSkin::Attributes DataSkin::getDataDefault() const {
    std::string id = getPackIdDefault();
    if (id.empty()) return {};
    return at(id);
}

} // namespace myData
