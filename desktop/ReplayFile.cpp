/*
 * Turns a recorded run into text and reads it back. headerText(), inputLine() and hashLine() each
 * make one part of the format, and text() joins them in the order parse() demands: version,
 * header, then lines by rising frame, with the end line last. load() only fetches the file and
 * hands it to parse(), which fills a separate object and replaces this one once the whole text has
 * passed. A change to a written word or number form needs the same change in parse().
 */
#include "desktop/ReplayFile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "core/Files.h"
#include "desktop/InputScript.h"
#include "desktop/PlayStateHash.h"

namespace desktop {

using engine::KeyCode;

namespace {

// Longer than any run anyone records (about 19 days at 60 frames a second).
constexpr long long kLastFrame = 100'000'000;
// Touches far outside any screen are no input anyone made.
constexpr float kFarthestPoint = 1e6f;
// Bounds key numbers only; a key given by name does not pass through this limit.
constexpr int kLargestKeyCode = 1023;
constexpr int kLargestWindow = 16384;

// The whole text must be a number: "12x" fails because reading stops at the x, and so do a leading
// space or plus sign. A number out of range may already stand in `out`, so use it only after true.
bool readInteger(const std::string& text, long long min, long long max, long long& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out >= min && out <= max;
}

bool readCoordinate(const std::string& text, float& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also reads "inf" and "nan", which is why the value must be finite as well as in
    // range.
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out) &&
           std::fabs(out) <= kFarthestPoint;
}

// Splits at the first x, so "1280x720" gives 1280 and 720, while "1280x720x2" fails on "720x2".
// `w` and `h` change only when both sides are good.
bool readWindow(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    long long a = 0, b = 0;
    if (x == std::string::npos || !readInteger(text.substr(0, x), 1, kLargestWindow, a) ||
        !readInteger(text.substr(x + 1), 1, kLargestWindow, b))
        return false;
    w = int(a), h = int(b);
    return true;
}

// A name goes before a number, matching keyText(), which writes a number only for a key it finds
// no name for.
bool readKey(const std::string& text, KeyCode& key) {
    if (auto named = InputScript::keyNamed(text)) {
        key = *named;
        return true;
    }
    long long code = 0;
    if (!readInteger(text, 0, kLargestKeyCode, code)) return false;
    key = KeyCode(int(code));
    return true;
}

const char* kindWord(ReplayFile::Input::Kind kind) {
    using Kind = ReplayFile::Input::Kind;
    // There is no default case, so compilers can warn when a new kind lacks its word. parse() must
    // know the same words.
    switch (kind) {
    case Kind::DOWN: return "down";
    case Kind::MOVE: return "move";
    case Kind::UP: return "up";
    case Kind::CANCEL: return "cancel";
    case Kind::PRESS: return "press";
    case Kind::RELEASE: return "release";
    }
    return "?";
}

// Splits at any run of white space, so spacing between words carries no meaning; a blank line
// gives no words.
std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

} // namespace

std::string ReplayFile::exactNumber(float value) {
    // Negative zero equals 0 too, so it is written as "0" and never as "-0".
    if (value == 0) return "0";
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float,
    // whatever the locale.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string ReplayFile::keyText(KeyCode key) {
    // The first listed name that maps to the key wins, so a key with two names is always written
    // the same way.
    std::istringstream names(InputScript::keyNames());
    for (std::string name; names >> name;)
        if (InputScript::keyNamed(name) == key) return name;
    return std::to_string(int(key));
}

std::string ReplayFile::inputLine(const Input& input) {
    std::string line = std::to_string(input.frame);
    line += ' ';
    line += kindWord(input.kind);
    line += ' ';
    // Keys have no point and touches have no key, so each kind writes only the fields that parse()
    // expects for it.
    if (input.kind == Input::Kind::PRESS || input.kind == Input::Kind::RELEASE) {
        line += keyText(input.key);
    } else {
        line += exactNumber(input.point.x);
        line += ' ';
        line += exactNumber(input.point.y);
        // Finger 1 is the default of Input and is left out: "150 down 640 360" is finger 1, "150
        // down 640 360 finger 2" the second.
        if (input.finger != 1) {
            line += " finger ";
            line += std::to_string(input.finger);
        }
    }
    line += '\n';
    return line;
}

