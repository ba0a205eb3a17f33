// The desktop platform end to end: folders, headless runs with screenshots, the missing display,
// the background hooks and the frame clock.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "audio/AudioPlayer.h"
#include "desktop/DataFolder.h"
#include "desktop/DesktopApp.h"

using namespace engine;
using desktop::DesktopApp;
using desktop::DesktopOptions;

namespace {

/// An application that only counts its hooks and shows one colour layer.
class CountingApp : public Application {
public:
    // The scene is already running when startOk is returned, so a refused start still counts as
    // one launch.
    bool onLaunch() override {
        ++launches;
        auto* d = Stage::getInstance();
        Scene* s = Scene::create();
        s->addChild(ColorLayer::create(Rgba(10, 20, 30, 255)));
        d->runScene(s);
        return startOk;
    }
    // The hook itself stops the frames, and BackgroundStopsFramesAndCancelsHeldTouches relies on
    // that: the stage halts because the application was told, and onForeground must start it
    // again.
    void onBackground() override {
        ++backgrounds;
        Stage::getInstance()->stopFrames();
    }
    void onForeground() override {
        ++foregrounds;
        Stage::getInstance()->startFrames();
    }
    int launches = 0, backgrounds = 0, foregrounds = 0;
    // Set to false to make onLaunch report failure to the platform.
    bool startOk = true;
};

/// Sets an environment variable (or removes it, for nullptr) for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may no longer be valid after setenv or unsetenv.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        const char* old = std::getenv(name);
        _had = old != nullptr;
        if (old) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Runs on every way out of the scope, including an ASSERT that leaves the test early. Several
    // of these objects in one scope undo themselves in reverse order.
    ~ScopedEnv() {
        if (_had)
            setenv(_name.c_str(), _old.c_str(), 1);
        else
            unsetenv(_name.c_str());
    }

private:
    std::string _name, _old;
    // Tells a variable that was set to an empty string from one that was not set, so that each is
    // put back as it was.
    bool _had = false;
};

// Built on the plain test class and not on EngineFixture, because the DesktopApp under test brings
// the engine up and down itself.
class DesktopAppTest : public ::testing::Test {
protected:
    /// The data folder of every run holds the game's three folders (empty: the counting app needs
    /// no files).
    void SetUp() override {
        for (const char* folder : {"res", "cos", "spine"}) std::filesystem::create_directories(dir.file(folder));
    }
    // The stage, file paths and pixel setting are shared by the whole process, so they are put
    // back for the tests that follow. Destroying the stage here also covers tests that never go
    // through DesktopApp::run, which does its own teardown.
    void TearDown() override {
        Stage::destroyInstance();
        Files::getInstance()->setWritablePath("");
        Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
        Texture::setKeepPixels(false);
    }
    /// Options for a headless run on a data folder that exists.
    DesktopOptions headless(int frames) {
        // These options bypass CommandLine::parse, so nothing is derived: a test that wants a
        // screenshot must set atFrame as well, and seedGiven is set by hand.
        DesktopOptions o;
        o.headless = true;
        o.frames = frames;
        o.seedGiven = true;
        o.dataDir = dir.path();
        return o;
    }
    // The sink goes in before run so that setup errors are caught too. The DesktopApp is gone when
    // this returns, so callers see only its exit code, the collected messages and what it left
    // behind. Messages pile up over several runs unless the test clears them.
    int run(const DesktopOptions& o, Application& app) {
        DesktopApp desktopApp(o, app);
        desktopApp.setMessageSink([this](const std::string& line) { messages.push_back(line); });
        return desktopApp.run();
    }
    // Returns transparent black for a picture that cannot be loaded and leaves w and h untouched.
    // The tests expect an opaque colour, so a missing screenshot fails the comparison instead of
    // crashing.
    static Rgba pngPixel(const std::string& path, int x, int y, int* w = nullptr, int* h = nullptr) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return Rgba(0, 0, 0, 0);
        // Converting first fixes the byte order at red, green, blue, alpha, whatever pixel format
        // the file was loaded in, so the four bytes can be read directly.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (w) *w = s->w;
        if (h) *h = s->h;
        // Rows are stepped by pitch and not by width, since a surface may pad its rows. With 4
        // bytes a pixel, x = 100 lies 400 bytes into its row.
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        // The colour is copied out here because freeing the surface also frees the pixels behind
        // p.
        Rgba c(p[0], p[1], p[2], p[3]);
        SDL_FreeSurface(s);
        return c;
    }

    tarbo::test::TempDir dir;
    std::vector<std::string> messages;
};

