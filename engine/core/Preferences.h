#pragma once
// A small persistent key–value store, one file in the writable path (FILE_NAME).
//
// A file that exists but cannot be read (no permission, a folder, not a document) is never
// overwritten silently: the defaults are used, one line says so at load, and the first flush moves
// the file aside (its name plus ".unreadable", ".unreadable.2" ...) before it writes. When it
// cannot be moved, nothing is written over it.

#include <map>
#include <string>

namespace engine {

class Preferences {
public:
    /// The store, loaded from its file on first use.
    static Preferences* getInstance();
    /// Forgets the instance (tests: the next getInstance() reads the file again).
    static void destroyInstance();

    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    float getFloatForKey(const char* key, float defaultValue = 0) const;
    double getDoubleForKey(const char* key, double defaultValue = 0) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = "") const;
    bool hasKey(const char* key) const { return _values.count(key) != 0; }

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void deleteValueForKey(const char* key);

    /// Writes the store to its file (atomically: never a half-written file). False when nothing
    /// was written (the file could not be written, or an unreadable one could not be moved aside).
    bool flush();
    /// The file's name in the writable path: players' existing files carry it, so it never changes.
    static const char* const FILE_NAME;
    /// The file's full path.
    std::string getFilePath() const;

private:
    Preferences();
    void load();
    std::map<std::string, std::string> _values;
    // The file found at load could not be read; it is moved aside before the first write.
    bool _keepAside = false;
    // Whether the failure to move it aside has been logged (once, not at every flush).
    bool _reportedStuck = false;
};

} // namespace engine
