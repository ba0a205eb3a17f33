#pragma once
// What a benchmark of a level in play sets up first: the engine as the splash leaves it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/DataSkin.h"
#include "assets/SkeletonRendererCache.h"
#include "assets/TmxGidData.h"
#include "core/Files.h"
#include "core/Random.h"
#include "desktop/DesktopHost.h"
#include "engine.h"
#include "shell/Sound.h"

namespace bench {

/// Points the engine at the shipped data (searching `firstFolder` before it, when given) with `save`
/// as the writable path, seeds the shared random generator with 1, gives the stage a 1280 x 720
/// view, installs the desktop host and reads what the splash reads: the sprite sheet, the gid and
/// skin tables and the sounds. Skeletons load from "spine/" on first use.
inline void useShippedData(const std::filesystem::path& save, const std::string& firstFolder = "") {
    auto* files = engine::Files::getInstance();
    files->setResourceRoot(TARBO_DATA_DIR);
    files->setWritablePath(save.string());
    std::vector<std::string> search = {"res", "cos", "spine"};
    if (!firstFolder.empty()) search.insert(search.begin(), firstFolder);
    files->setSearchPaths(search);
    engine::Random::getInstance().seed(1);
    auto view = std::make_shared<engine::View>("bench", engine::Size(1280, 720));
    view->setDesignSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::Stage::getInstance()->setView(view);
    desktop::installDesktopHost();
    engine::SpriteFrameCache::getInstance()->addSheet("tiles.plist");
    TmxGidData::share()->load("tmx_data.xml");
    myData::DataSkin::share()->load("skin_data.xml");
    SkeletonRendererCache::share()->setPath("spine/");
    Sound::PreloadSound("sound.json");
}

} // namespace bench
