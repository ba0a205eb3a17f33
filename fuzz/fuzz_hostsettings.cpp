// The desktop host's settings file (desktop_host.json), fed any bytes: the reader takes any text and
// falls back to the defaults member by member, and the settings it reads are written back as a
// document that reads to the same settings (numbers to within their last digit).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Log.h"
#include "desktop/DesktopHostSettings.h"
#include "support/FuzzSupport.h"

namespace {

// Numbers are read at RapidJSON's normal precision (its full-precision path has faults of its own in
// this version), so a written number may read back one unit in its last place away.
bool near(double a, double b) {
    double gap = std::fabs(a - b);
    return a == b || gap <= 1e-15 * std::max(std::fabs(a), std::fabs(b)) || gap < 1e-300; // or both subnormal
}

template <class Ad>
bool sameAd(const Ad& a, const Ad& b) {
    return a.available == b.available && near(a.loadDelay, b.loadDelay) && near(a.duration, b.duration);
}

bool same(const desktop::DesktopHostSettings& a, const desktop::DesktopHostSettings& b) {
    if (!sameAd(a.rewardedVideo, b.rewardedVideo) || a.rewardedVideo.watchToEnd != b.rewardedVideo.watchToEnd ||
        a.rewardedVideo.rewardValue != b.rewardedVideo.rewardValue || !sameAd(a.interstitial, b.interstitial))
        return false;
    if (a.remoteConfig.available != b.remoteConfig.available ||
        !near(a.remoteConfig.fetchDelay, b.remoteConfig.fetchDelay) ||
        a.remoteConfig.values.size() != b.remoteConfig.values.size())
        return false;
    for (const auto& [key, value] : a.remoteConfig.values) {
        auto other = b.remoteConfig.values.find(key);
        if (other == b.remoteConfig.values.end() || !near(value, other->second)) return false;
    }
    return a.facebook.answer == b.facebook.answer && near(a.facebook.delay, b.facebook.delay) &&
           a.facebook.friends == b.facebook.friends;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    using desktop::DesktopHostSettings;
    const std::string text(reinterpret_cast<const char*>(data), size);
    DesktopHostSettings read = DesktopHostSettings::parse(text, "fuzz.json");
    check(std::isfinite(read.rewardedVideo.loadDelay) && std::isfinite(read.rewardedVideo.duration));
    check(std::isfinite(read.interstitial.loadDelay) && std::isfinite(read.remoteConfig.fetchDelay));
    check(std::isfinite(read.facebook.delay));
    const DesktopHostSettings again = DesktopHostSettings::parse(read.toJson(), "written.json");
    check(same(again, read));
    return 0;
}
