#include "ServicesFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Log.h"
#include "platform/Jni.h"
#include "services/FbRemoteConfig.h"
#include "services/NDKHelper.h"
#include "services/OrvAdsManager.h"
#include "services/OrvFacebook.h"
#include "services/Orvlog.h"
#include "services/Utils.h"

namespace tarbo::test {

void resetServices() {
    OrvAdsManager::destroyInstance();
    FbRemoteConfig::destroyInstance();
    OrvFacebook::destroyInstance();
    NDKHelper::clearSelectors();
    NDKHelper::setParseErrorSink(nullptr);
    Orvlog::setEnabled(true);
    Utils::setClock(nullptr);
    engine::Jni::setBackend(nullptr);
    engine::Jni::resetFailureLog();
}

void ServicesFixture::SetUp() {
    EngineFixture::SetUp();
    resetServices();
    _log.clear();
    const bool echo = std::getenv("TARBO_TEST_LOG") != nullptr;
    engine::setLogSink([this, echo](const std::string& line) {
        _log.push_back(line);
        if (echo) std::fprintf(stderr, "%s\n", line.c_str());
    });
    _host = desktop::installDesktopHost();
}

void ServicesFixture::TearDown() {
    desktop::uninstallDesktopHost();
    _host = nullptr;
    resetServices();
    if (std::getenv("TARBO_TEST_LOG"))
        engine::setLogSink(nullptr);
    else
        engine::setLogSink([](const std::string&) {});
    EngineFixture::TearDown();
}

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
