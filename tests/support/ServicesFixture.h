#pragma once
// A fresh engine with the desktop host answering as the Java side, and every service singleton
// made anew, so that each test starts from a first run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/Value.h"
#include "desktop/DesktopHost.h"

namespace tarbo::test {

class ServicesFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    desktop::DesktopHost& host() const { return *_host; }
    /// Runs frames for `seconds` of game time (rounded up to whole frames).
    void seconds(double s);
    /// The requests sent to the Java side, by name, in order.
    std::vector<std::string> sentNames() const { return _host->getReceivedNames(); }
    /// Engine log lines written since SetUp.
    const std::vector<std::string>& logLines() const { return _log; }
    bool logged(const std::string& fragment) const;
    /// Settings with no delays: loads and answers arrive on the next frame.
    static desktop::DesktopHostSettings instantSettings();

    static engine::Value map(engine::ValueMap m) { return engine::Value(std::move(m)); }

private:
    desktop::DesktopHost* _host = nullptr;
    std::vector<std::string> _log;
};

} // namespace tarbo::test
