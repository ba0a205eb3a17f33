/*
 * Turns the program's arguments into a DesktopOptions, or into a one-line error that points to the
 * help. A single pass reads the options from left to right and stops at the first mistake; the
 * rules between options are checked after it, so their order on the command line does not matter
 * to those rules. Defaults that depend on other options are worked out last. The ok flag is set
 * only for a help request and at the very end, so the options should be used only when it is set.
 */
#include "desktop/CommandLine.h"

#include <charconv>
#include <limits>

#include "desktop/TapPlan.h"

namespace desktop {

namespace {

// Accepts a whole decimal number within [min, max] and nothing around it. std::from_chars takes no
// leading plus, so one is stepped over first. It stops at the first character that is not a digit,
// which is why ptr must equal end: "12x" fails. A number too big for long long comes back as an
// error code. The output may be overwritten even when the answer is false.
bool parseInt(const std::string& text, long long min, long long max, long long& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && out >= min && out <= max;
}

// Splits at the first x of either case: "1280x720" gives 1280 and 720, while "1280x720x2" fails
// because "720x2" is not a number. The outputs change only when both halves are good.
bool parseSize(const std::string& text, int& w, int& h) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    if (!parseInt(text.substr(0, x), 1, std::numeric_limits<int>::max(), a) ||
        !parseInt(text.substr(x + 1), 1, std::numeric_limits<int>::max(), b))
        return false;
    w = int(a), h = int(b);
    return true;
}

// The picture of a window or a screenshot is held whole in memory, 4 bytes a pixel: beyond 8K it
// is a typing mistake, not a screen.
bool sizeWithinLimits(int w, int h) {
    // The side limit and the area limit are both needed, since a picture can be within the sides
    // and still have too many pixels. Widening w before multiplying keeps the product from
    // overflowing int.
    return w <= CommandLine::kMaxWindowSide && h <= CommandLine::kMaxWindowSide &&
           int64_t(w) * h <= CommandLine::kMaxWindowPixels;
}

// Builds a new result, so the options read so far are dropped along with the error. The caller's
// message brings its own "tarbo: " prefix.
ParseResult fail(const std::string& message) {
    ParseResult r;
    r.error = message + "; see tarbo --help";
    return r;
}

} // namespace

// Skips argv[0], the program's name. With no further arguments the list is empty and the defaults
// apply.
ParseResult CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

