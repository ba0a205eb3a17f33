#include "desktop/DesktopApp.h"

#include "desktop/DataFolder.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopWindow.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "audio/AudioPlayer.h"
#include "audio/SdlMixerAudioBackend.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/Random.h"
#include "input/EventDispatcher.h"
#include "platform/Application.h"
#include "platform/View.h"
#include "render/SoftwareRenderer.h"
#include "render/Texture.h"
#include "render/WindowRenderer.h"
#include "scene/Scene.h"
#include "stage/Stage.h"

namespace fs = std::filesystem;

namespace desktop {

namespace {

constexpr const char* kTitle = "Tarbo";
constexpr const char* kConsoleDriver = "kmsdrm";
constexpr const char* kHeadlessHint = "tarbo --headless --frames 600 --screenshot shot.png";

std::vector<std::string> dataDirCandidates() {
    std::vector<std::string> dirs;
    if (char* base = SDL_GetBasePath()) {
        std::string b = base;
        SDL_free(base);
        dirs.push_back(b + "data");
        dirs.push_back(b + "../share/tarbo/data");
    }
    dirs.emplace_back(TARBO_DATA_DIR);
    return dirs;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

DesktopApp::DesktopApp(DesktopOptions options, engine::Application& app)
    : _options(std::move(options)), _app(app),
      _message([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }) {}

DesktopApp::~DesktopApp() {
    _shape.reset();
    closeWindow();
}

void DesktopApp::say(const std::string& line) const {
    if (_message) _message(line);
}

double DesktopApp::clampFrameTime(double seconds) {
    if (!(seconds > 0)) return 0;
    return seconds < kMaxFrameTime ? seconds : kMaxFrameTime;
}

std::string DesktopApp::defaultDataDir() {
    for (const std::string& dir : dataDirCandidates())
        if (isDirectory(dir) && DataFolder::missingParts(dir).empty()) return dir;
    return "";
}

int DesktopApp::prepareFiles() {
    auto* files = engine::Files::getInstance();
    std::string data = _options.dataDir.empty() ? defaultDataDir() : _options.dataDir;
    if (data.empty() || !isDirectory(data)) {
        if (_options.dataDir.empty()) {
            std::string looked;
            for (const std::string& dir : dataDirCandidates()) looked += (looked.empty() ? "" : ", ") + dir;
            say("tarbo: no data folder found (looked in " + looked +
                "); pass --data DIR with the folder that holds res/, cos/ and spine/");
        } else {
            say("tarbo: data folder '" + data +
                "' not found; pass --data DIR with the folder that holds res/, cos/ and spine/");
        }
        return kExitBadSetup;
    }
    // A folder without the game's files would start a game with nothing in it.
    if (std::string missing = DataFolder::missingParts(data); !missing.empty()) {
        say("tarbo: data folder '" + data + "' does not hold the game's files (no " + missing +
            "); pass --data DIR with the folder that holds res/, cos/ and spine/");
        return kExitBadSetup;
    }
    if (_options.level > 0) {
        std::vector<int> levels = DataFolder::levels(data);
        // --levels DIR holds "map/lv_N.tmx" files of its own, found before the data folder's.
        if (!_options.levelsDir.empty()) {
            std::vector<int> more;
            DataFolder::addLevels(fs::path(_options.levelsDir) / "map", more);
            levels.insert(levels.end(), more.begin(), more.end());
            std::sort(levels.begin(), levels.end());
        }
        if (std::find(levels.begin(), levels.end(), _options.level) == levels.end()) {
            std::string where =
                "'" + data + "'" + (_options.levelsDir.empty() ? "" : " or '" + _options.levelsDir + "'");
            say("tarbo: --level " + std::to_string(_options.level) + ": there is no such level in " + where +
                "; the levels there are " + DataFolder::describe(levels));
            return kExitBadSetup;
        }
    }
    std::error_code ec;
    fs::path root = fs::absolute(data, ec);
    files->setResourceRoot(ec ? data : root.lexically_normal().string());

    if (!_options.saveDir.empty()) {
        const std::string& dir = _options.saveDir;
        fs::create_directories(dir, ec);
        if (!isDirectory(dir) || ::access(dir.c_str(), W_OK) != 0) {
            say("tarbo: cannot use '" + dir + "' as the save folder (" +
                (ec ? ec.message() : std::string(isDirectory(dir) ? "not writable" : "not a folder")) +
                "); pass --save-dir with a folder you can write to");
            return kExitBadSetup;
        }
        files->setWritablePath(dir);
    }

    // Headless runs always take a seed so that they repeat exactly; a window plays a fresh game.
    uint32_t seed =
        _options.seedGiven ? _options.seed : uint32_t(std::time(nullptr)) ^ uint32_t(SDL_GetPerformanceCounter());
    engine::Random::getInstance().seed(seed);

    // Pixels are needed wherever something is drawn: a window, or a headless screenshot.
    engine::Texture::setKeepPixels(!_options.headless || !_options.screenshot.empty());
    // The Java side's stand-in answers the game's requests from the save folder's settings file.
    desktop::installDesktopHost();
    return kExitOk;
}

void DesktopApp::prepareAudio() {
    // Headless runs keep the silent player's ids and timings, so they repeat exactly.
    bool sound = !_options.headless && !_options.mute;
    engine::AudioPlayer::setBackend(sound ? engine::SdlMixerAudioBackend::create() : nullptr);
}

void DesktopApp::makeView(int frameWidth, int frameHeight) {
    // The platform's view exists before the start-up hook, sized as the window; the hook sets the
    // design resolution (the engine's default until then: 1280 × 720, fixed width).
    auto view = std::make_shared<engine::View>(kTitle, engine::Size(float(frameWidth), float(frameHeight)));
    view->setDesignSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::Stage::getInstance()->setView(view);
    _input.setView(view.get(), frameWidth, frameHeight);
}

void DesktopApp::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: _focused = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: _focused = true; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: _minimized = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: _minimized = false; break;
    default: return;
    }
    bool background = !_focused || _minimized;
    if (background && !_background)
        enterBackground();
    else if (!background && _background)
        enterForeground();
}

void DesktopApp::enterBackground() {
    _background = true;
    // A button held while the window lost focus never reports its release.
    _input.cancelAll();
    _gamepads.cancelAll();
    _app.onBackground();
}

void DesktopApp::enterForeground() {
    _background = false;
    _app.onForeground();
}

bool DesktopApp::writeOffScreenScreenshot(const std::string& path) const {
    auto* stage = engine::Stage::getInstance();
    engine::Size frame = stage->getView() ? stage->getView()->getFrameSize()
                                          : engine::Size(float(_options.windowWidth), float(_options.windowHeight));
    engine::SoftwareRenderer renderer(int(frame.width), int(frame.height));
    renderer.render(stage->getRunningScene());
    return renderer.savePNG(path);
}

int DesktopApp::startPlayTools() {
    std::string error;
    if (_playTools.start(_options, engine::Stage::getInstance()->getView(), error)) return kExitOk;
    say(error);
    return kExitBadSetup;
}

int DesktopApp::run() {
    std::string error;
    if (!_playTools.prepare(_options, error)) {
        say(error);
        return kExitBadSetup;
    }
    int rc = _options.headless ? runHeadless() : runWindow();
    if (!_playTools.finish(_message) && rc == kExitOk) rc = kExitReplayDiffers;
    engine::AudioPlayer::shutdown();
    engine::Stage::destroyInstance();
    closeWindow();
    return rc;
}

int DesktopApp::runHeadless() {
    if (int rc = prepareFiles()) return rc;
    prepareAudio();
    makeView(_options.windowWidth, _options.windowHeight);
    if (int rc = startPlayTools()) return rc;
    if (!_app.onLaunch()) {
        say("tarbo: the game did not start; the log above says why");
        return kExitFailed;
    }
    _playTools.gameLaunched();
    auto* stage = engine::Stage::getInstance();
    const float dt = 1.0f / 60.0f;
    int rc = kExitOk;
    bool shot = false;
    int frame = 0;
    while (frame < _options.frames) {
        ++frame;
        _script.queueFrame(frame);
        stage->runFrame(dt);
        if (!_options.screenshot.empty() && frame == _options.atFrame) {
            shot = true;
            if (writeOffScreenScreenshot(_options.screenshot)) {
                std::printf("tarbo: frame %d written to %s\n", frame, _options.screenshot.c_str());
            } else {
                say("tarbo: cannot write the screenshot '" + _options.screenshot + "'");
                rc = kExitFailed;
            }
        }
        if (stage->isQuitRequested() || _playTools.isDone()) break;
    }
    if (!_options.screenshot.empty() && !shot) {
        say("tarbo: the game ended at frame " + std::to_string(frame) + ", before --at-frame " +
            std::to_string(_options.atFrame) + "; no screenshot written");
        rc = kExitFailed;
    }
    return rc;
}

int DesktopApp::openWindow() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    std::string drivers = videoDrivers();
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        std::string why = SDL_GetError();
        if (!(asked && *asked)) {
            if (drivers == kConsoleDriver) {
                why = "neither DISPLAY nor WAYLAND_DISPLAY is set, and no console screen can be used";
            } else {
                std::string where;
                for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
                    if (const char* v = std::getenv(name); v && *v)
                        where += (where.empty() ? "" : " or ") + std::string(name) + "='" + v + "'";
                why = "no display server answers at " + where;
            }
        }
        say("tarbo: no display to open a window on (" + why + "); to run without one: " + kHeadlessHint);
        return kExitFailed;
    }
    _videoStarted = true;

    Uint32 flags = DesktopWindow::windowFlags(_options.fullscreen);
    _window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.windowWidth,
                               _options.windowHeight, flags);
    if (!_window) {
        say(std::string("tarbo: cannot open a window (") + SDL_GetError() + "); to run without one: " + kHeadlessHint);
        return kExitFailed;
    }
    return kExitOk;
}

