/*
 * Polls the level's files for changes of time or size and, once a change has held still, checks
 * the map, copies it with its files into a numbered folder and starts the level again from there.
 * A look goes from onFrame through poll to takeVersion, which calls inspect and then copyVersion.
 * The restart comes last, because the new copy has to lead the search paths before the level is
 * loaded. The steps share _uses: stampsNow reads it and inspect's result replaces it, so _seen has
 * to be taken anew after such a change.
 */
#include "desktop/LevelWatcher.h"

#include <tinyxml2.h>

#include <algorithm>
#include <system_error>

#include "core/Files.h"
#include "core/FrameSteps.h"
#include "core/Log.h"
#include "core/RefCounted.h"
#include "render/TextureCache.h"
#include "shell/GameLayer.h"
#include "tilemap/TileMapInfo.h"
#include "tilemap/TileSetInfo.h"
#include "world/WorldGame.h"

namespace fs = std::filesystem;

namespace desktop {

namespace {

// Used when the constructor is given no restart function. If no layer can be made it returns
// without a word and leaves the running scene alone.
void startLevelAgain(int level) {
    auto* game = GameLayer::create();
    if (!game) return;
    game->replaceScenePhysics();
    game->newGame(level, 0, {}, engine::Rect::ZERO);
}

// Keeps the order of first sight, so the level file, added first, stays first. Paths are compared
// as text: two spellings of one file count as two entries here.
void addOnce(std::vector<std::string>& list, const std::string& path) {
    if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

/// Every element of the document below `element`, depth first.
template <class F>
void eachElement(const tinyxml2::XMLElement* element, const F& visit) {
    // Siblings are taken by the loop and children by recursion. A null element ends it at once, so
    // an empty document or a leaf needs no test of its own.
    for (; element; element = element->NextSiblingElement()) {
        visit(element);
        eachElement(element->FirstChildElement(), visit);
    }
}

/// The object templates the map names (and the tile sets those name), which the map loader reads
/// relative to the map's folder; missing ones are a reason the map cannot be played as meant.
bool addTemplates(const std::string& mapPath, std::vector<std::string>& uses, std::string& why) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(mapPath.c_str()) != tinyxml2::XML_SUCCESS) return true; // the map loader judged it already
    const fs::path folder = fs::path(mapPath).parent_path();
    std::vector<std::string> templates;
    eachElement(doc.RootElement(), [&](const tinyxml2::XMLElement* e) {
        // With the map in /d/map, template="../obj/box.tx" becomes /d/obj/box.tx. Normalising
        // first lets addOnce recognise one template that objects name in different ways.
        if (const char* t = e->Attribute("template"); t && std::string(e->Name()) == "object")
            addOnce(templates, (folder / t).lexically_normal().string());
    });
    for (const std::string& path : templates) {
        tinyxml2::XMLDocument tx;
        if (tx.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
            why = "object template " + fs::path(path).filename().string() + " cannot be read";
            return false;
        }
        addOnce(uses, path);
        // A tile set named in a template is relative to the template's own folder, not to the
        // map's. It is listed without being opened; if it is missing, the copy in copyVersion
        // fails.
        eachElement(tx.RootElement(), [&](const tinyxml2::XMLElement* e) {
            if (const char* source = e->Attribute("source"); source && std::string(e->Name()) == "tileset")
                addOnce(uses, (fs::path(path).parent_path() / source).lexically_normal().string());
        });
    }
    return true;
}

/// The deepest folder that holds every one of `paths` (folders themselves).
fs::path commonFolder(const std::vector<fs::path>& folders) {
    // Shortens the answer folder by folder to the leading parts that still match. Whole path parts
    // are compared, not characters, so /d/map and /d/maps give /d. An empty list gives an empty
    // path.
    if (folders.empty()) return {};
    fs::path common = folders.front();
    for (const fs::path& folder : folders) {
        fs::path shared;
        auto a = common.begin(), b = folder.begin();
        for (; a != common.end() && b != folder.end() && *a == *b; ++a, ++b) shared /= *a;
        common = shared;
    }
    return common;
}

} // namespace

LevelWatcher::LevelWatcher(int level, Restart restart)
    : _level(level), _name(WorldGame::levelFile(level)),
      _restart(restart ? std::move(restart) : Restart(startLevelAgain)), _copies("tarbo-watch") {
    findLevelFile();
    if (_levelFile.empty())
        engine::log("watch: %s is not under the search paths yet; level %d starts once it is there", _name.c_str(),
                    level);
    else
        takeVersion(false);
    // Comes after takeVersion, which may have put more files into _uses: the stamps have to match
    // that list entry by entry, or the first look would see a change that never happened.
    _seen = stampsNow();
    // The callback holds a bare this, and the same pointer is the key by which the destructor
    // takes the step out again. Copying is therefore forbidden for the class.
    engine::FrameSteps::addAfterPhysics(this, [this] { onFrame(); });
}