// A repeated option overwrites the earlier one: "--level 2 --level 5" starts level 5.
ParseResult CommandLine::parse(const std::vector<std::string>& args) {
    ParseResult r;
    DesktopOptions& o = r.options;
    // These remember that an option was typed, which its value can't always tell: "--window
    // 1280x720" asks for the default size but must still clash with --fullscreen.
    bool framesGiven = false, atFrameGiven = false, windowGiven = false;

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            // Splitting at the first equals sign lets the value contain more of them:
            // "--data=/a=b" gives "/a=b". The value must be copied before name is cut, because it
            // is taken from name.
            auto eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        // Takes the option's value from "=value" or the next argument.
        auto takeValue = [&](const char* what) -> bool {
            // "--data=" counts as having a value, an empty one, so the options that take text
            // check for empty themselves.
            if (inlineValue) return true;
            // A following argument that starts with two dashes is taken for the next option, so
            // "--save-dir --mute" reports a missing folder. Such a value can still be given with
            // an equals sign. A single dash passes, and "--seed -5" is turned down later by the
            // range check.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                r.error = "tarbo: " + name + " needs " + what + "; see tarbo --help";
                return false;
            }
            // Moving i on uses up the argument, so the loop does not read it again as an option.
            value = args[++i];
            return true;
        };
        // The equals sign decides, not the text after it, so both "--mute=1" and "--mute=" are
        // refused.
        auto noValue = [&]() -> bool {
            if (!inlineValue) return true;
            r.error = "tarbo: " + name + " takes no value; see tarbo --help";
            return false;
        };
        // Wide enough for the largest seed, 4294967295; each range is checked in this type before
        // the cast to a narrower one.
        long long n = 0;

        // Help ends the parse at once: arguments after it are not read and the rules between
        // options are skipped, but a mistake before it is still reported.
        if (name == "--help" || name == "-h") {
            r.ok = true;
            r.help = true;
            return r;
        } else if (name == "--data") {
            if (!takeValue("a folder (--data DIR)")) return r;
            if (value.empty()) return fail("tarbo: --data needs a folder");
            o.dataDir = value;
        } else if (name == "--save-dir") {
            if (!takeValue("a folder (--save-dir DIR)")) return r;
            if (value.empty()) return fail("tarbo: --save-dir needs a folder");
            o.saveDir = value;
        } else if (name == "--level") {
            if (!takeValue("a level number (--level N)")) return r;
            // Starting at 1 leaves 0 free to mean that no level was given, which the checks after
            // the loop rely on.
            if (!parseInt(value, 1, 9999, n))
                return fail("tarbo: --level '" + value + "' is not a level number (1 or more)");
            o.level = int(n);
        } else if (name == "--headless") {
            if (!noValue()) return r;
            o.headless = true;
        } else if (name == "--frames") {
            if (!takeValue("a frame count (--frames N)")) return r;
            if (!parseInt(value, 1, std::numeric_limits<int>::max(), n))
                return fail("tarbo: --frames '" + value + "' is not a frame count (1 or more)");
            o.frames = int(n);
            framesGiven = true;
        } else if (name == "--seed") {
            if (!takeValue("a number (--seed S)")) return r;
            if (!parseInt(value, 0, std::numeric_limits<uint32_t>::max(), n))
                return fail("tarbo: --seed '" + value + "' is not a number from 0 to 4294967295");
            o.seed = uint32_t(n);
            // 0 is a valid seed, so a separate flag has to say whether one was given.
            o.seedGiven = true;
        } else if (name == "--screenshot") {
            if (!takeValue("a PNG file name (--screenshot FILE)")) return r;
            if (value.empty()) return fail("tarbo: --screenshot needs a file name");
            o.screenshot = value;
        } else if (name == "--at-frame") {
            if (!takeValue("a frame number (--at-frame N)")) return r;
            if (!parseInt(value, 1, std::numeric_limits<int>::max(), n))
                return fail("tarbo: --at-frame '" + value + "' is not a frame number (1 or more)");
            o.atFrame = int(n);
            atFrameGiven = true;
        } else if (name == "--window") {
            if (!takeValue("a size (--window WxH)")) return r;
            // The size is written straight into the options before its limits are checked; this
            // does no harm because fail() returns a result without them.
            if (!parseSize(value, o.windowWidth, o.windowHeight))
                return fail("tarbo: --window '" + value + "' is not a size such as 1280x720");
            if (!sizeWithinLimits(o.windowWidth, o.windowHeight))
                return fail("tarbo: --window '" + value + "' is larger than a window or screenshot can be (at most " +
                            std::to_string(kMaxWindowSide) + " pixels on a side and 7680x4320 pixels in all)");
            windowGiven = true;
        } else if (name == "--fullscreen") {
            if (!noValue()) return r;
            o.fullscreen = true;
        } else if (name == "--mute") {
            if (!noValue()) return r;
            o.mute = true;
        } else if (name == "--script") {
            if (!takeValue("a script file (--script FILE)")) return r;
            if (value.empty()) return fail("tarbo: --script needs a file name");
            o.script = value;
        } else if (name == "--taps") {
            if (!takeValue("a list of taps (--taps FRAME:LENGTH,...)")) return r;
            std::vector<TapPlan::Tap> taps;
            std::string why;
            // The taps are parsed here only so that a bad list is reported at startup, with the
            // reason TapPlan gives. The parsed list is then dropped and the text itself is stored.
            if (!TapPlan::parse(value, taps, why)) return fail("tarbo: " + why);
            o.taps = value;
        } else if (name == "--trace") {
            if (!takeValue("a file name (--trace FILE)")) return r;
            if (value.empty()) return fail("tarbo: --trace needs a file name");
            o.trace = value;
        } else if (name == "--record" || name == "--replay") {
            // One branch serves both options, with the name choosing the message and the field.
            // They may be given together, which records the replay anew.
            if (!takeValue(name == "--record" ? "a file to write (--record FILE)" : "a replay file (--replay FILE)"))
                return r;
            if (value.empty()) return fail("tarbo: " + name + " needs a file name");
            (name == "--record" ? o.record : o.replay) = value;
        } else if (name == "--levels") {
            if (!takeValue("a folder (--levels DIR, holding map/lv_N.tmx)")) return r;
            if (value.empty()) return fail("tarbo: --levels needs a folder");
            o.levelsDir = value;
        } else if (name == "--watch") {
            if (!noValue()) return r;
            o.watch = true;
        } else if (name == "--autoplay") {
            return fail("tarbo: --autoplay needs the bot, which this build does not have yet");
        } else if (name.rfind("-", 0) == 0) {
            // Quotes the whole argument as typed, since name has already lost its "=value" part. A
            // lone "-" ends up here too.
            return fail("tarbo: unknown option '" + args[i] + "'");
        } else {
            return fail("tarbo: unexpected argument '" + args[i] + "' (options start with --)");
        }
    }

    if (atFrameGiven && o.screenshot.empty()) return fail("tarbo: --at-frame needs --screenshot FILE");
    // Only the first clash in the chain is named, so a user with several sees them one run at a
    // time. The test on seedGiven must come before the headless rule near the end, which sets that
    // flag itself and would make every headless replay look as if it had --seed.
    if (!o.replay.empty()) {
        // The replay file says how the run starts and when it ends.
        const char* given = o.level > 0          ? "--level"
                            : o.seedGiven        ? "--seed"
                            : windowGiven        ? "--window"
                            : o.fullscreen       ? "--fullscreen"
                            : framesGiven        ? "--frames"
                            : !o.saveDir.empty() ? "--save-dir"
                            : !o.taps.empty()    ? "--taps"
                            : !o.script.empty()  ? "--script"
                            : o.watch            ? "--watch"
                                                 : nullptr;
        if (given)
            return fail(
                std::string("tarbo: --replay takes the level, seed, window and save from its file and plays its "
                            "own input; drop ") +
                given);
    } else if (!o.record.empty() && o.level == 0) {
        // Reached only without --replay: a replay being recorded anew takes its level from its
        // file and needs no --level.
        return fail("tarbo: --record needs --level N (a replay starts straight in its level)");
    }
    // A replay with --watch was already refused above, so these two checks deal with ordinary
    // runs.
    if (o.watch && o.level == 0) return fail("tarbo: --watch needs --level N, the level to watch");
    if (o.watch && !o.record.empty())
        return fail("tarbo: --watch restarts the level on every edit, which no replay can repeat; drop --record");
    if (o.headless && o.fullscreen) return fail("tarbo: --fullscreen needs a window; drop it or --headless");
    if (o.fullscreen && windowGiven) return fail("tarbo: --fullscreen takes the screen's size; drop --window");
    // Compared only when both were typed. "--frames 100 --at-frame 100" passes, since the last
    // frame can be captured, and 101 does not. If only --at-frame is given, a headless run is
    // lengthened below instead.
    if (framesGiven && atFrameGiven && o.atFrame > o.frames)
        return fail("tarbo: --at-frame " + std::to_string(o.atFrame) + " is after the last frame (--frames " +
                    std::to_string(o.frames) + ")");
    // A headless run has no window to close, so it needs an end. With the default of 600,
    // "--at-frame 900" runs 900 frames and "--at-frame 50" still runs 600. A replay is left out
    // because its file sets the end.
    if (o.headless && !framesGiven && o.replay.empty())
        o.frames = atFrameGiven ? std::max(o.atFrame, kDefaultHeadlessFrames) : kDefaultHeadlessFrames;
    // Has to follow the frame default above: a plain headless screenshot then captures frame 600,
    // the last one. Where no frame count is set, as in a window without --frames, it is frame 1.
    if (!o.screenshot.empty() && !atFrameGiven) o.atFrame = o.frames > 0 ? o.frames : 1;
    // A headless run is reproducible: it always seeds, with 1 unless told.
    if (o.headless) o.seedGiven = true;
    r.ok = true;
    return r;
}

