#pragma once
// Opening a URL (the store page, a web page) through whatever the platform offers.

#include <functional>
#include <string>

namespace engine {

class UrlOpener {
public:
    /// What actually opens a URL; returns whether it was handed over.
    using Handler = std::function<bool(const std::string& url)>;

    /// Asks the platform to open `url`; false (and a log line) when no handler is installed.
    static bool open(const std::string& url);
    /// Installs the platform's handler (the desktop host, a device shell); an empty one removes it.
    static void setHandler(Handler handler);
};

} // namespace engine
