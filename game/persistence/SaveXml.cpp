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
constexpr int kMaxCopies = 9;

engine::Files* files() { return engine::Files::getInstance(); }

void newDocument(tinyxml2::XMLDocument& doc) {
    doc.Clear();
    doc.InsertEndChild(doc.NewDeclaration());
    doc.InsertEndChild(doc.NewElement(kRootName));
}

// Reads and parses the save file into `doc`; the root element, or null. `content` receives the file's
// bytes and `reason` why a file with content has no usable root.
tinyxml2::XMLElement* readFile(tinyxml2::XMLDocument& doc, std::string& content, std::string& reason) {
    SaveXml::getInstance();
    content = files()->readText(_xmlfilePath);
    if (content.empty()) return nullptr;
    tinyxml2::XMLElement* root = nullptr;
    if (!LooseXml::parse(content, doc, &reason)) {
        root = nullptr;
    } else if (!(root = doc.RootElement())) {
        reason = "no root element";
    }
    if (!root) {
        std::string state = reason + "|" + std::to_string(content.size());
        if (state != _reportedUnreadable) {
            _reportedUnreadable = state;
            engine::log("save file: %s is unreadable (%s); using the defaults", _xmlfilePath.c_str(), reason.c_str());
        }
    }
    return root;
}

// Keeps the bytes of an unreadable save file beside it before it is replaced, under the first free
// name of "com_me_may.xml.unreadable", ".unreadable.2" … (the last one is reused when all are taken).
bool keepUnreadableCopy(const std::string& content, const std::string& reason) {
    std::string copy;
    for (int i = 1; i <= kMaxCopies; ++i) {
        copy = _xmlfilePath + ".unreadable";
        if (i > 1) copy.append(".").append(std::to_string(i));
        if (!files()->exists(copy)) break;
    }
    if (!files()->writeText(content, copy)) {
        engine::log("save file: %s is unreadable (%s) and no copy of it could be kept as %s; leaving it as it is",
                    _xmlfilePath.c_str(), reason.c_str(), copy.c_str());
        return false;
    }
    engine::log("save file: %s is unreadable (%s); kept a copy as %s and started a new file", _xmlfilePath.c_str(),
                reason.c_str(), copy.c_str());
    return true;
}

bool saveDocument(const tinyxml2::XMLDocument& doc) { return files()->writeText(LooseXml::print(doc), _xmlfilePath); }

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
    *root = readFile(**document, content, reason);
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

void SaveXml::writeValue(const char* key, const std::string& text) {
    if (!key) return;
    // A key that is not a name would be written as markup that no reader can take back, and the whole
    // file would be lost with it.
    if (!LooseXml::isName(key)) {
        engine::log("save file: the key \"%s\" cannot be an element name; nothing written", key);
        return;
    }
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string content, reason;
    tinyxml2::XMLElement* root = readFile(doc, content, reason);
    if (!root) {
        if (!content.empty() && !keepUnreadableCopy(content, reason)) return;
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
    tinyxml2::XMLElement* root = readFile(doc, content, reason);
    if (!root) return all;
    for (auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* text = e->GetText();
        all[e->Name()] = text ? text : "";
    }
    return all;
}