// The one message must name both the folder that was tried and the option that changes it, and the
// launch count proves the check comes before the game starts.
TEST_F(DesktopAppTest, MissingDataFolderIsAClearErrorBeforeAnythingStarts) {
    CountingApp app;
    DesktopOptions o = headless(5);
    o.dataDir = dir.file("no-such-data");
    EXPECT_EQ(run(o, app), DesktopApp::kExitBadSetup);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("no-such-data"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("--data"), std::string::npos) << messages[0];
    EXPECT_EQ(app.launches, 0);
}

// A folder without the game's files would start a game with nothing in it.
TEST_F(DesktopAppTest, DataFolderWithoutTheGamesFilesIsAClearError) {
    tarbo::test::TempDir empty;
    std::filesystem::create_directories(empty.file("res"));
    // The first case has none of the three folders and the second has only res/, so the message
    // must list exactly what is absent and not a fixed text.
    for (const auto& [folder, missing] :
         {std::pair{std::string("empty"), "res/, cos/, spine/"}, std::pair{empty.path(), "cos/, spine/"}}) {
        // Both cases share the fixture's message list, so it is emptied for the count of one below
        // to hold.
        messages.clear();
        CountingApp app;
        DesktopOptions o = headless(5);
        // The word "empty" is only a marker here: it is swapped for a subfolder of the fixture's
        // own folder, while the other case is already a full path.
        o.dataDir = folder == "empty" ? dir.file("empty") : folder;
        std::filesystem::create_directories(o.dataDir);
        EXPECT_EQ(run(o, app), DesktopApp::kExitBadSetup) << folder;
        ASSERT_EQ(messages.size(), 1u) << folder;
        EXPECT_NE(messages[0].find("'" + o.dataDir + "' does not hold the game's files (no " + missing + ")"),
                  std::string::npos)
            << messages[0];
        EXPECT_NE(messages[0].find("--data"), std::string::npos) << messages[0];
        EXPECT_EQ(app.launches, 0);
    }
}

TEST_F(DesktopAppTest, LevelBeyondTheLastIsAClearErrorNamingTheLevelsThere) {
    std::filesystem::create_directories(dir.file("res/map"));
    // Level 4 is left out to make a gap. Neither lv_07.tmx nor tileset.png may count as a level,
    // which is why the message expected below ends at 6 and does not mention 7.
    for (const char* name : {"lv_1.tmx", "lv_2.tmx", "lv_3.tmx", "lv_5.tmx", "lv_07.tmx", "tileset.png"})
        std::ofstream(dir.file(std::string("res/map/") + name)) << "<map/>";
    // The game also finds a level beside the search paths, under the root's own map/.
    std::filesystem::create_directories(dir.file("map"));
    std::ofstream(dir.file("map/lv_6.tmx")) << "<map/>";
    CountingApp app;
    DesktopOptions o = headless(5);
    o.level = 4;
    EXPECT_EQ(run(o, app), DesktopApp::kExitBadSetup);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("--level 4: there is no such level"), std::string::npos) << messages[0];
    // 1, 2 and 3 come from res/map, 5 from there as well, and 6 from the root's map/. The two
    // places are merged into one list before the ranges are formed.
    EXPECT_NE(messages[0].find("the levels there are 1-3, 5-6"), std::string::npos) << messages[0];
    EXPECT_EQ(app.launches, 0);

    // The same folder with a level that exists passes. Only prepareFiles is called, so the check
    // is seen on its own without a run.
    o.level = 5;
    DesktopApp desktopApp(o, app);
    EXPECT_EQ(desktopApp.prepareFiles(), DesktopApp::kExitOk);
}

// Neighbouring numbers are joined into a range, even when there are only two of them: 1, 3, 4, 9,
// 10, 11, 20 becomes "1, 3-4, 9-11, 20". A number without neighbours stands alone, and an empty
// list still gives a word to print.
TEST(DataFolderLevels, AreDescribedAsRanges) {
    using desktop::DataFolder;
    EXPECT_EQ(DataFolder::describe({}), "none");
    EXPECT_EQ(DataFolder::describe({4}), "4");
    EXPECT_EQ(DataFolder::describe({1, 2, 3, 4, 5, 6}), "1-6");
    EXPECT_EQ(DataFolder::describe({1, 3, 4, 9, 10, 11, 20}), "1, 3-4, 9-11, 20");
}

