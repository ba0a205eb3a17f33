#pragma once
// Reading the shipped content tree (data/) in tests: files, JSON documents and XML documents,
// plus an engine set up the way the game is (resource root data/, search paths res, cos,
// spine) with its log lines collected, so a loader's complaint fails the test that caused it.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include "EngineFixture.h"

namespace tarbo::test {

inline std::string dataPath(const std::string& rel) { return std::string(TARBO_DATA_DIR) + "/" + rel; }

inline bool dataFileExists(const std::string& rel) {
    std::ifstream f(dataPath(rel), std::ios::binary);
    return f.good();
}

inline std::string readDataText(const std::string& rel) {
    std::ifstream f(dataPath(rel), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

/// A JSON document from data/; a parse failure is reported on the document's file.
inline rapidjson::Document readDataJson(const std::string& rel) {
    rapidjson::Document d;
    d.Parse(readDataText(rel).c_str());
    EXPECT_FALSE(d.HasParseError()) << rel << ": not JSON";
    return d;
}

inline bool jsonHasString(const rapidjson::Value& v, const char* key) {
    return v.IsObject() && v.HasMember(key) && v[key].IsString();
}

/// The elements of a table whose element names are numbers (the tile-gid table), read loosely:
/// element name → its attributes.
inline std::map<int, std::map<std::string, std::string>> readNumberedTable(const std::string& rel) {
    std::map<int, std::map<std::string, std::string>> out;
    const std::string text = readDataText(rel);
    const std::regex element(R"re(<(\d+)((?:\s+[A-Za-z_][\w.-]*\s*=\s*"[^"]*")*)\s*/>)re");
    const std::regex attribute(R"re(([A-Za-z_][\w.-]*)\s*=\s*"([^"]*)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
        auto& attrs = out[std::stoi((*it)[1].str())];
        const std::string a = (*it)[2].str();
        for (auto at = std::sregex_iterator(a.begin(), a.end(), attribute); at != std::sregex_iterator(); ++at)
            attrs[(*at)[1].str()] = (*at)[2].str();
    }
    return out;
}

class ContentFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
        engine::Files::getInstance()->setSearchPaths({"res", "cos", "spine"});
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        EngineFixture::TearDown();
    }
    std::vector<std::string> logs;
};

} // namespace tarbo::test
