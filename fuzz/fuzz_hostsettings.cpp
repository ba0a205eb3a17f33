// The desktop host's settings file (desktop_host.json), fed any bytes: the reader takes any text and
// falls back to the defaults member by member, and the settings it reads are written back as a
// document that reads to the same settings.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Log.h"
#include "desktop/DesktopHostSettings.h"

#define check(ok)                                                                                                      \
    do {                                                                                                               \
        if (!(ok)) {                                                                                                   \
            std::fprintf(stderr, "fuzz_hostsettings: check failed: %s\n", #ok);                                        \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    using desktop::DesktopHostSettings;
    const std::string text(reinterpret_cast<const char*>(data), size);
    DesktopHostSettings read = DesktopHostSettings::parse(text, "fuzz.json");
    check(std::isfinite(read.rewardedVideo.loadDelay) && std::isfinite(read.rewardedVideo.duration));
    check(std::isfinite(read.interstitial.loadDelay) && std::isfinite(read.remoteConfig.fetchDelay));
    check(std::isfinite(read.facebook.delay));
    const std::string written = read.toJson();
    check(DesktopHostSettings::parse(written, "written.json").toJson() == written);
    return 0;
}