std::string DesktopApp::videoDrivers() {
    if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked && *asked) return asked;
#if defined(__linux__)
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // Only the drivers of the displays announced: when none of them answers (a DISPLAY naming no
    // running server), SDL would otherwise go on to its display-less drivers and "succeed" with a
    // window nobody sees.
    std::string drivers;
    if (set("DISPLAY")) drivers = "x11";
    if (set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland"; // SDL's own order
    // No desktop session: only a console's own screen is left.
    return drivers.empty() ? kConsoleDriver : drivers;
#else
    return "";
#endif
}

void DesktopApp::closeWindow() {
    _shape.reset();
    _gamepads.stop();
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        _videoStarted = false;
    }
}

int DesktopApp::runWindow() {
    if (int rc = prepareFiles()) return rc;
    if (int rc = openWindow()) return rc;
    std::unique_ptr<engine::WindowRenderer> renderer = engine::WindowRenderer::create(_window, true);
    if (!renderer) {
        say("tarbo: cannot draw into the window (the log above says why); to run without one: " +
            std::string(kHeadlessHint));
        return kExitFailed;
    }
    // The view's frame is the drawable size in pixels; window events and mouse positions are in
    // window units, which differ on high-density screens.
    int pixelW = 0, pixelH = 0, windowW = 0, windowH = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(_window), &pixelW, &pixelH);
    SDL_GetWindowSize(_window, &windowW, &windowH);
    makeView(pixelW, pixelH);
    prepareAudio(); // once there is a window: a machine without a display hears nothing of it
    auto* stage = engine::Stage::getInstance();
    _input.setView(stage->getView(), windowW, windowH);
    _windowRenderer = renderer.get();
    stage->setRenderer(std::move(renderer));
    if (int rc = startPlayTools()) return rc;
    _gamepads.setView(stage->getView());
    _gamepads.start();

    if (!_app.onLaunch()) {
        say("tarbo: the game did not start; the log above says why");
        return kExitFailed;
    }
    // The hook may have made its own view; the window's size is what it gets.
    if (engine::View* view = stage->getView()) {
        view->setFrameSize(engine::Size(float(pixelW), float(pixelH)));
        SDL_SetWindowTitle(_window, view->getName().c_str());
        _input.setView(view, windowW, windowH);
        _gamepads.setView(view);
    }
    _playTools.gameLaunched();
    _shape = std::make_unique<DesktopWindow>(_window, _input);
    _shape->setIcon(engine::Files::getInstance()->getResourceRoot() + "/res/icon.png");

    const double freq = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter() - Uint64(stage->getFrameInterval() * freq);
    int rc = kExitOk;
    int frame = 0;
    bool running = true;
    while (running) {
        _shape->followScene();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (_shape->handleEvent(e)) continue;
            if (e.type == SDL_QUIT)
                running = false;
            else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)
                running = false;
            else if (e.type == SDL_WINDOWEVENT)
                handleWindowEvent(e.window);
            else if (_playTools.ignoresWindowInput())
                continue; // a replay plays its own input
            else if (!_gamepads.handleEvent(e))
                _input.handleEvent(e);
        }
        if (!running) break;
        if (!stage->isRunningFrames()) {
            // In the background: no frames until the foreground hook restarts them.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter() - Uint64(stage->getFrameInterval() * freq);
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // The level's rules are written for frames of 1/60 s (the hero's drive and pushes scale with
        // the frame time, and the terrain's shapes stream a frame ahead around the hero): a machine
        // that cannot keep up plays slower, never faster and through walls. Longer stalls are cut.
        double dt = std::min(clampFrameTime(double(now - last) / freq), stage->getFrameInterval());
        // Recording and replaying need the frames a headless run has, or the play would differ.
        if (_playTools.needsFixedFrames()) dt = 1.0f / 60.0f;
        last = now;
        ++frame;
        _script.queueFrame(frame);
        bool capture = !_options.screenshot.empty() && frame == _options.atFrame;
        if (capture) _windowRenderer->captureNextFrame();
        stage->runFrame(float(dt));
        if (capture) {
            if (_windowRenderer->hasCapturedFrame() &&
                _windowRenderer->getCapturedFrame().savePNG(_options.screenshot)) {
                std::printf("tarbo: frame %d written to %s\n", frame, _options.screenshot.c_str());
            } else {
                say("tarbo: cannot write the screenshot '" + _options.screenshot + "'");
                rc = kExitFailed;
            }
        }
        if (stage->isQuitRequested() || (_options.frames > 0 && frame >= _options.frames) || _playTools.isDone())
            running = false;
        // 60 frames a second: vsync paces where the display runs at 60 Hz; otherwise wait out the rest.
        double spent = double(SDL_GetPerformanceCounter() - now) / freq;
        double interval = stage->getFrameInterval();
        if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
    }
    return rc;
}

} // namespace desktop
