#pragma once
// The tarbo program's options, parsed from the command line.

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct DesktopOptions {
    std::string dataDir;   ///< resource root; "" = the installed data tree or the one beside the build
    std::string saveDir;   ///< writable path; "" = the desktop default ($XDG_DATA_HOME/tarbo/)
    int level = 0;         ///< straight into this level (1..); 0 = start as on a device
    bool headless = false; ///< no window: fixed 1/60 s frames, nothing drawn unless a screenshot is asked
    int frames = 0;        ///< frames to run; 0 = until the window closes (headless: see CommandLine)
    bool seedGiven = false;
    uint32_t seed = 1;      ///< the shared random generator's seed (when seedGiven, or always headless)
    std::string screenshot; ///< PNG file to write; "" = none
    int atFrame = 0;        ///< the frame whose picture is written (1 = the first frame)
    int windowWidth = 1280; ///< window (or off-screen surface) size in pixels
    int windowHeight = 720;
    bool fullscreen = false;
    bool mute = false;
    std::string script;    ///< input script to play from the first frame (InputScript); "" = none
    std::string taps;      ///< planned touches "FRAME:LENGTH,…" by frame of play; "" = none
    std::string trace;     ///< JSON Lines file of the play, one line per frame; "" = none
    std::string record;    ///< replay file to write (ReplayFile); "" = none
    std::string replay;    ///< replay file to play and check; "" = none
    std::string levelsDir; ///< a folder whose map/lv_N.tmx are found before the shipped levels; "" = none
    bool watch = false;    ///< restart the --level whenever its files change on disk
};

/// The outcome of parsing: options, or a request for help, or an error to print.
struct ParseResult {
    bool ok = false;
    bool help = false; ///< --help: print usage() and exit 0
    std::string error; ///< one line naming the option and the fix (when !ok)
    DesktopOptions options;
};

class CommandLine {
public:
    /// Parses the arguments after the program name. Both "--opt value" and "--opt=value" work.
    /// Headless runs last 600 frames unless --frames says otherwise (or a later --at-frame needs
    /// more); a screenshot without --at-frame is taken at the last frame (headless, or with --frames)
    /// or else at the first.
    static ParseResult parse(const std::vector<std::string>& args);
    static ParseResult parse(int argc, const char* const* argv);
    /// The help text, one option a line.
    static std::string usage();

    static constexpr int kDefaultHeadlessFrames = 600;
    /// The largest --window size (which is also a headless screenshot's): each side, and in all
    /// (7680 × 4320, 8K).
    static constexpr int kMaxWindowSide = 8192;
    static constexpr int64_t kMaxWindowPixels = int64_t(7680) * 4320;
};

} // namespace desktop
