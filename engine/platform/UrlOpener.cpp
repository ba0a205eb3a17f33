#include "engine/platform/UrlOpener.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
UrlOpener::Handler& handler() {
    static UrlOpener::Handler h;
    return h;
}
} // namespace

bool UrlOpener::openURL(const std::string& url) {
    if (!handler()) {
        log("url: nothing on this platform opens URLs; \"%s\" not opened", url.c_str());
        return false;
    }
    return handler()(url);
}

void UrlOpener::setHandler(Handler h) { handler() = std::move(h); }

} // namespace engine
