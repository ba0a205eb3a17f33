/*
 * Turns a live run into a replay file. Listeners pass touches and keys to heard, which gives them
 * a frame number or, before play, parks them until onFrame knows whether play has begun. startPlay
 * writes the header first, then parked and later input goes through record, which numbers the
 * fingers and writes the lines. onFrame also hashes the play at intervals, and finish adds the
 * closing hash. Once _finished is set or _file is null, the callbacks do nothing.
 */
#include "desktop/ReplayRecorder.h"

#include <limits>
#include <sstream>

#include "assets/DataSkin.h"
#include "core/Files.h"
#include "core/Log.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopHostSettings.h"
#include "desktop/PlayClock.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "persistence/UserData.h"
#include "platform/View.h"
#include "stage/Stage.h"
#include "world/WorldGame.h"

namespace desktop {

using Kind = ReplayFile::Input::Kind;

namespace {

// Asked before every other listener, so nothing the game does can hide input from the recorder.
constexpr int kFirstPriority = std::numeric_limits<int>::min();

// Splits text at line feeds and drops a carriage return before them, so "a\r\nb\n" gives "a" and
// "b". Blank lines inside the text are kept, a final line feed adds no empty line, and empty text
// gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

void ReplayRecorder::readSaveFolder(ReplayFile& into) {
    auto* files = engine::Files::getInstance();
    const std::string folder = files->getWritablePath();
    const std::string save = folder + kSaveFile; // the writable path ends in a slash
    into.hasSaveFile = files->exists(save);
    // Both cases assign the lines, so nothing left in `into` from an earlier read survives.
    into.saveLines = into.hasSaveFile ? linesOf(files->readText(save)) : std::vector<std::string>();
    // The host's settings as they take effect; a folder with the defaults keeps the replay short.
    const std::string settings = DesktopHostSettings::load(DesktopHost::pathOf(DesktopHost::SETTINGS_FILE)).toJson();
    into.hasHostSettings = settings != DesktopHostSettings::defaults().toJson();
    into.hostLines = into.hasHostSettings ? linesOf(settings) : std::vector<std::string>();
}

ReplayRecorder::ReplayRecorder(const std::string& path, PlayClock& clock, uint32_t seed, int windowWidth,
                               int windowHeight)
    : _clock(clock) {
    _recording.seed = seed;
    _recording.windowWidth = windowWidth;
    _recording.windowHeight = windowHeight;
    readSaveFolder(_recording);
    _file = std::fopen(path.c_str(), "w");
    // Without a file no listener or observer is registered, and both listener pointers stay null,
    // which the destructor allows for. Callers learn of it through isOpen().
    if (!_file) return;

    auto* events = engine::EventDispatcher::getInstance();
    _touches = engine::TouchListener::create();
    _touches->retain();
    _touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
        heard(Kind::DOWN, t->getId(), t->getLocation(), engine::KeyCode::NONE);
        return true; // to hear its end; the recorder never swallows it
    };
    _touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
        heard(Kind::MOVE, t->getId(), t->getLocation(), engine::KeyCode::NONE);
    };
    _touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
        heard(Kind::UP, t->getId(), t->getLocation(), engine::KeyCode::NONE);
    };
    _touches->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
        heard(Kind::CANCEL, t->getId(), t->getLocation(), engine::KeyCode::NONE);
    };
    events->addListenerAtPriority(_touches, kFirstPriority);
    _keys = engine::KeyListener::create();
    _keys->retain();
    // Keys have no touch id or point; record looks at the kind first and never uses the 0 passed
    // here.
    _keys->onKeyPressed = [this](engine::KeyCode key, engine::Event*) { heard(Kind::PRESS, 0, {}, key); };
    _keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) { heard(Kind::RELEASE, 0, {}, key); };
    events->addListenerAtPriority(_keys, kFirstPriority);
    // This callback and the listeners' hold the recorder's address. The destructor removes the
    // listeners but not this observer, so the clock must not report frames once the recorder is
    // gone.
    clock.addObserver([this](const PlayClock& c) { onFrame(c); });
}

ReplayRecorder::~ReplayRecorder() {
    // The end line needs the open file and the final hash, so it is written before anything is
    // taken down. The dispatcher may already be gone by then, hence findInstance and the null
    // check; the retained listeners are released either way.
    finish();
    if (auto* events = engine::EventDispatcher::findInstance()) {
        if (_touches) events->removeListener(_touches);
        if (_keys) events->removeListener(_keys);
    }
    if (_touches) _touches->release();
    if (_keys) _keys->release();
}

void ReplayRecorder::write(const std::string& text) {
    if (!_file) return;
    std::fwrite(text.data(), 1, text.size(), _file);
    // Flushing each time gets the text out of the stdio buffer, where a crash would lose it.
    std::fflush(_file);
}

// Numbers are reused: with fingers 1 and 2 down, lifting finger 1 makes 1 the next number given.
// As record calls this only with fewer than kMaxFingers held, the result never exceeds that limit.
int ReplayRecorder::freeFinger() const {
    for (int finger = 1;; ++finger) {
        bool held = false;
        for (const auto& [id, f] : _fingers) held = held || f == finger;
        if (!held) return finger;
    }
}