TEST_F(DesktopAppTest, UnusableSaveFolderIsAClearError) {
    // A plain file already has the name, so no folder can be made there.
    std::ofstream(dir.file("a-file")) << "x";
    CountingApp app;
    DesktopOptions o = headless(5);
    o.saveDir = dir.file("a-file");
    EXPECT_EQ(run(o, app), DesktopApp::kExitBadSetup);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("--save-dir"), std::string::npos) << messages[0];
    EXPECT_EQ(app.launches, 0);
}

TEST_F(DesktopAppTest, SaveFolderIsMadeAndBecomesTheWritablePath) {
    CountingApp app;
    DesktopOptions o = headless(1);
    // Neither "saves" nor "nested" exists yet, so the parent has to be created too.
    o.saveDir = dir.file("saves/nested");
    DesktopApp desktopApp(o, app);
    ASSERT_EQ(desktopApp.prepareFiles(), DesktopApp::kExitOk);
    EXPECT_TRUE(std::filesystem::is_directory(o.saveDir));
    // The writable path gets a closing slash that the option did not have, and the resource root
    // is compared in its normalised form.
    EXPECT_EQ(Files::getInstance()->getWritablePath(), o.saveDir + "/");
    EXPECT_EQ(Files::getInstance()->getResourceRoot(), std::filesystem::path(dir.path()).lexically_normal().string());
}

// The picture is asked for at frame 12 of 30, so the run has to go on after it and still end with
// success and no messages.
TEST_F(DesktopAppTest, HeadlessRunLaunchesOnceAndWritesTheAskedFrame) {
    CountingApp app;
    DesktopOptions o = headless(30);
    o.screenshot = dir.file("shot.png");
    o.atFrame = 12;
    EXPECT_EQ(run(o, app), DesktopApp::kExitOk);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app.launches, 1);
    int w = 0, h = 0;
    // The colour is the one CountingApp's layer paints, so this shows that the game's scene was
    // drawn and not merely that a file was written.
    EXPECT_EQ(pngPixel(o.screenshot, 100, 100, &w, &h), Rgba(10, 20, 30, 255));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(Stage::findInstance(), nullptr) << "the run tears the engine down";
}

TEST_F(DesktopAppTest, ScreenshotAtAnotherWindowSize) {
    // A 640 × 480 surface shows the fixed design width of 1280 points over 960 visible points; the
    // colour layer covers the visible area, so every corner shows it.
    CountingApp app;
    DesktopOptions o = headless(10);
    o.windowWidth = 640;
    o.windowHeight = 480;
    o.screenshot = dir.file("small.png");
    // Equal to the frame count, so this also checks that the last frame of a run can still be
    // captured.
    o.atFrame = 10;
    ASSERT_EQ(run(o, app), DesktopApp::kExitOk);
    int w = 0, h = 0;
    EXPECT_EQ(pngPixel(o.screenshot, 0, 0, &w, &h), Rgba(10, 20, 30, 255));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The opposite corner of a 640 by 480 picture, where a layer sized for the wrong height or
    // width would leave a gap.
    EXPECT_EQ(pngPixel(o.screenshot, 639, 479), Rgba(10, 20, 30, 255));
}

// A false result from onLaunch must become a failing exit code and one message, not a run with
// nothing in it.
TEST_F(DesktopAppTest, GameThatDoesNotStartFailsTheRun) {
    CountingApp app;
    app.startOk = false;
    EXPECT_EQ(run(headless(5), app), DesktopApp::kExitFailed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("did not start"), std::string::npos);
}

