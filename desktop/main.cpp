// tarbo: the desktop front end. The options are those of `tarbo --help`.
#include <cstdio>
#include <string>
#include <utility>

#include "desktop/CommandLine.h"
#include "desktop/DesktopApp.h"
#include "desktop/InputScript.h"
#include "shell/AppDelegate.h"

// Errors are tested before help, so a bad option given along with a help request still ends in
// kExitBadSetup.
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
    desktop::InputScript script;
    // A script that fails to load ends the program before the app objects are built.
    if (!parsed.options.script.empty()) {
        std::string error;
        if (!script.load(parsed.options.script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return desktop::DesktopApp::kExitBadSetup;
        }
    }
    AppDelegate app;
    // A level of 0 or below leaves the app's own start level untouched.
    if (parsed.options.level > 0) app.setStartLevel(parsed.options.level);
    // Declared after app, so it is destroyed first.
    desktop::DesktopApp desktopApp(parsed.options, app);
    desktopApp.setInputScript(std::move(script));
    return desktopApp.run();
}
