#pragma once
// Shared by the persistence, asset-table and sound tests: a fresh engine with the save-file and
// progress singletons reset, captured log lines, and whole-file helpers.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/Log.h"
#include "persistence/SaveXml.h"

namespace tarbo::test {

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string fixture(const std::string& name) { return std::string(TARBO_TEST_FIXTURES) + "/persist/" + name; }

class PersistFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SaveXml::destroyInstance();
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        SaveXml::destroyInstance();
        EngineFixture::TearDown();
    }
    std::string savePath() const { return writable().file("com_me_may.xml"); }
    std::string saveText() const { return readBytes(savePath()); }
    /// How many captured log lines contain `part`.
    int logsWith(const std::string& part) const {
        int n = 0;
        for (const auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }

    std::vector<std::string> logs;
};

/// The file as the store writes it: the declaration, the root and one indented line per entry.
inline std::string saveFileText(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (entries.empty()) return s + "<me_may/>\n";
    s += "<me_may>\n";
    for (const auto& [k, v] : entries) s += "    <" + k + ">" + v + "</" + k + ">\n";
    return s + "</me_may>\n";
}

} // namespace tarbo::test