std::string ReplayFile::hashLine(int frame, uint64_t value, bool isEnd) {
    return std::to_string(frame) + (isEnd ? " end " : " hash ") + PlayStateHash::hex(value) + "\n";
}

std::string ReplayFile::headerText() const {
    std::string out =
        "# A Tarbo replay: the input of a run by frame of play and its play-state hashes (docs/formats.md).\n";
    out += "tarbo-replay " + std::to_string(kVersion) + "\n";
    out += "seed " + std::to_string(seed) + "\n";
    // Level 0 means not set and gives no line; parse() refuses a text without a level.
    if (level > 0) out += "level " + std::to_string(level) + "\n";
    if (!skin.empty()) out += "skin " + skin + "\n";
    out += "window " + std::to_string(windowWidth) + "x" + std::to_string(windowHeight) + "\n";
    if (hasMapHash) out += "map " + PlayStateHash::hex(mapHash) + "\n";
    // Each line gets the prefix "save " even when it is empty, so blank lines of the save file
    // survive the round trip.
    if (hasSaveFile)
        for (const std::string& line : saveLines) out += "save " + line + "\n";
    if (hasHostSettings)
        for (const std::string& line : hostLines) out += "host " + line + "\n";
    return out;
}

std::string ReplayFile::text() const {
    std::string out = headerText();
    size_t nextHash = 0;
    // Writes the hashes not yet written up to `frame`. `nextHash` only moves forward, so each is
    // written once, provided both lists are in frame order.
    auto hashesThrough = [&](int frame) {
        for (; nextHash < hashes.size() && hashes[nextHash].frame <= frame; ++nextHash)
            out += hashLine(hashes[nextHash].frame, hashes[nextHash].value, false);
    };
    // A frame's input comes before its hash: the input is delivered as the frame starts, the hash
    // is taken once it has run.
    for (const Input& input : inputs) {
        // With a hash at 300, an input at frame 300 asks for hashes through 299 and so comes
        // first, while an input at 301 lets the hash out before it.
        hashesThrough(input.frame - 1);
        out += inputLine(input);
    }
    // Hashes after the last input, or all of them when there was no input, are still due here.
    hashesThrough(std::numeric_limits<int>::max());
    if (endFrame > 0) out += hashLine(endFrame, endHash, true);
    return out;
}

bool ReplayFile::load(const std::string& path, std::string& error) {
    std::string text;
    // The size limit goes into the read itself, and the message shows it in MiB: 64 << 20 bytes
    // shifted back by 20 gives 64.
    switch (engine::Files::readRegular(path, text, kMaxBytes)) {
    case engine::Files::ReadStatus::OK: return parse(text, path, error);
    case engine::Files::ReadStatus::TOO_LARGE:
        error = "tarbo: replay " + path + " is larger than " + std::to_string(kMaxBytes >> 20) +
                " MiB; it is not a replay tarbo wrote";
        return false;
    default:
        error = "tarbo: cannot read the replay '" + path + "'; pass --replay with a file that tarbo --record wrote";
        return false;
    }
}