// The frame step goes first, so that no look can run on a half-destroyed watcher. With no copy
// ever put in place the search paths were not touched and need no repair.
LevelWatcher::~LevelWatcher() {
    engine::FrameSteps::removeAfterPhysics(this);
    if (_copyPath.empty()) return;
    // The copies go with the watcher; the game reads the designer's folders again.
    auto* files = engine::Files::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    std::erase(paths, _copyPath);
    files->setSearchPaths(paths);
}

void LevelWatcher::onFrame() {
    // Counts up before the test, so the first look comes at frame 15 and not at once, the next at
    // frame 30.
    if (++_frames % kPollFrames == 0) poll();
}

// Runs only while _levelFile is empty, which is before any copy has entered the search paths, so
// it cannot find the watcher's own copy. Lookups are forgotten first so that a file which has
// turned up since the last try can be found. Afterwards _uses holds the level alone, or nothing.
void LevelWatcher::findLevelFile() {
    auto* files = engine::Files::getInstance();
    files->forgetLookups();
    std::string found = files->fullPath(_name);
    std::error_code ec;
    // Made canonical so that it compares well with the paths from inspect, which are treated the
    // same way. If that fails, the path stays as it was found.
    _levelFile = found.empty() ? found : fs::weakly_canonical(found, ec).string();
    if (ec) _levelFile = found;
    _uses.clear();
    addOnce(_uses, _levelFile);
}

// Gives one stamp for each entry of _uses, in the same order, so comparing two results compares
// file with file. A missing file gets the same stamp at every look: its absence is no new change,
// but its going or coming is.
std::vector<LevelWatcher::Stamp> LevelWatcher::stampsNow() const {
    std::vector<Stamp> stamps;
    for (const std::string& path : _uses) {
        Stamp s;
        std::error_code ec;
        s.time = fs::last_write_time(path, ec);
        s.exists = !ec;
        if (s.exists) s.size = fs::file_size(path, ec);
        // Catches a failure of either call, since the file can vanish between reading its time and
        // its size.
        if (ec) s.exists = false;
        stamps.push_back(s);
    }
    return stamps;
}

void LevelWatcher::poll() {
    // Textures of the version before last are no longer drawn by anything.
    for (const std::string& image : _oldImages) engine::TextureCache::getInstance()->remove(image);
    _oldImages.clear();

    // Until the level has been found each look only searches for it. Once found it goes the same
    // way as an edit, so the level starts at a later look.
    if (_levelFile.empty()) {
        findLevelFile();
        if (_levelFile.empty()) return;
        _seen = stampsNow();
        _pending = true; // just appeared: take it once it holds still
        return;
    }
    std::vector<Stamp> now = stampsNow();
    // An edit seen at look 4 only sets _pending. If look 5 finds the same stamps, the version is
    // taken; if the file has grown again, the wait begins anew and look 6 is the earliest.
    if (now != _seen) {
        _seen = now;
        _pending = true;
        return;
    }
    if (!_pending) return;
    _pending = false;
    takeVersion(true);
    // takeVersion may have changed the list of files. Without fresh stamps the next look would
    // compare different lists and take the level a second time.
    _seen = stampsNow();
}

// Stops at the first reason for a refusal. By then uses holds what was gathered so far, and
// takeVersion relies on that to widen its watch. On success why is left as it was.
bool LevelWatcher::inspect(const std::string& path, std::vector<std::string>& uses, std::string& why) {
    uses.clear();
    addOnce(uses, path);
    engine::Retained<engine::TileMapInfo> info(engine::TileMapInfo::create(path));
    if (!info) {
        why = "the map does not read (the line above says why)";
        return false;
    }
    bool terrain = false;
    for (const auto& group : info->getObjectGroups()) terrain = terrain || group->getGroupName() == "terrain";
    if (!terrain) {
        why = "it has no \"terrain\" object group, so the level would have no ground";
        return false;
    }
    for (const auto& set : info->getTileSets()) {
        // Only a tile set with a file of its own is checked and listed here; one written inside
        // the map changes together with the map. Neither a sheet nor single tile images means that
        // its file gave nothing.
        if (!set->sourceFile.empty()) {
            if (set->imageSource.empty() && set->tileImages.empty()) {
                why = "tile set " + fs::path(set->sourceFile).filename().string() + " cannot be read";
                return false;
            }
            addOnce(uses, set->sourceFile);
        }
        // imageSource is the name as the map data gives it and imagePath the file it led to, so a
        // source without a path means a missing image. Tile images and image layers below follow
        // the same rule.
        if (!set->imageSource.empty()) {
            if (set->imagePath.empty()) {
                why = "image " + set->imageSource + " of tile set \"" + set->name + "\" is not there";
                return false;
            }
            addOnce(uses, set->imagePath);
        }
        for (const auto& [id, image] : set->tileImages) {
            if (image.path.empty()) {
                why = "image " + image.source + " of tile set \"" + set->name + "\" is not there";
                return false;
            }
            addOnce(uses, image.path);
        }
    }
    for (const auto& layer : info->getImageLayers()) {
        if (layer.imageSource.empty()) continue;
        if (layer.imagePath.empty()) {
            why = "image " + layer.imageSource + " of image layer \"" + layer.name + "\" is not there";
            return false;
        }
        addOnce(uses, layer.imagePath);
    }
    if (!addTemplates(path, uses, why)) return false;
    // copyVersion works out relative places from the text of the paths, so links and differing
    // spellings have to be resolved first. A path that cannot be resolved stays as it is. Two
    // entries may become equal here; the copy then simply overwrites itself.
    for (std::string& use : uses) {
        std::error_code ec;
        fs::path canonical = fs::weakly_canonical(use, ec);
        if (!ec) use = canonical.string();
    }
    return true;
}

