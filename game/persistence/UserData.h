#pragma once
// The player's progress in memory: coins, best scores and stars per level, replay counters, the highest
// completed level, the world-map page, owned and selected skins, the tutorial flag.
//
// Every value is text under a storage key (the key names are the save format). Screens read and change
// the store freely; only save() touches the file, writing each key whose value changed since the last
// write (one rewrite of the save file per changed key), so screens call it once after a batch.

#include <map>
#include <string>
#include <vector>

#include "core/RefCounted.h"
#include "utils/Conversions.h"

class UserData : public engine::RefCounted {
public:
    using Map = std::map<std::string, std::string>;

    /// The single store, made on first use.
    static UserData* share();

    /// The value under `key` converted to T (int, bool or std::string); without the key, the default
    /// taken to text and back. Never touches the file.
    template <class T>
    T get(const std::string& key, const T& defaultValue) const {
        auto it = data.find(key);
        return strTo<T>(it != data.end() ? it->second : toStr(defaultValue));
    }
    /// Stores `value` as text under `key` (in memory only).
    template <class T>
    void write(const std::string& key, const T& value) {
        data[key] = toStr(value);
    }
    /// The raw text under `key`, or `defaultValue`.
    std::string get_string(const std::string& key, const std::string& defaultValue) const;
    /// Stores raw text under `key` (in memory only).
    void write_string(const std::string& key, const std::string& value);

    /// Fills the store from the save file (creating an empty file on a first run); entries with empty
    /// text are skipped.
    void Load();
    /// Writes the keys whose values changed since the last write (never an empty value, never a
    /// removal); afterwards the loaded, saved and current values are the same, except that a key
    /// whose write failed stays pending and is written by the next save().
    void save();
    /// Discards the changes made since the last Load() or save().
    void reset();
    /// Deletes every current key from the save file (one rewrite per key) and empties the store.
    void clear();

    int getCoin() const;
    void setCoin(int coins);
    /// The world-map page last shown (1 to 3); 1 by default.
    int getMapIndex() const;
    void setMapIndex(int index);
    /// The selected skin's pack id ("pack_%d"), "" when none was chosen.
    std::string getSKinSelected() const;
    void setSKinSelected(const std::string& packId);
    /// The owned pack ids, in order of acquisition (the free default pack is not listed).
    std::vector<std::string> getSKinBought() const;
    /// Adds a pack id to the owned list unless it is there already.
    void setSKinBought(const std::string& packId);
    /// Whether the pack is owned: listed, or the free default pack of the skin table.
    bool isBoughtSkin(const std::string& packId) const;
    /// Best score of a level; 0 by default.
    int getScore(int level) const;
    void setScore(int level, int score);
    /// The three star states of a level as a JSON array text (["enable","disable","enable"]);
    /// "[disable, disable, disable]" by default.
    std::string getNumberStar(int level) const;
    void setNumberStar(int level, const std::string& stars);
    /// How often a level was replayed; 0 by default.
    int getNumberReplay(int level) const;
    void setNumberReplay(int level, int count);
    /// The highest level completed so far; 0 by default.
    int getLevelMapComplete() const;
    void setLevelMapComplete(int level);
    /// Whether the tutorial was shown.
    bool getLoadTut() const;
    void setLoadTut(bool shown);

    /// The sum of the best scores of levels 1 … getLevelMapComplete().
    int getTotalScore() const;
    /// The number of collected stars ("enable") over levels 1 … getLevelMapComplete().
    int getTotalStar() const;

    /// The current values (every get and write works on them).
    static Map data;
    /// The values as of the last Load() or save(); reset() returns to them.
    static Map dataSource;
    /// The values as last written to the save file; save() compares against them.
    static Map dataSave;

private:
    UserData() = default;
};