bool ReplayFile::parse(const std::string& text, const std::string& name, std::string& error) {
    // Everything is read into this object, so a failure at any line leaves the caller's replay as
    // it was.
    ReplayFile read;
    int lineNo = 0;
    // Always returns false, so a check can report and leave in one statement. It reads `lineNo` at
    // the time of the call; errors found after the loop name the last line.
    auto fail = [&](const std::string& why) {
        error = "tarbo: replay " + name + " line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    if (text.size() > kMaxBytes) return fail("the file is larger than a replay can be");

    bool versionSeen = false, seedSeen = false, levelSeen = false, skinSeen = false, windowSeen = false;
    bool inputStarted = false;
    int lastFrame = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t newline = text.find('\n', start);
        std::string raw = text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
        // A last line without a line break still counts: `start` moves to the end of the text and
        // the loop stops after it.
        start = newline == std::string::npos ? text.size() : newline + 1;
        ++lineNo;
        // Drops the carriage return of Windows line ends, which would otherwise become part of
        // saved lines.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();

        // The save file and the host's settings are kept line by line, exactly as they were.
        bool isSave = raw.rfind("save", 0) == 0 && (raw.size() == 4 || raw[4] == ' ');
        // Tested before comments are cut and words split, since saved content may hold '#' and
        // runs of spaces. The fifth character must be a space, so "hosts" is no match, while a
        // bare "host" stands for an empty line.
        bool isHost = raw.rfind("host", 0) == 0 && (raw.size() == 4 || raw[4] == ' ');
        if (isSave || isHost) {
            // These lines skip the general version check further down, so they need their own.
            if (!versionSeen) return fail("the first line must be 'tarbo-replay 1'");
            if (inputStarted) return fail("'save' and 'host' lines belong to the header, before the input");
            // Cuts the word and one space: "save <me_may/>" keeps "<me_may/>", and further leading
            // spaces stay.
            std::string content = raw.size() > 5 ? raw.substr(5) : std::string();
            if (isSave) {
                read.hasSaveFile = true;
                read.saveLines.push_back(content);
            } else {
                read.hasHostSettings = true;
                read.hostLines.push_back(content);
            }
            continue;
        }

        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::vector<std::string> w = wordsOf(raw);
        // Blank and comment lines are skipped but counted, so a note may stand above the version
        // line and error line numbers still fit the file.
        if (w.empty()) continue;
        long long n = 0;

        if (!versionSeen) {
            if (w[0] != "tarbo-replay" || w.size() != 2) return fail("the first line must be 'tarbo-replay 1'");
            if (!readInteger(w[1], 1, std::numeric_limits<int>::max(), n))
                return fail("'" + w[1] + "' is not a version number");
            if (n > kVersion)
                return fail("this replay is of version " + w[1] + ", made by a newer tarbo; this one reads version " +
                            std::to_string(kVersion));
            versionSeen = true;
            continue;
        }
        // Frames start at 1, so an `endFrame` above 0 can only come from an end line already read.
        if (read.endFrame > 0) return fail("nothing may follow the 'end' line");

        // The first word decides the kind of line. A 0 is no frame, so "0 down 640 360" is treated
        // as a header line and refused there.
        const bool isFrame = readInteger(w[0], 1, kLastFrame, n);
        if (!isFrame) {
            // A header line.
            if (inputStarted)
                return fail("'" + w[0] +
                            "' is not a replay line (FRAME down, move, up, cancel, press, release, hash or end)");
            // Sets the flag at the first use and fails at the second; the caller must return false
            // itself when this does.
            auto once = [&](bool& seen) {
                if (seen) return fail("'" + w[0] + "' is given twice");
                seen = true;
                return true;
            };
            if (w[0] == "seed") {
                if (!once(seedSeen)) return false;
                if (w.size() != 2 || !readInteger(w[1], 0, std::numeric_limits<uint32_t>::max(), n))
                    return fail("'seed' takes one number from 0 to 4294967295");
                read.seed = uint32_t(n);
            } else if (w[0] == "level") {
                if (!once(levelSeen)) return false;
                if (w.size() != 2 || !readInteger(w[1], 1, 9999, n))
                    return fail("'level' takes one level number (1 or more)");
                read.level = int(n);
            } else if (w[0] == "skin") {
                if (!once(skinSeen)) return false;
                if (w.size() != 2) return fail("'skin' takes one pack id (such as pack_1)");
                read.skin = w[1];
            } else if (w[0] == "window") {
                if (!once(windowSeen)) return false;
                if (w.size() != 2 || !readWindow(w[1], read.windowWidth, read.windowHeight))
                    return fail("'window' takes a size in pixels such as 1280x720");
            } else if (w[0] == "map") {
                // `hasMapHash` serves as the seen flag here, and is set only once the hash has
                // been read.
                if (read.hasMapHash) return fail("'map' is given twice");
                if (w.size() != 2 || !PlayStateHash::readHex(w[1], read.mapHash))
                    return fail("'map' takes the level file's hash, sixteen hex digits");
                read.hasMapHash = true;
            } else {
                return fail(
                    "'" + w[0] +
                    "' is neither a header line (seed, level, skin, window, map, save, host) nor a frame number");
            }
            continue;
        }

        // An input, hash or end line.
        if (!levelSeen || !seedSeen) return fail("the header needs its 'seed' and 'level' lines before the input");
        inputStarted = true;
        // Copied now because `n` is used again for the finger number.
        const int frame = int(n);
        // An equal frame is allowed, since several inputs can fall in one frame and keep their
        // file order; 150 after 151 is refused.
        if (frame < lastFrame)
            return fail("frame " + w[0] + " comes after frame " + std::to_string(lastFrame) +
                        " (lines go in frame order)");
        lastFrame = frame;
        if (w.size() < 2)
            return fail("frame " + w[0] + " needs what happens (down, move, up, cancel, press, release, hash or end)");
        const std::string& what = w[1];
        if (what == "hash" || what == "end") {
            uint64_t value = 0;
            if (w.size() != 3 || !PlayStateHash::readHex(w[2], value))
                return fail("'" + what + "' takes the play-state hash, sixteen hex digits");
            if (what == "end") {
                read.endFrame = frame;
                read.endHash = value;
            } else {
                // Comparing with the last hash is enough, as frames never go down. An end line may
                // share its frame with a hash.
                if (!read.hashes.empty() && read.hashes.back().frame == frame)
                    return fail("frame " + w[0] + " has two hashes");
                read.hashes.push_back({frame, value});
            }
            continue;
        }
        Input input;
        input.frame = frame;
        if (what == "down" || what == "move" || what == "up" || what == "cancel") {
            input.kind = what == "down"   ? Input::Kind::DOWN
                         : what == "move" ? Input::Kind::MOVE
                         : what == "up"   ? Input::Kind::UP
                                          : Input::Kind::CANCEL;
            // Four words are frame, kind, X and Y; six add "finger" and its number. Five would be
            // a finger without a number.
            if (w.size() != 4 && w.size() != 6)
                return fail("'" + what + "' takes a point X Y in design points, then 'finger N' for a second finger");
            if (!readCoordinate(w[2], input.point.x) || !readCoordinate(w[3], input.point.y))
                return fail("'" + w[2] + " " + w[3] + "' is not a point (two numbers, such as 640 360)");
            if (w.size() == 6) {
                if (w[4] != "finger" || !readInteger(w[5], 1, kMaxFingers, n))
                    return fail("'" + w[4] + " " + w[5] + "' is not 'finger N' with N from 1 to " +
                                std::to_string(kMaxFingers));
                input.finger = int(n);
            }
        } else if (what == "press" || what == "release") {
            input.kind = what == "press" ? Input::Kind::PRESS : Input::Kind::RELEASE;
            if (w.size() != 3 || !readKey(w[2], input.key))
                return fail("'" + what + "' takes a key (" + InputScript::keyNames() + ", or a key number)");
        } else {
            return fail("'" + what + "' is not a replay line (down, move, up, cancel, press, release, hash or end)");
        }
        read.inputs.push_back(input);
    }
    if (!versionSeen) return fail("the first line must be 'tarbo-replay 1'");
    // Checked again for a text with no frame lines, which never reaches the same check in the
    // loop.
    if (!levelSeen || !seedSeen) return fail("the header needs its 'seed' and 'level' lines");
    *this = std::move(read);
    // Clears any message left from an earlier attempt, so an empty `error` goes with true.
    error.clear();
    return true;
}

} // namespace desktop
