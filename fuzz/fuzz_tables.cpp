// The data tables, fed any bytes as their file: the tile-gid table, the skin table and the sound list.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/DataSkin.h"
#include "assets/TmxGidData.h"
#include "core/Log.h"
#include "shell/Sound.h"

namespace fs = std::filesystem;

namespace {

// Made once and never freed, so that the clean-up at exit can still read it.
const std::string& tableFile() {
    static const std::string* path = [] {
        std::string dir = (fs::temp_directory_path() / "tarbo-fuzz-tables-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::path(tableFile()).parent_path(), ec);
        });
        engine::setLogSink([](const std::string&) {});
        return new std::string(dir + "/table.xml");
    }();
    return *path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(tableFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    auto* gids = TmxGidData::share();
    gids->load(tableFile());
    for (const auto& [key, entry] : gids->getTable()) {
        if (key.empty() || entry.count("") != 0) std::abort();
    }
    (void)gids->getDataWithGid(1);
    (void)gids->getDataWithGid(13);

    auto* skins = myData::DataSkin::share();
    skins->load(tableFile());
    std::string id = skins->getPackIdDefault();
    if (!id.empty() && skins->getDataDefault() != skins->at(id)) std::abort();
    (void)skins->getDataByPackId("pack_1");

    Sound::PreloadSound(tableFile());
    for (const auto& [name, file] : Sound::_datSound) {
        if (name.empty() || file.empty()) std::abort();
    }
    return 0;
}
