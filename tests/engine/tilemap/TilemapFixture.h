#pragma once
// Shared set-up of the tile-map tests: the fixture folder as the search path and a captured log.

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "render/TextureCache.h"
#include "tilemap/TileMap.h"

namespace tarbo::test {

class TilemapFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Files::getInstance()->setSearchPaths({fixtures()});
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::TextureCache::destroyInstance();
        EngineFixture::TearDown();
    }
    static std::string fixtures() { return std::string(TARBO_TEST_FIXTURES) + "/tilemap"; }
    size_t countLogged(const std::string& part) const {
        size_t n = 0;
        for (const auto& l : logLines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> logLines;
};

} // namespace tarbo::test
