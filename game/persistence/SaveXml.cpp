#include "persistence/SaveXml.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/Files.h"
#include "core/Log.h"
#include "core/Resets.h"
#include "core/Value.h"
#include "persistence/LooseXml.h"

namespace {

SaveXml* _saveXml = nullptr;
std::string _xmlfilePath;
bool _isFilePathInitialized = false;
// The last unreadable state that was logged, so that a damaged file is reported once, not on every
// read of every key.
std::string _reportedUnreadable;

constexpr const char* kFileName = "com_me_may.xml";
constexpr const char* kRootName = "me_may";
// A save file holds a few hundred short entries; anything near this size is not one.
constexpr size_t kMaxBytes = engine::Files::MAX_FILE_BYTES;
// Whether the last write reached the disk.
bool _lastWriteSucceeded = true;

engine::Files* files() { return engine::Files::getInstance(); }

void newDocument(tinyxml2::XMLDocument& doc) {
    doc.Clear();
    doc.InsertEndChild(doc.NewDeclaration());
    doc.InsertEndChild(doc.NewElement(kRootName));
}

// Reads and parses the save file into `doc`; the root element, or null. `content` receives the file's
// bytes; `unreadable` is set when a file stands there that cannot be read as one (a folder, a device,
// no permission, too large) and `reason` says why it, or a file with content, has no usable root.
tinyxml2::XMLElement* readFile(tinyxml2::XMLDocument& doc, std::string& content, std::string& reason,
                               bool& unreadable) {
    SaveXml::getInstance();
    unreadable = false;
    engine::Files::ReadStatus status = engine::Files::readRegular(_xmlfilePath, content, kMaxBytes, &reason);
    if (status != engine::Files::ReadStatus::OK) {
        content.clear();
        unreadable = status != engine::Files::ReadStatus::MISSING;
        if (!unreadable) return nullptr;
    } else if (content.empty()) {
        return nullptr;
    }
    tinyxml2::XMLElement* root = nullptr;
    if (unreadable || !LooseXml::parse(content, doc, &reason)) {
        root = nullptr;
    } else if (!(root = doc.RootElement())) {
        reason = "no root element";
    }
    if (!root) {
        std::string state = reason + "|" + std::to_string(content.size());
        if (state != _reportedUnreadable) {
            _reportedUnreadable = state;
            engine::log("save file: %s is unreadable (%s); using the defaults, and the file is kept aside before "
                        "anything is written",
                        _xmlfilePath.c_str(), reason.c_str());
        }
    }
    return root;
}

// Moves an unreadable save file out of the way before a new one is written, under the first free
// name of "com_me_may.xml.unreadable", ".unreadable.2" ... (the last one is reused when all are
// taken). Nothing is written when it cannot be moved.
bool keepUnreadableFile(const std::string& reason) {
    std::string why;
    std::string kept = files()->moveAside(_xmlfilePath, &why);
    if (kept.empty()) {
        engine::log("save file: %s is unreadable (%s) and could not be kept aside (%s); leaving it as it is",
                    _xmlfilePath.c_str(), reason.c_str(), why.c_str());
        return false;
    }
    engine::log("save file: %s is unreadable (%s); kept it as %s and started a new file", _xmlfilePath.c_str(),
                reason.c_str(), kept.c_str());
    return true;
}

bool saveDocument(const tinyxml2::XMLDocument& doc) {
    _lastWriteSucceeded = files()->writeText(LooseXml::print(doc), _xmlfilePath);
    return _lastWriteSucceeded;
}

tinyxml2::XMLElement* findEntry(tinyxml2::XMLElement* root, const char* key) {
    if (!root) return nullptr;
    for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), key) == 0) return e;
    }
    return nullptr;
}

// The entry's text; nothing when the entry is missing or holds no text.
std::optional<std::string> entryText(const char* key) {
    tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* entry = getXMLNodeForKey(key, &root, &doc);
    const char* found = entry ? entry->GetText() : nullptr;
    std::optional<std::string> text;
    if (found) text = found;
    delete doc;
    return text;
}

std::string format(const char* fmt, double v) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

} // namespace

tinyxml2::XMLElement* getXMLNodeForKey(const char* key, tinyxml2::XMLElement** root, tinyxml2::XMLDocument** document) {
    *root = nullptr;
    *document = nullptr;
    if (!key) return nullptr;
    *document = new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string content, reason;
    bool unreadable = false;
    *root = readFile(**document, content, reason, unreadable);
    return findEntry(*root, key);
}

SaveXml* SaveXml::getInstance() {
    if (!_saveXml) {
        initXMLFilePath();
        if (!isXMLFileExist() && !createXMLFile()) return nullptr;
        _saveXml = new SaveXml();
        engine::Resets::add(engine::ResetStage::Game, "game.save-file", destroyInstance);
    }
    return _saveXml;
}

