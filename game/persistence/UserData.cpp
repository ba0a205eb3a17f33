#include "persistence/UserData.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "assets/DataSkin.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/Resets.h"
#include "persistence/SaveXml.h"
#include "utils/Kit.h"

UserData::Map UserData::data;
UserData::Map UserData::dataSource;
UserData::Map UserData::dataSave;

namespace {
// Progress in memory goes with everything else; the file stays (it is the player's).
[[maybe_unused]] const bool g_progressListed = (engine::Resets::add(engine::ResetStage::Game, "game.progress",
                                                                    [] {
                                                                        UserData::data.clear();
                                                                        UserData::dataSource.clear();
                                                                        UserData::dataSave.clear();
                                                                    }),
                                                true);
} // namespace

namespace {

// The storage keys: part of the save format, letters and case included.
const std::string kCoin = "dfsdsss654dffsdf";
const std::string kMapIndex = "dsnfsdgapIdexsssfetMdf";
const std::string kSkinSelected = "dsnSelfsgetSKctedMinedf";
const std::string kSkinBought = "deeBoKinhtetSeeLugntsrFdf";
const std::string kScorePrefix = "djcctSfsrerajtuoxssesdhf";   // followed by the level
const std::string kStarPrefix = "djcxsetNvkerrajtufssdhf";     // followed by the level
const std::string kReplaySuffix = "fdsfdsnumberreplaydsadasd"; // after the level
const std::string kLevelComplete = "ddLmepldhjloegeevettfdsLf";
const std::string kTutorial = "djcaTxsgoetttufssdLdhf";

const std::string kNoStars = "[disable, disable, disable]";

std::string scoreKey(int level) { return kScorePrefix + toStr(level); }
std::string starKey(int level) { return kStarPrefix + toStr(level); }
std::string replayKey(int level) { return toStr(level) + kReplaySuffix; }

// Calls f(level, text) for each stored "prefix + level" key whose level is in 1 … last. Walking the
// stored keys rather than every level keeps a hand-edited level count from stalling the game.
template <class F>
void forEachLevelKey(const UserData::Map& data, const std::string& prefix, int last, F f) {
    for (auto it = data.lower_bound(prefix); it != data.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it) {
        std::string suffix = it->first.substr(prefix.size());
        int level = strToInt(suffix);
        // Only the key that the level's own accessor would use ("%d", no leading zeros) counts.
        if (level >= 1 && level <= last && toStr(level) == suffix) f(level, it->second);
    }
}

} // namespace

UserData* UserData::share() {
    static UserData* instance = new UserData();
    return instance;
}

std::string UserData::get_string(const std::string& key, const std::string& defaultValue) const {
    auto it = data.find(key);
    return it != data.end() ? it->second : defaultValue;
}

void UserData::write_string(const std::string& key, const std::string& value) { data[key] = value; }

void UserData::Load() {
    // Loading starts from nothing, so a second Load() (a test with a save file of its own) never
    // mixes in values of an earlier one.
    dataSource.clear();
    for (const auto& [key, value] : SaveXml::LoadAll()) {
        if (!value.empty()) dataSource[key] = value;
    }
    data = dataSource;
    dataSave = dataSource;
}

void UserData::save() {
    SaveXml* file = SaveXml::getInstance();
    if (!file) {
        // Nothing could be written: the changes stay pending, so the next save() tries them again.
        engine::log("progress: the save file cannot be created in %s; progress is kept in memory and "
                    "written at the next save",
                    engine::Files::getInstance()->getWritablePath().c_str());
        dataSource = data;
        return;
    }
    for (const auto& [key, value] : data) {
        std::string& saved = dataSave[key];
        if (saved != value && !value.empty()) file->setStringForKey(key.c_str(), value);
    }
    dataSource = data;
    dataSave = data;
}

void UserData::reset() { data = dataSource; }

void UserData::clear() {
    if (SaveXml* file = SaveXml::getInstance()) {
        for (const auto& entry : data) file->deleteValueForKey(entry.first.c_str());
    }
    data.clear();
    dataSource.clear();
    dataSave.clear();
}

int UserData::getCoin() const { return get<int>(kCoin, 0); }
void UserData::setCoin(int coins) { write<int>(kCoin, coins); }

int UserData::getMapIndex() const { return get<int>(kMapIndex, 1); }
void UserData::setMapIndex(int index) { write<int>(kMapIndex, index); }

std::string UserData::getSKinSelected() const { return get<std::string>(kSkinSelected, ""); }
void UserData::setSKinSelected(const std::string& packId) { write<std::string>(kSkinSelected, packId); }

std::vector<std::string> UserData::getSKinBought() const {
    std::string text = get<std::string>(kSkinBought, "[]");
    std::vector<std::string> ids;
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsArray()) return ids;
    for (const auto& v : doc.GetArray()) {
        if (v.IsString()) ids.emplace_back(v.GetString(), v.GetStringLength());
    }
    return ids;
}

void UserData::setSKinBought(const std::string& packId) {
    std::vector<std::string> ids = getSKinBought();
    if (std::find(ids.begin(), ids.end(), packId) != ids.end()) return;
    ids.push_back(packId);
    // ["pack_1","pack_3"]: no spaces. The writer also escapes a quote or backslash in an id, which
    // would otherwise make the list unreadable and lose every owned skin.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const auto& id : ids) writer.String(id.c_str(), rapidjson::SizeType(id.size()));
    writer.EndArray();
    write_string(kSkinBought, std::string(buffer.GetString(), buffer.GetSize()));
}

bool UserData::isBoughtSkin(const std::string& packId) const {
    std::vector<std::string> ids = getSKinBought();
    if (std::find(ids.begin(), ids.end(), packId) != ids.end()) return true;
    return packId == myData::DataSkin::share()->getPackIdDefault();
}

int UserData::getScore(int level) const { return get<int>(scoreKey(level), 0); }
void UserData::setScore(int level, int score) { write<int>(scoreKey(level), score); }

std::string UserData::getNumberStar(int level) const { return get<std::string>(starKey(level), kNoStars); }
void UserData::setNumberStar(int level, const std::string& stars) { write<std::string>(starKey(level), stars); }

int UserData::getNumberReplay(int level) const { return get<int>(replayKey(level), 0); }
void UserData::setNumberReplay(int level, int count) { write<int>(replayKey(level), count); }

int UserData::getLevelMapComplete() const { return get<int>(kLevelComplete, 0); }
void UserData::setLevelMapComplete(int level) { write<int>(kLevelComplete, level); }

bool UserData::getLoadTut() const { return get<bool>(kTutorial, false); }
void UserData::setLoadTut(bool shown) { write<bool>(kTutorial, shown); }

int UserData::getTotalScore() const {
    // Levels without a stored score add 0, so only stored scores are summed; the wide sum saturates
    // instead of overflowing on hand-edited values.
    int64_t total = 0;
    forEachLevelKey(data, kScorePrefix, getLevelMapComplete(),
                    [&](int, const std::string& text) { total += strTo<int>(text); });
    return int(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

int UserData::getTotalStar() const {
    // A level without stored stars has the default text, which holds no "enable".
    int64_t total = 0;
    forEachLevelKey(data, kStarPrefix, getLevelMapComplete(), [&](int, const std::string& text) {
        for (const auto& state : Kit::convertJsonArrayStrToList(text)) total += state == "enable";
    });
    return int(std::min<int64_t>(total, INT_MAX));
}
