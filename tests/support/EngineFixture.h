#pragma once
// A fresh engine for each test: a 1280 × 720 view with the fixed-width policy, an empty
// writable path of its own, and frames of exactly 1/60 s.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine.h"

namespace tarbo::test {

/// A temporary folder that is removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Whether SetUp runs an empty scene (a fixture that starts the game itself says no).
    virtual bool startsWithScene() const { return true; }
    /// Runs n frames of 1/60 s.
    void frames(int n = 1);
    /// A running scene to add nodes to.
    engine::Scene* scene() const { return _scene; }
    const TempDir& writable() const { return _writable; }

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    TempDir _writable;
    engine::Scene* _scene = nullptr;
};

} // namespace tarbo::test