void SaveXml::destroyInstance() {
    delete _saveXml;
    _saveXml = nullptr;
    _isFilePathInitialized = false;
    _xmlfilePath.clear();
    _reportedUnreadable.clear();
}

void SaveXml::setDelegate(SaveXml* delegate) {
    if (_saveXml != delegate) delete _saveXml;
    _saveXml = delegate;
}

void SaveXml::initXMLFilePath() {
    if (_isFilePathInitialized) return;
    std::string path = files()->getWritablePath() + kFileName;
    // A relative writable path would be looked up through the search paths; the save file is not a
    // resource.
    if (!engine::Files::isAbsolutePath(path)) path = std::filesystem::absolute(path).string();
    _xmlfilePath = path;
    _isFilePathInitialized = true;
}

bool SaveXml::isXMLFileExist() { return files()->exists(_xmlfilePath); }

bool SaveXml::createXMLFile() {
    tinyxml2::XMLDocument doc;
    newDocument(doc);
    return saveDocument(doc);
}

std::string SaveXml::getXMLFilePath() const { return _xmlfilePath; }

SaveXml::~SaveXml() = default;

bool SaveXml::getBoolForKey(const char* key, bool defaultValue) {
    auto text = entryText(key);
    return text ? *text == "true" : defaultValue;
}

int SaveXml::getIntegerForKey(const char* key, int defaultValue) {
    auto text = entryText(key);
    return text ? engine::leadingInt(*text) : defaultValue;
}

float SaveXml::getFloatForKey(const char* key, float defaultValue) {
    return float(getDoubleForKey(key, double(defaultValue)));
}

double SaveXml::getDoubleForKey(const char* key, double defaultValue) {
    auto text = entryText(key);
    return text ? engine::leadingNumber(*text) : defaultValue;
}

std::string SaveXml::getStringForKey(const char* key, const std::string& defaultValue) {
    return entryText(key).value_or(defaultValue);
}

void SaveXml::setBoolForKey(const char* key, bool value) { writeValue(key, value ? "true" : "false"); }

void SaveXml::setIntegerForKey(const char* key, int value) { writeValue(key, std::to_string(value)); }

void SaveXml::setFloatForKey(const char* key, float value) { setDoubleForKey(key, double(value)); }

void SaveXml::setDoubleForKey(const char* key, double value) { writeValue(key, format("%f", value)); }

void SaveXml::setStringForKey(const char* key, const std::string& value) { writeValue(key, value); }

void SaveXml::flush() {}

void SaveXml::deleteValueForKey(const char* key) {
    _lastWriteSucceeded = true; // nothing to write unless the key is found
    tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* entry = getXMLNodeForKey(key, &root, &doc);
    if (entry) {
        root->DeleteChild(entry);
        saveDocument(*doc);
    }
    delete doc;
    if (entry) flush();
}

bool SaveXml::lastWriteSucceeded() const { return _lastWriteSucceeded; }

void SaveXml::writeValue(const char* key, const std::string& text) {
    _lastWriteSucceeded = false;
    if (!key) return;
    // A key that is not a name would be written as markup that no reader can take back, and the whole
    // file would be lost with it.
    if (!LooseXml::isName(key)) {
        engine::log("save file: the key \"%s\" cannot be an element name; nothing written", key);
        return;
    }
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string content, reason;
    bool unreadable = false;
    tinyxml2::XMLElement* root = readFile(doc, content, reason, unreadable);
    if (!root) {
        if ((unreadable || !content.empty()) && !keepUnreadableFile(reason)) return;
        newDocument(doc);
        root = doc.RootElement();
    }
    tinyxml2::XMLElement* entry = findEntry(root, key);
    if (!entry) {
        entry = doc.NewElement(key);
        root->InsertEndChild(entry);
    }
    // The value replaces the entry's text in place. Anything else in the entry (hand-added elements, a
    // CDATA section that the value could close early) gives way to one plain text.
    tinyxml2::XMLNode* first = entry->FirstChild();
    tinyxml2::XMLText* firstText = first ? first->ToText() : nullptr;
    if (firstText && !firstText->CData()) {
        firstText->SetValue(text.c_str());
    } else {
        entry->DeleteChildren();
        entry->InsertEndChild(doc.NewText(text.c_str()));
    }
    saveDocument(doc);
}

std::map<std::string, std::string> SaveXml::LoadAll() {
    std::map<std::string, std::string> all;
    getInstance();
    if (!isXMLFileExist()) return all;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string content, reason;
    bool unreadable = false;
    tinyxml2::XMLElement* root = readFile(doc, content, reason, unreadable);
    if (!root) return all;
    for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* text = e->GetText();
        all[e->Name()] = text ? text : "";
    }
    return all;
}