TEST_F(DesktopAppTest, ScreenshotIntoAMissingFolderFailsTheRun) {
    CountingApp app;
    DesktopOptions o = headless(3);
    o.screenshot = dir.file("missing/shot.png");
    o.atFrame = 3;
    // The engine's log is swallowed for this run only. The sink is reset before the assertions,
    // since an ASSERT that fails would leave the test and keep the log silent for later ones.
    setLogSink([](const std::string&) {});
    EXPECT_EQ(run(o, app), DesktopApp::kExitFailed);
    setLogSink({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("missing/shot.png"), std::string::npos);
}

TEST_F(DesktopAppTest, WithoutADisplayOneLineSaysHowToRunHeadless) {
    // A video driver that does not exist stands for a machine without a display.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    CountingApp app;
    DesktopOptions o;
    o.dataDir = dir.path();
    int rc = run(o, app);
    // The variable is put back before anything is checked, so a failing ASSERT cannot pass the
    // false driver on to later tests.
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(rc, DesktopApp::kExitFailed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("no display"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("tarbo --headless"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find('\n'), std::string::npos);
    EXPECT_EQ(app.launches, 0);
}

// A DISPLAY that names no running server gets the same line as no display at all, instead of a
// window on SDL's display-less drivers that nobody sees.
TEST_F(DesktopAppTest, DisplayWithoutAServerGivesTheSameLineAsNoDisplay) {
    // An inherited SDL_VIDEODRIVER would override the choice and a Wayland display would add a
    // second driver, so both are removed to leave DISPLAY as the only thing announced.
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv display("DISPLAY", ":4093");
    // An X server for display N listens on the socket /tmp/.X11-unix/XN. If one were there, a
    // window could really open and the test would prove nothing.
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X4093")) << "a server runs at :4093 here";
    EXPECT_EQ(DesktopApp::videoDrivers(), "x11");
    CountingApp app;
    DesktopOptions o;
    o.dataDir = dir.path();
    EXPECT_EQ(run(o, app), DesktopApp::kExitFailed);
    ASSERT_EQ(messages.size(), 1u);
    // Matches only at the start of the message. The open bracket leads into the reason, which must
    // quote the DISPLAY that was tried.
    EXPECT_EQ(messages[0].rfind("tarbo: no display to open a window on (", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("DISPLAY=':4093'"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("tarbo --headless"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find('\n'), std::string::npos);
    EXPECT_EQ(app.launches, 0);
}

// DISPLAY brings in x11 and WAYLAND_DISPLAY brings in wayland, with x11 first when both are set.
// With neither, kmsdrm is left, and an empty value counts the same as a missing one.
TEST(DesktopAppDrivers, OnlyTheDisplaysAnnouncedAreTried) {
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    struct Case {
        const char *display, *wayland, *drivers;
    };
    for (const Case& k :
         {Case{nullptr, nullptr, "kmsdrm"}, Case{":0", nullptr, "x11"}, Case{nullptr, "wayland-0", "wayland"},
          Case{":0", "wayland-0", "x11,wayland"}, Case{"", "", "kmsdrm"}}) {
        // Made afresh for each case and undone at the end of the pass, so no case sees the
        // variables of the one before.
        ScopedEnv display("DISPLAY", k.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", k.wayland);
        EXPECT_EQ(DesktopApp::videoDrivers(), k.drivers)
            << (k.display ? k.display : "-") << " " << (k.wayland ? k.wayland : "-");
    }
    // A driver named by the user is passed through unchanged, whatever displays the surrounding
    // environment announces.
    ScopedEnv asked("SDL_VIDEODRIVER", "offscreen");
    EXPECT_EQ(DesktopApp::videoDrivers(), "offscreen");
}

// ---- background and foreground -------------------------------------------------------------

struct WindowStory {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores only.
    const char* name;
    std::vector<Uint8> events;
    int backgrounds, foregrounds;
    bool endsInBackground;
};

class Lifecycle : public DesktopAppTest, public ::testing::WithParamInterface<WindowStory> {};

// Events go straight to handleWindowEvent without a run, so the counts come from the app's own
// record of focus and minimising and not from a real window.
TEST_P(Lifecycle, FocusAndMinimiseCallTheHooksOncePerChange) {
    const auto& k = GetParam();
    CountingApp app;
    DesktopApp desktopApp(headless(1), app);
    for (Uint8 ev : k.events) {
        SDL_WindowEvent e{};
        e.type = SDL_WINDOWEVENT;
        e.event = ev;
        desktopApp.handleWindowEvent(e);
    }
    EXPECT_EQ(app.backgrounds, k.backgrounds);
    EXPECT_EQ(app.foregrounds, k.foregrounds);
    EXPECT_EQ(desktopApp.isInBackground(), k.endsInBackground);
}

// The app is in the foreground only while it is focused and not minimised. In
// minimise_then_restore the lost focus gives the one background call, minimising adds nothing,
// restoring is not enough while the focus is away, and the regained focus gives the one foreground
// call. The last row shows that gaining focus when already in front calls nothing.
INSTANTIATE_TEST_SUITE_P(
    Stories, Lifecycle,
    ::testing::Values(
        WindowStory{"focus_lost_and_back", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, 1, 1, false},
        WindowStory{"minimise_then_restore",
                    {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                     SDL_WINDOWEVENT_FOCUS_GAINED},
                    1,
                    1,
                    false},
        WindowStory{"restored_but_not_focused",
                    {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED},
                    1,
                    0,
                    true},
        WindowStory{"focus_while_minimised", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED}, 1, 0, true},
        WindowStory{"repeated_losses",
                    {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN},
                    1,
                    0,
                    true},
        WindowStory{"unrelated_events",
                    {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_ENTER, SDL_WINDOWEVENT_FOCUS_GAINED},
                    0,
                    0,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopAppTest, BackgroundStopsFramesAndCancelsHeldTouches) {
    CountingApp app;
    DesktopApp desktopApp(headless(1), app);
    // Does by hand what a run needs, in order: files, then the view, then the launch. This way the
    // test can step single frames and put window events between them.
    ASSERT_EQ(desktopApp.prepareFiles(), DesktopApp::kExitOk);
    desktopApp.makeView(1280, 720);
    ASSERT_TRUE(app.onLaunch());
    auto* stage = Stage::getInstance();
    int cancelled = 0;
    auto* listener = TouchListener::create();
    // Returning true claims the touch, and only a listener that claimed it is told about its
    // cancellation.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchCancelled = [&](Touch*, Event*) { ++cancelled; };
    EventDispatcher::getInstance()->addListenerAtPriority(listener, 1);

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    desktopApp.getInput().handleEvent(press);
    // The press is only queued by handleEvent, so a frame has to run before the touch counts as
    // active.
    stage->runFrame(1.0f / 60);
    ASSERT_EQ(EventDispatcher::getInstance()->getActiveTouchCount(), 1u);

    SDL_WindowEvent lost{};
    lost.event = SDL_WINDOWEVENT_FOCUS_LOST;
    desktopApp.handleWindowEvent(lost);
    EXPECT_FALSE(stage->isRunningFrames());
    // Frames are still requested while in the background. An unchanged count shows that the stage
    // refuses them, not just that nobody asked.
    uint64_t before = stage->getFrameCount();
    stage->runFrame(1.0f / 60);
    EXPECT_EQ(stage->getFrameCount(), before) << "no frames in the background";

    SDL_WindowEvent gained{};
    gained.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    desktopApp.handleWindowEvent(gained);
    // The mouse button was never released, so by the end of this first frame after the return the
    // touch must have been cancelled, exactly once, and none may still be active.
    stage->runFrame(1.0f / 60);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(EventDispatcher::getInstance()->getActiveTouchCount(), 0u);
}

// Two separate ways to the silent backend: a windowed run with mute set, and a headless run that
// does not ask for it.
TEST_F(DesktopAppTest, MuteAndHeadlessRunsAreSilent) {
    CountingApp app;
    DesktopOptions muted;
    muted.mute = true;
    DesktopApp windowed(muted, app);
    windowed.prepareAudio();
    EXPECT_STREQ(AudioPlayer::getBackend()->name(), "silent");
    DesktopApp quiet(headless(1), app);
    quiet.prepareAudio();
    EXPECT_STREQ(AudioPlayer::getBackend()->name(), "silent");
    // The backend is held by AudioPlayer and not by the two apps, so it outlives them unless it is
    // shut down here.
    AudioPlayer::shutdown();
}

// An ordinary frame passes unchanged, a 2.5 second stall is cut to kMaxFrameTime, and a clock that
// steps back gives 0 and never a negative time.
TEST(DesktopAppClock, FrameTimeIsClampedSoAStallNeverJumpsFar) {
    EXPECT_DOUBLE_EQ(DesktopApp::clampFrameTime(1.0 / 60), 1.0 / 60);
    EXPECT_DOUBLE_EQ(DesktopApp::clampFrameTime(2.5), DesktopApp::kMaxFrameTime);
    EXPECT_DOUBLE_EQ(DesktopApp::clampFrameTime(-0.01), 0);
    EXPECT_LE(DesktopApp::kMaxFrameTime, 0.1);
}

} // namespace