bool LevelWatcher::takeVersion(bool restartAfter) {
    std::vector<std::string> uses;
    std::string why;
    if (!inspect(_levelFile, uses, why)) {
        ++_refusals;
        engine::log("watch: %s cannot be played: %s; level %d keeps running as it was", _name.c_str(), why.c_str(),
                    _level);
        // Go on watching what the broken version names as well, so that fixing any of it is seen.
        for (const std::string& use : uses) addOnce(_uses, use);
        return false;
    }
    // Set before the copy is tried, so that the new list of files is watched even if copying
    // fails.
    _uses = uses;
    if (!copyVersion(uses)) return false;
    if (restartAfter) {
        ++_restarts;
        engine::log("watch: %s changed; level %d starts again", _name.c_str(), _level);
        _restart(_level);
    }
    return true;
}

bool LevelWatcher::copyVersion(const std::vector<std::string>& uses) {
    if (!_copies.isMade()) {
        engine::log("watch: no folder for the level's copies; the game reads %s as it is", _name.c_str());
        return false;
    }
    // Copies keep the files' places relative to one another, so the map's relative names still
    // find its tile sets and images; the game's folder for levels is mirrored as well.
    const fs::path levelFolder = fs::path(_levelFile).parent_path().parent_path();
    // With the level at /d/map/lv_3.tmx and an image at /d/img/a.png, the common folder is /d and
    // the copies go to v1/map and v1/img. With the image at /art/a.png it is the root: the level
    // lands in v1/d/map and the search path becomes v1/d. The level's folder is in the list from
    // the start, so its relative path never climbs out of the version.
    std::vector<fs::path> folders{levelFolder};
    for (const std::string& use : uses) folders.push_back(fs::path(use).parent_path());
    const fs::path common = commonFolder(folders);
    // The number goes up even if the copy then fails, so a later version never writes into the
    // folder of a failed one.
    const fs::path version = fs::path(_copies.path()) / ("v" + std::to_string(++_version));
    std::error_code ec;
    std::vector<std::string> copied;
    for (const std::string& use : uses) {
        fs::path target = version / fs::path(use).lexically_relative(common);
        copied.push_back(target.lexically_normal().string());
        fs::create_directories(target.parent_path(), ec);
        if (!ec) fs::copy_file(use, target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            engine::log("watch: cannot copy %s (%s); level %d keeps running as it was", use.c_str(),
                        ec.message().c_str(), _level);
            // Reuses ec, which is why the message is logged first. The search paths have not been
            // touched yet, so the game goes on reading the version it had.
            fs::remove_all(version, ec);
            return false;
        }
    }
    auto* files = engine::Files::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    std::erase(paths, _copyPath);
    _copyPath = (version / levelFolder.lexically_relative(common)).lexically_normal().string();
    // The entry of the version before was taken out above, so the watcher has one entry at a time.
    // In front, it wins over the designer's folder, which holds a file of the same name.
    paths.insert(paths.begin(), _copyPath);
    files->setSearchPaths(paths);

    // The version before stays until its scene has gone (its textures leave the cache at the next
    // look); the one before that is dropped now.
    _oldImages = std::move(_copiedFiles);
    _copiedFiles = std::move(copied);
    // When version 3 is in place, v1 is deleted; versions 1 and 2 have nothing two steps back. An
    // error here is ignored, as the new version is already in use.
    if (_version > 2) fs::remove_all(fs::path(_copies.path()) / ("v" + std::to_string(_version - 2)), ec);
    return true;
}

} // namespace desktop
