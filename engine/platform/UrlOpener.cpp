/*
 * Passes URLs to one process-wide handler, held in a function-local static so that it exists even
 * when installed during another file's static initialisation.
 */
#include "platform/UrlOpener.h"

#include "core/Log.h"

namespace engine {

namespace {
UrlOpener::Handler& handler() {
    static UrlOpener::Handler h;
    return h;
}
} // namespace

bool UrlOpener::open(const std::string& url) {
    if (!handler()) {
        log("url: nothing on this platform opens URLs; \"%s\" not opened", url.c_str());
        return false;
    }
    return handler()(url);
}

void UrlOpener::setHandler(Handler h) { handler() = std::move(h); }

} // namespace engine
