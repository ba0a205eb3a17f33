/*
 * Keeps settings as text in a map that is filled from an XML file when the instance is made.
 * Getters convert the text on each call, and setters change only the map. Nothing reaches the disk
 * until flush(), which rebuilds the whole document from the map.
 */
#include "engine/core/UserDefault.h"

#include <cstdio>
#include <tinyxml2.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"

namespace engine {

namespace {
UserDefault* g_instance = nullptr;
}

UserDefault* UserDefault::getInstance() {
    if (!g_instance) g_instance = new UserDefault();
    return g_instance;
}

void UserDefault::destroyInstance() {
    // The next getInstance() reads the file again, so only values that flush() wrote come back.
    delete g_instance;
    g_instance = nullptr;
}

UserDefault::UserDefault() { load(); }

std::string UserDefault::getFilePath() const { return FileUtils::getInstance()->getWritablePath() + "UserDefault.xml"; }

// The file: <userDefault><entry key="...">value</entry>...</userDefault>. Keys live in an attribute,
// so any text can be a key.
void UserDefault::load() {
    std::string path = getFilePath();
    // No file is the normal first start: the map stays empty, nothing is logged and getters return
    // their defaults.
    if (!FileUtils::getInstance()->isFileExist(path)) return;
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        log("user defaults: %s is unreadable (%s); starting empty", path.c_str(), doc.ErrorStr());
        return;
    }
    // The root's name is not checked. If a key appears twice, the later entry wins.
    for (auto* e = doc.RootElement()->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        if (!key) continue;
        // GetText() gives nullptr for an empty element. Storing "" keeps the key present, so a
        // saved empty string is not replaced by the caller's default.
        const char* value = e->GetText();
        _values[key] = value ? value : "";
    }
}

bool UserDefault::flush() {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    auto* root = doc.NewElement("userDefault");
    doc.InsertEndChild(root);
    // Written in the map's order; the document owns the elements and frees them with itself.
    for (const auto& [key, value] : _values) {
        auto* e = doc.NewElement("entry");
        e->SetAttribute("key", key.c_str());
        e->SetText(value.c_str());
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    return FileUtils::getInstance()->writeStringToFile(printer.CStr(), getFilePath());
}

bool UserDefault::getBoolForKey(const char* key, bool d) const {
    auto it = _values.find(key);
    // The default covers only a missing key: a stored "1" reads as false even when the default is
    // true.
    return it == _values.end() ? d : it->second == "true";
}
int UserDefault::getIntegerForKey(const char* key, int d) const {
    auto it = _values.find(key);
    return it == _values.end() ? d : leadingInt(it->second);
}
float UserDefault::getFloatForKey(const char* key, float d) const {
    auto it = _values.find(key);
    return it == _values.end() ? d : float(leadingNumber(it->second));
}
double UserDefault::getDoubleForKey(const char* key, double d) const {
    auto it = _values.find(key);
    return it == _values.end() ? d : leadingNumber(it->second);
}
std::string UserDefault::getStringForKey(const char* key, const std::string& d) const {
    auto it = _values.find(key);
    return it == _values.end() ? d : it->second;
}

// These exact words matter, since getBoolForKey() compares with "true".
void UserDefault::setBoolForKey(const char* key, bool v) { _values[key] = v ? "true" : "false"; }
void UserDefault::setIntegerForKey(const char* key, int v) { _values[key] = std::to_string(v); }
void UserDefault::setFloatForKey(const char* key, float v) { _values[key] = Value(v).asString(); }
void UserDefault::setDoubleForKey(const char* key, double v) { _values[key] = Value(v).asString(); }
void UserDefault::setStringForKey(const char* key, const std::string& v) { _values[key] = v; }
// Erasing a missing key does nothing; afterwards getters return their defaults again.
void UserDefault::deleteValueForKey(const char* key) { _values.erase(key); }

} // namespace engine
