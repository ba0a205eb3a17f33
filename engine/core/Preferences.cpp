#include "core/Preferences.h"

#include <cstdio>
#include <tinyxml2.h>

#include "core/Files.h"
#include "core/Log.h"
#include "core/Resets.h"
#include "core/Value.h"

namespace engine {

namespace {
Preferences* g_instance = nullptr;
}

Preferences* Preferences::getInstance() {
    if (!g_instance) {
        g_instance = new Preferences();
        Resets::add(ResetStage::Platform, "engine.preferences", destroyInstance);
    }
    return g_instance;
}

void Preferences::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

Preferences::Preferences() { load(); }

std::string Preferences::getFilePath() const { return Files::getInstance()->getWritablePath() + "Preferences.xml"; }

// The file: <preferences><entry key="...">value</entry>...</preferences>. Keys live in an attribute,
// so any text can be a key.
void Preferences::load() {
    std::string path = getFilePath();
    if (!Files::getInstance()->exists(path)) return;
    std::string text = Files::getInstance()->readText(path);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        log("user defaults: %s is unreadable (%s); starting empty", path.c_str(), doc.ErrorStr());
        return;
    }
    for (auto* e = doc.RootElement()->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        if (!key) continue;
        const char* value = e->GetText();
        _values[key] = value ? value : "";
    }
}

bool Preferences::flush() {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    auto* root = doc.NewElement("preferences");
    doc.InsertEndChild(root);
    for (const auto& [key, value] : _values) {
        auto* e = doc.NewElement("entry");
        e->SetAttribute("key", key.c_str());
        e->SetText(value.c_str());
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    return Files::getInstance()->writeText(printer.CStr(), getFilePath());
}

bool Preferences::getBoolForKey(const char* key, bool d) const {
    auto it = _values.find(key);
    return it == _values.end() ? d : it->second == "true";
}
int Preferences::getIntegerForKey(const char* key, int d) const {
    auto it = _values.find(key);
    return it == _values.end() ? d : leadingInt(it->second);
}
float Preferences::getFloatForKey(const char* key, float d) const {
    auto it = _values.find(key);
    return it == _values.end() ? d : float(leadingNumber(it->second));
}
double Preferences::getDoubleForKey(const char* key, double d) const {
    auto it = _values.find(key);
    return it == _values.end() ? d : leadingNumber(it->second);
}
std::string Preferences::getStringForKey(const char* key, const std::string& d) const {
    auto it = _values.find(key);
    return it == _values.end() ? d : it->second;
}

void Preferences::setBoolForKey(const char* key, bool v) { _values[key] = v ? "true" : "false"; }
void Preferences::setIntegerForKey(const char* key, int v) { _values[key] = std::to_string(v); }
void Preferences::setFloatForKey(const char* key, float v) { _values[key] = Value(v).asString(); }
void Preferences::setDoubleForKey(const char* key, double v) { _values[key] = Value(v).asString(); }
void Preferences::setStringForKey(const char* key, const std::string& v) { _values[key] = v; }
void Preferences::deleteValueForKey(const char* key) { _values.erase(key); }

} // namespace engine
