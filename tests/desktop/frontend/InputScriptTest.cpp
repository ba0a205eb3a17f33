// tarbo --script: the format, its errors, and the events reaching the game through the input queue.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "EngineFixture.h"
#include "desktop/AutoPlayer.h"
#include "desktop/GamepadRelay.h"
#include "desktop/InputRelay.h"
#include "desktop/InputScript.h"
#include "desktop/TapPlan.h"

using namespace engine;
using desktop::InputScript;

namespace {

using Kind = InputScript::Kind;

// Follows an input script from its text to the listeners. Parsing turns lines into events sorted
// by frame, each remembering its source line, or fails with a single message and an empty script.
// Playback then queues the events of one frame at a time, just before that frame runs, and the
// listeners hear them through the normal dispatcher. A last test compares the touch ids of the
// different input sources, which share that dispatcher.
TEST(InputScript, ReadsTouchesKeysFramesAndSeconds) {
    InputScript script;
    std::string error;
    // The text mixes what the format tolerates: comments, a blank line, indentation, a tab between
    // words, "s" and "S" for seconds, and key names in either case. The lines for time zero come
    // last so that sorting is needed.
    ASSERT_TRUE(script.parse("# the menu, then the map\n"
                             "120 down 640 160   # on the play button\n"
                             "\n"
                             "  122\tup 640.5 160\n"
                             "2.5s press ENTER\n"
                             "2.5S release enter\n"
                             "0s down 1 1\n"
                             "0s up 1 2\n",
                             "demo.txt", error))
        << error;
    EXPECT_TRUE(error.empty());
    const auto& e = script.getEvents();
    ASSERT_EQ(e.size(), 6u);
    // Sorted by frame, whatever the order of the lines; lines of one frame keep their order.
    EXPECT_EQ(e[0].frame, 1);
    EXPECT_EQ(e[0].kind, Kind::TOUCH_DOWN);
    EXPECT_EQ(e[0].line, 7);
    EXPECT_EQ(e[1].kind, Kind::TOUCH_UP);
    EXPECT_EQ(e[1].line, 8);
    EXPECT_EQ(e[2].frame, 120);
    EXPECT_EQ(e[2].point, Vec2(640, 160));
    EXPECT_EQ(e[3].frame, 122);
    EXPECT_EQ(e[3].kind, Kind::TOUCH_UP);
    EXPECT_FLOAT_EQ(e[3].point.x, 640.5f);
    // Seconds count from frame 1 at 60 frames each: 2.5 × 60 + 1 = 151. In the same way "0s" is
    // frame 1.
    EXPECT_EQ(e[4].frame, 151) << "2.5 s after the first frame";
    EXPECT_EQ(e[4].kind, Kind::KEY_PRESS);
    EXPECT_EQ(e[4].key, KeyCode::ENTER);
    EXPECT_EQ(e[5].kind, Kind::KEY_RELEASE);
    EXPECT_EQ(script.getLastFrame(), 151);
}

TEST(InputScript, KnowsTheGamesKeys) {
    struct {
        const char* name;
        KeyCode key;
    } keys[] = {{"left", KeyCode::LEFT_ARROW}, {"right", KeyCode::RIGHT_ARROW},   {"up", KeyCode::UP_ARROW},
                {"down", KeyCode::DOWN_ARROW}, {"enter", KeyCode::ENTER},         {"back", KeyCode::BACK},
                {"escape", KeyCode::BACK},     {"dpad-left", KeyCode::DPAD_LEFT}, {"dpad-center", KeyCode::DPAD_CENTER},
                {"Dpad-Up", KeyCode::DPAD_UP}};
    for (const auto& k : keys) {
        // Lookup ignores case, as "Dpad-Up" shows, and two names may lead to one key: "back" and
        // "escape" both give BACK. An unknown name gives an empty optional.
        auto key = InputScript::keyNamed(k.name);
        ASSERT_TRUE(key.has_value()) << k.name;
        EXPECT_EQ(*key, k.key) << k.name;
    }
    EXPECT_FALSE(InputScript::keyNamed("space").has_value()) << "space is the touch, not a key";
}

// A script that must be refused, the line the error must name, and a fragment of the reason. The
// fragment leaves the rest of the wording free to change.
struct Broken {
    const char* text;
    int line;
    const char* mentions;
};

class BrokenScripts : public ::testing::TestWithParam<Broken> {};

// Runs once per broken script. The message has to name the file and line and stay on one line, and
// events read before the bad line must be dropped as well.
TEST_P(BrokenScripts, OneClearErrorNamesTheLine) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.parse(GetParam().text, "demo.txt", error));
    EXPECT_NE(error.find("demo.txt line " + std::to_string(GetParam().line) + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(script.isEmpty()) << "nothing of a broken script is played";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BrokenScripts,
    ::testing::Values(
        Broken{"1 down 1 1\n2 up 1 1\nsoon press enter\n", 3, "'soon' is not a frame number"},
        Broken{"0 press enter\n", 1, "'0' is not a frame number"},
        Broken{"1.5 press enter\n", 1, "'1.5' is not a frame number"},
        Broken{"-2s press enter\n", 1, "'-2s' is not a time"}, Broken{"# only a time\n12\n", 2, "needs an event"},
        Broken{"5 jump\n", 1, "'jump' is not an event"}, Broken{"5 down 640\n", 1, "takes a point"},
        Broken{"5 down 640 160 7\n", 1, "takes a point"}, Broken{"5 down 640 high\n", 1, "'640 high' is not a point"},
        Broken{"5 down nan 3\n", 1, "is not a point"}, Broken{"5 press\n", 1, "takes one key name"},
        Broken{"5 press space\n", 1, "'space' is not a key"},
        Broken{"5 down 1 1\n9 up 1 1\n12 up 1 1\n", 3, "goes up but is not down"},
        Broken{"5 move 1 1\n", 1, "moves but is not down"}, Broken{"5 down 1 1\n7 down 2 2\n", 2, "goes down again"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(InputScript, AMissingFileSaysSo) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.load("/no/such/script.txt", error));
    EXPECT_NE(error.find("cannot read the script '/no/such/script.txt'"), std::string::npos) << error;
    // A folder opens as a file on Linux and reads as nothing: it must not pass as an empty script.
    EXPECT_FALSE(script.load("/tmp", error));
    EXPECT_NE(error.find("cannot read the script '/tmp'"), std::string::npos) << error;
}

class InputScriptPlay : public tarbo::test::EngineFixture {};

TEST_F(InputScriptPlay, EventsGoThroughTheInputQueueOnTheirFrames) {
    tarbo::test::TempDir dir;
    {
        // The inner block closes the stream, which flushes the text to disk before the script is
        // loaded.
        std::ofstream f(dir.file("s.txt"));
        f << "2 down 100 200\n3 up 110 200\n3 press right\n4 release right\n";
    }
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.load(dir.file("s.txt"), error)) << error;

    std::vector<std::string> heard;
    auto* touches = TouchListener::create();
    touches->onTouchBegan = [&](Touch* t, Event*) {
        heard.push_back("began " + std::to_string(int(t->getLocation().x)) + " " + std::to_string(t->getId()));
        return true;
    };
    touches->onTouchEnded = [&](Touch* t, Event*) {
        heard.push_back("ended " + std::to_string(int(t->getLocation().x)));
    };
    auto* keys = KeyListener::create();
    keys->onKeyPressed = [&](KeyCode k, Event*) { heard.push_back("key " + std::to_string(int(k))); };
    keys->onKeyReleased = [&](KeyCode k, Event*) { heard.push_back("key up " + std::to_string(int(k))); };
    EventDispatcher::getInstance()->addListenerAtPriority(touches, 1);
    EventDispatcher::getInstance()->addListenerAtPriority(keys, 1);

    std::vector<size_t> heardBy;
    for (int frame = 1; frame <= 5; ++frame) {
        // Queue first, then run the frame: the other way round, every event would be heard one
        // frame late. Frame numbers start at 1 here, as they do in the script.
        script.queueFrame(frame);
        frames(1);
        heardBy.push_back(heard.size());
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"began 100 " + std::to_string(InputScript::kTouchId), "ended 110",
                                               "key 27", "key up 27"}));
    // Running totals after each frame: nothing in frame 1, the touch in frame 2, its end and the
    // key press in frame 3, the key release in frame 4, nothing new in frame 5.
    EXPECT_EQ(heardBy, (std::vector<size_t>{0, 1, 3, 4, 4}));
}

} // namespace

// Every source of input touches with an id of its own: a controller's button released during a
// script (or a bot's run) must not end the script's touch, nor the other way round.
TEST(InputSourcesTest, EverySourceTouchesWithItsOwnId) {
    const std::map<std::string, int> ids = {
        {"mouse", desktop::InputRelay::kMouseId},     {"Space", desktop::InputRelay::kSpaceId},
        {"--taps", desktop::TapPlan::kTouchId},       {"--autoplay", desktop::AutoPlayer::kTouchId},
        {"gamepad", desktop::GamepadRelay::kTouchId}, {"--script", desktop::InputScript::kTouchId},
    };
    std::map<int, std::string> owner;
    for (const auto& [source, id] : ids) {
        // The map is turned round, from id to source. emplace keeps an existing entry, so for an
        // id already taken fresh is false and at points to the first owner, which lets the message
        // name both sources.
        auto [at, fresh] = owner.emplace(id, source);
        EXPECT_TRUE(fresh) << source << " shares touch id " << id << " with " << at->second;
    }
}