void ReplayRecorder::heard(Kind kind, int touchId, const engine::Vec2& point, engine::KeyCode key) {
    if (_finished || !_file) return;
    ReplayFile::Input input;
    input.kind = kind;
    input.point = point;
    input.key = key;
    if (!_playing) {
        // Whether this frame is the first of play is known once it has run.
        _waiting.push_back(input);
        // The two waiting lists run in parallel, entry i of one belonging to entry i of the other,
        // so they must be filled, cleared and swapped together.
        _waitingTouches.push_back(touchId);
        return;
    }
    // Delivered as the frame after the last counted one begins.
    input.frame = _clock.frame() + 1;
    record(input, touchId);
}

void ReplayRecorder::record(ReplayFile::Input input, int touchId) {
    if (input.kind != Kind::PRESS && input.kind != Kind::RELEASE) {
        auto it = _fingers.find(touchId);
        if (input.kind == Kind::DOWN) {
            if (it != _fingers.end()) return; // the queue never starts a touch twice
            // A touch over the limit gets no entry in _fingers, so its later moves and its end are
            // dropped too, and the file never holds half a touch.
            if (int(_fingers.size()) >= ReplayFile::kMaxFingers) return;
            input.finger = freeFinger();
            _fingers[touchId] = input.finger;
        } else {
            // The rest of a touch that began before play means nothing to the level.
            if (it == _fingers.end()) return;
            input.finger = it->second;
            // The number is copied into the input before the entry goes, since erasing makes `it`
            // invalid. From then on the finger number is free for another touch.
            if (input.kind == Kind::UP || input.kind == Kind::CANCEL) _fingers.erase(it);
        }
    }
    _recording.inputs.push_back(input);
    write(ReplayFile::inputLine(input));
}

void ReplayRecorder::startPlay(const PlayClock& clock) {
    _playing = true;
    const WorldGame* world = clock.world();
    _recording.level = world ? world->getLevelMap() : 0;
    std::string skin = UserData::share()->getSKinSelected();
    _recording.skin = skin.empty() ? myData::DataSkin::share()->getPackIdDefault() : skin;
    // Needs the level set above, and also fills hasMapHash. The header must come last, once level,
    // skin and hash are known, and before any input line.
    _recording.mapHash = PlayStateHash::ofLevelFile(_recording.level, _recording.hasMapHash);
    write(_recording.headerText());
}

void ReplayRecorder::onFrame(const PlayClock& clock) {
    if (_finished || !_file) return;
    if (!_playing) {
        if (clock.frame() == 0) {
            // Splash or loading screen: not play.
            _waiting.clear();
            _waitingTouches.clear();
            return;
        }
        // The header has to be in the file before the parked input is recorded below.
        startPlay(clock);
        std::vector<ReplayFile::Input> waiting;
        std::vector<int> ids;
        waiting.swap(_waiting);
        ids.swap(_waitingTouches);
        // The input delivered as the first frame of play began.
        for (size_t i = 0; i < waiting.size(); ++i) {
            waiting[i].frame = clock.frame();
            record(waiting[i], ids[i]);
        }
    }
    _lastFrame = clock.frame();
    noteWindowShape(clock.frame());
    _hash.addFrame(clock.frame(), clock.world());
    // Every frame goes into _hash, but only multiples of kHashInterval get a line, which keeps the
    // file small.
    if (clock.frame() % ReplayFile::kHashInterval == 0) {
        _recording.hashes.push_back({clock.frame(), _hash.value()});
        write(ReplayFile::hashLine(clock.frame(), _hash.value(), false));
    }
}

void ReplayRecorder::noteWindowShape(int frame) {
    // Runs on every frame of play until a change has been noted; while there is no view it simply
    // tries again on the next frame.
    if (_windowNoted) return;
    auto* stage = engine::Stage::findInstance();
    const engine::View* view = stage ? stage->getView() : nullptr;
    if (!view) return;
    const engine::Size size = view->getFrameSize();
    if (int(size.width) == _recording.windowWidth && int(size.height) == _recording.windowHeight) return;
    // The shape of the screen is part of the rules (the camera, being left behind, falling out):
    // a replay plays in the recorded shape, so from here on it may go another way.
    _windowNoted = true;
    const std::string note = "# the window became " + std::to_string(int(size.width)) + "x" +
                             std::to_string(int(size.height)) + " by frame " + std::to_string(frame) +
                             "; a replay keeps the first size and may differ from here on\n";
    write(note);
    // Leaves out the leading "# " and the final line break: two characters in front and one behind
    // make the size less 3.
    engine::log("replay: %s", note.substr(2, note.size() - 3).c_str());
}

void ReplayRecorder::finish() {
    if (_finished || !_file) return;
    // Set before writing so that a second call, such as the destructor's after an explicit
    // finish(), returns at once.
    _finished = true;
    if (_playing && _lastFrame > 0) {
        // The end hash covers the last frame even when that is no multiple of kHashInterval, so a
        // replay can be checked to its very end.
        _recording.endFrame = _lastFrame;
        _recording.endHash = _hash.value();
        write(ReplayFile::hashLine(_lastFrame, _hash.value(), true));
    } else {
        // startPlay never ran, so the header is still unwritten and holds only what the
        // constructor gathered.
        write(_recording.headerText());
        write("# the run ended before its first frame of play: nothing to replay\n");
    }
    std::fclose(_file);
    _file = nullptr;
}

} // namespace desktop
