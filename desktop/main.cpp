// tarbo: the desktop front end. The options are those of `tarbo --help`.
#include <cstdio>

#include "desktop/CommandLine.h"
#include "desktop/DesktopApp.h"
#include "shell/AppDelegate.h"

int main(int argc, char** argv) {
    desktop::ParseResult parsed = desktop::CommandLine::parse(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return desktop::DesktopApp::kExitBadSetup;
    }
    if (parsed.help) {
        std::fputs(desktop::CommandLine::usage().c_str(), stdout);
        return 0;
    }
    AppDelegate app;
    if (parsed.options.level > 0) app.setStartLevel(parsed.options.level);
    return desktop::DesktopApp(parsed.options, app).run();
}
