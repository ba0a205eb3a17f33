/*
 * Each test gets the EngineFixture engine plus a log sink that copies lines into _log and a
 * desktop host, and TearDown takes these away in reverse order, host and sink before the engine.
 */
#include "ServicesFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Log.h"

namespace tarbo::test {

void ServicesFixture::SetUp() {
    EngineFixture::SetUp();
    _log.clear();
    const bool echo = std::getenv("TARBO_TEST_LOG") != nullptr;
    // The sink holds this, so TearDown has to replace it before the fixture object is destroyed.
    engine::setLogSink([this, echo](const std::string& line) {
        _log.push_back(line);
        if (echo) std::fprintf(stderr, "%s\n", line.c_str());
    });
    _host = desktop::installDesktopHost();
}

void ServicesFixture::TearDown() {
    desktop::uninstallDesktopHost();
    _host = nullptr;
    if (std::getenv("TARBO_TEST_LOG"))
        engine::setLogSink(nullptr);
    else
        engine::setLogSink([](const std::string&) {});
    EngineFixture::TearDown();
}

// Subtracting 1e-9 stops rounding noise from adding a frame: 0.51 s is 30.6 and runs 31 frames,
// while 6.0000000001 still runs 6.
void ServicesFixture::seconds(double s) { frames(int(std::ceil(s * 60 - 1e-9))); }

bool ServicesFixture::logged(const std::string& fragment) const {
    for (const auto& line : _log) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

desktop::DesktopHostSettings ServicesFixture::instantSettings() {
    auto s = desktop::DesktopHostSettings::defaults();
    s.rewardedVideo.loadDelay = 0;
    s.rewardedVideo.duration = 0;
    s.interstitial.loadDelay = 0;
    s.interstitial.duration = 0;
    s.remoteConfig.fetchDelay = 0;
    s.facebook.delay = 0;
    return s;
}

} // namespace tarbo::test
