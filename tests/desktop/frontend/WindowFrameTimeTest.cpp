// In a window the game gets frames of at most 1/60 s, however slowly the machine draws: the level's
// rules are written for such frames (a longer one makes the hero faster and lets it pass through
// walls whose shapes were not streamed yet).
#include <gtest/gtest.h>

#include <SDL2/SDL_timer.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "audio/AudioPlayer.h"
#include "desktop/DesktopApp.h"

using namespace engine;

namespace {

/// A scene whose one node records the frame time of every frame, and takes long to draw.
class RecordingApp : public Application {
public:
    class Recorder : public Node {
    public:
        static Recorder* create(std::vector<float>* out) {
            auto* r = new (std::nothrow) Recorder();
            if (r) r->_out = out;
            return engine::created(r);
        }
        void update(float dt) override {
            _out->push_back(dt);
            // A slow machine: 40 ms a frame.
            SDL_Delay(40);
        }
        void onEnter() override {
            Node::onEnter();
            scheduleUpdate();
        }

    private:
        std::vector<float>* _out = nullptr;
    };
    bool onLaunch() override {
        Scene* s = Scene::create();
        s->addChild(Recorder::create(&frames));
        Stage::getInstance()->runScene(s);
        return true;
    }
    void onBackground() override {}
    void onForeground() override {}
    std::vector<float> frames;
};

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old, _had = true;
        setenv(name, value, 1);
    }
    ~EnvVar() {
        if (_had)
            setenv(_name, _old.c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::string _old;
    bool _had = false;
};

TEST(WindowFrameTime, ASlowMachineGetsFramesOfOneSixtiethAtMost) {
    EnvVar video("SDL_VIDEODRIVER", "dummy");
    EnvVar audio("SDL_AUDIODRIVER", "dummy");
    tarbo::test::TempDir save;
    desktop::DesktopOptions o;
    o.frames = 12;
    o.mute = true;
    o.seedGiven = true;
    o.dataDir = TARBO_DATA_DIR;
    o.saveDir = save.path();
    RecordingApp app;
    std::vector<std::string> messages;
    int rc;
    {
        desktop::DesktopApp desktopApp(o, app);
        desktopApp.setMessageSink([&](const std::string& line) { messages.push_back(line); });
        rc = desktopApp.run();
    }
    AudioPlayer::stopAll();
    Files::getInstance()->setWritablePath("");
    if (rc != desktop::DesktopApp::kExitOk) GTEST_SKIP() << "no window: " << (messages.empty() ? "" : messages[0]);
    ASSERT_GE(app.frames.size(), 10u);
    for (float dt : app.frames) {
        EXPECT_GT(dt, 0);
        EXPECT_LE(dt, 1.0f / 60 + 1e-6f);
    }
}

} // namespace