// The text repeats defaults and limits by hand, such as 600 frames, 1280x720 and 8K, so a change
// to the constants or to an option in parse() has to be made here as well.
std::string CommandLine::usage() {
    return "usage: tarbo [options]\n"
           "  --data DIR          the game's data folder (res/, cos/, spine/); default: the installed or built-in one\n"
           "  --save-dir DIR      where the save file and settings go; default: $XDG_DATA_HOME/tarbo/\n"
           "  --level N           start straight in level N\n"
           "  --headless          no window: fixed 1/60 s frames (600 unless --frames)\n"
           "  --frames N          stop after N frames\n"
           "  --seed S            seed of the random generator (headless default: 1)\n"
           "  --screenshot FILE   write a PNG of one frame (works headless)\n"
           "  --at-frame N        the frame to capture (default: the last one, or the first in a window)\n"
           "  --window WxH        window (and headless screenshot) size in pixels (default 1280x720, at most 8K)\n"
           "  --fullscreen        fill the screen\n"
           "  --mute              no sound\n"
           "  --script FILE       play timed input from FILE, one event a line from the first frame:\n"
           "                        FRAME down|move|up X Y   a touch at design point X Y (1280x720, y up)\n"
           "                        FRAME press|release KEY  left right up down enter back dpad-left ...\n"
           "                      FRAME is a frame number (1 = first) or seconds such as 2.5s; # comments\n"
           "  --taps LIST         touches by frame of play, FRAME:LENGTH,... (down at FRAME, held LENGTH\n"
           "                      frames; frame 1 is the level's first frame, restarts keep counting)\n"
           "  --trace FILE        the run in JSON lines: screens and dialogs, each frame of play, deaths, ...\n"
           "  --record FILE       write a replay: the seed, level, skin, window and save, every touch and key\n"
           "                      by frame of play, and a hash of the play state every 300 frames (needs --level)\n"
           "  --replay FILE       play a replay back and check every hash; a changed outcome names the first\n"
           "                      frame whose hash differs (exit status 3); with --record FILE, record it anew\n"
           "  --levels DIR        look for level files (DIR/map/lv_N.tmx) in DIR first\n"
           "  --watch             with --level N: start the level again whenever its file or a tile set it\n"
           "                      uses changes on disk (a broken edit is logged; the last good level goes on)\n"
           "  --help              this text\n"
           "input: left mouse button, a finger, Space or a gamepad's face button = the touch;\n"
           "       arrows and Enter (a gamepad's D-pad and Start) = the remote's keys\n";
}

} // namespace desktop
