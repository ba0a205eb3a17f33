/*
 * Keeps settings as text in a map that is filled from an XML file at construction. Setters change
 * only the map, and flush writes the whole of it back; getters convert the text on each read. If
 * the file could not be read, load sets _keepAside, and flush must then move that file away before
 * it may write a new one.
 */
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
    // With the pointer cleared, the next getInstance builds a new object and loads the file again.
    // Pointers obtained earlier are no longer valid.
    g_instance = nullptr;
}

Preferences::Preferences() { load(); }

const char* const Preferences::FILE_NAME = "UserDefault.xml";

// Plain concatenation works because getWritablePath ends in '/'. The path is worked out on each
// call, so it follows a changed writable path.
std::string Preferences::getFilePath() const { return Files::getInstance()->getWritablePath() + FILE_NAME; }

// The file: <userDefault><entry key="...">value</entry>...</userDefault>. Keys live in an attribute,
// so any text can be a key.
void Preferences::load() {
    std::string path = getFilePath();
    std::string text, why;
    Files::ReadStatus status = Files::readRegular(path, text, Files::MAX_FILE_BYTES, &why);
    // A missing file is a first run; an empty one holds nothing to keep.
    if (status == Files::ReadStatus::MISSING || (status == Files::ReadStatus::OK && text.empty())) return;
    tinyxml2::XMLDocument doc;
    // Parsing is tried only after a good read; for other statuses `why` already holds the read's
    // reason. Text with only a declaration can parse without error yet have no root, which needs
    // its own message.
    if (status == Files::ReadStatus::OK &&
        (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()))
        why = doc.Error() ? doc.ErrorStr() : "no root element";
    if (!why.empty()) {
        _keepAside = true;
        log("user defaults: %s cannot be read (%s); the defaults are used, and the file is kept aside before "
            "the next write",
            path.c_str(), why.c_str());
        return;
    }
    for (auto* e = doc.RootElement()->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        // An entry without a key is skipped; when a key occurs twice, the later entry wins.
        if (!key) continue;
        const char* value = e->GetText();
        // GetText returns null for an element with no text, which is how an empty string is
        // stored.
        _values[key] = value ? value : "";
    }
}

bool Preferences::flush() {
    std::string path = getFilePath();
    // This must come before the write, because writeText renames its new file over whatever is at
    // `path`.
    if (_keepAside) {
        std::string why;
        std::string kept = Files::getInstance()->moveAside(path, &why);
        if (kept.empty()) {
            // Later calls try the move again but do not repeat the message.
            if (!_reportedStuck)
                log("user defaults: %s cannot be read and cannot be kept aside (%s); it is not overwritten, so "
                    "the settings of this run are not stored",
                    path.c_str(), why.c_str());
            _reportedStuck = true;
            return false;
        }
        log("user defaults: the unreadable %s is kept as %s", path.c_str(), kept.c_str());
        // From here on flushes write directly, as the file at `path` will be our own.
        _keepAside = false;
    }
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    auto* root = doc.NewElement("userDefault");
    doc.InsertEndChild(root);
    for (const auto& [key, value] : _values) {
        // The document owns the nodes it creates and frees them with itself.
        auto* e = doc.NewElement("entry");
        e->SetAttribute("key", key.c_str());
        e->SetText(value.c_str());
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    return Files::getInstance()->writeText(printer.CStr(), path);
}

bool Preferences::getBoolForKey(const char* key, bool d) const {
    auto it = _values.find(key);
    // Only the exact text "true" is true: a stored "1" gives false, not the default.
    return it == _values.end() ? d : it->second == "true";
}
int Preferences::getIntegerForKey(const char* key, int d) const {
    auto it = _values.find(key);
    // The default covers only an absent key; stored text that is not a number still goes to
    // leadingInt.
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
// Stored as the text Value produces, which getFloatForKey turns back with leadingNumber.
void Preferences::setFloatForKey(const char* key, float v) { _values[key] = Value(v).asString(); }
void Preferences::setDoubleForKey(const char* key, double v) { _values[key] = Value(v).asString(); }
void Preferences::setStringForKey(const char* key, const std::string& v) { _values[key] = v; }
void Preferences::deleteValueForKey(const char* key) { _values.erase(key); }

} // namespace engine
