#pragma once
// The save file: the player's progress as text values under string keys, in one small XML file
// "com_me_may.xml" in the writable path.
//
// The file holds the declaration, the root "me_may" and one indented element per key, its text the
// value, in the order the keys were first written. Keys are used verbatim as element names; the replay
// counters begin with a digit, so the file is read with LooseXml. Every get reads and parses the whole
// file and every set writes it back in full; only UserData uses this store, and it writes only changed
// keys.
//
// Writing never leaves a half-written file: the document goes to a temporary file beside the save
// file, which is then renamed over it. A save file that exists but cannot be read (damaged, no
// permission, a folder, a device) is never replaced silently: it is moved aside
// ("com_me_may.xml.unreadable", then ".unreadable.2" and so on) before a new document is started, the
// reason is logged once, and nothing is written while it cannot be moved.

#include <map>
#include <string>

#include <tinyxml2.h>

#include "core/RefCounted.h"

class SaveXml : public engine::RefCounted {
public:
    /// The single instance; on the first call builds the file path and creates an empty file when none
    /// exists. Null when the file could not be created (the next call tries again).
    static SaveXml* getInstance();
    /// Deletes the instance and forgets the file path, so that the next getInstance() builds it again
    /// from the writable path (tests with a writable path of their own).
    static void destroyInstance();
    /// Deletes the current instance (unless it is `delegate`) and makes `delegate` the instance; takes
    /// ownership.
    static void setDelegate(SaveXml* delegate);
    /// Builds the file path (writable path + "com_me_may.xml") once.
    static void initXMLFilePath();
    /// Whether the save file exists.
    static bool isXMLFileExist();
    /// Writes a new document with the declaration and an empty root "me_may"; true when written.
    static bool createXMLFile();
    /// The full path of the save file.
    std::string getXMLFilePath() const;

    ~SaveXml() override;

    /// Typed reads with a default for a missing key, a key without text or an unreadable file.
    /// bool: true exactly for the text "true"; integer: the leading decimal integer; double and float:
    /// the leading decimal number; string: the text as stored.
    virtual bool getBoolForKey(const char* key, bool defaultValue);
    virtual int getIntegerForKey(const char* key, int defaultValue);
    virtual float getFloatForKey(const char* key, float defaultValue);
    virtual double getDoubleForKey(const char* key, double defaultValue);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue);

    /// Typed writes; each rewrites the whole file. bool as "true"/"false", integer "%d", double and
    /// float "%f". A null key, or one that cannot be an element name, writes nothing.
    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    virtual void setStringForKey(const char* key, const std::string& value);

    /// Does nothing: every setter has already written the file.
    virtual void flush();
    /// Whether the last setter or delete reached the disk (false when its write failed or was refused).
    bool lastWriteSucceeded() const;
    /// Removes the key's element and rewrites the file; nothing for a null or absent key.
    virtual void deleteValueForKey(const char* key);

    bool getBoolForKey(const char* key) { return getBoolForKey(key, false); }
    int getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }
    float getFloatForKey(const char* key) { return getFloatForKey(key, 0.0f); }
    double getDoubleForKey(const char* key) { return getDoubleForKey(key, 0.0); }
    std::string getStringForKey(const char* key) { return getStringForKey(key, ""); }

    /// Every entry of the file, element name → text (a later duplicate wins; no text gives "").
    /// Creates the file on a first run; empty when there is no readable file.
    static std::map<std::string, std::string> LoadAll();

protected:
    SaveXml() = default;

private:
    static void writeValue(const char* key, const std::string& text);
};

/// The entry for `key`: the first child element of the root whose name equals it byte for byte, or
/// null. For a non-null key a new document is handed over in `*document` (the caller deletes it) and
/// `*root` is its root element or null; for a null key both are set to null.
tinyxml2::XMLElement* getXMLNodeForKey(const char* key, tinyxml2::XMLElement** root, tinyxml2::XMLDocument** document);
