// The skeleton runtime: loading, tracks and queueing, completions and events, cross-fades, skins,
// the setup pose and the drawn quads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "render/SoftwareRenderer.h"
#include "render/TextureCache.h"
#include "skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {

class SkeletonTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Files::getInstance()->setSearchPaths({std::string(TARBO_TEST_FIXTURES) + "/skeleton"});
        setLogSink([this](const std::string& line) { logs.push_back(line); });
        data = SkeletonData::createWithFiles("hero.skel", "hero.atlas");
        ASSERT_NE(data, nullptr);
        node = SkeletonAnimation::createWithData(data);
        ASSERT_NE(node, nullptr);
    }
    void TearDown() override {
        setLogSink(nullptr);
        EngineFixture::TearDown();
    }
    /// Steps the node alone (not in a scene) by n frames of 1/60 s.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) node->update(kFrame);
    }
    const BonePose& bone(const char* name) {
        return node->getSkeleton().getBonePoses()[size_t(data->findBoneIndex(name))];
    }
    SkeletonData* data = nullptr;
    SkeletonAnimation* node = nullptr;
    std::vector<std::string> logs;
};

TEST_F(SkeletonTest, LoadsBonesSlotsSkinsAndAnimations) {
    EXPECT_EQ(data->getBones().size(), 3u);
    EXPECT_EQ(data->getSlots().size(), 3u);
    EXPECT_NE(data->findSkin("average"), nullptr);
    EXPECT_NE(data->getDefaultSkin(), nullptr);
    ASSERT_NE(data->findAnimation("move"), nullptr);
    EXPECT_FLOAT_EQ(data->findAnimation("move")->getDuration(), 0.5f);
    // Without "duration" a cycle lasts until the last key or event.
    EXPECT_FLOAT_EQ(data->findAnimation("attack")->getDuration(), 0.5f);
    EXPECT_EQ(node->findAnimation("nope"), nullptr);
    ASSERT_NE(data->getAtlas()->getTexture(), nullptr);
    EXPECT_EQ(data->getAtlas()->getTexture()->getWidth(), 128);
    // The timeline of a bone that does not exist and an undeclared event are dropped, not fatal.
    EXPECT_EQ(data->findAnimation("ghost")->getBoneTimelines().size(), 0u);
    EXPECT_EQ(data->findAnimation("ghost")->getEvents().size(), 0u);
}

TEST_F(SkeletonTest, MissingAnimationGivesNullEntry) {
    logs.clear();
    EXPECT_EQ(node->setAnimation(0, "fly", true), nullptr);
    EXPECT_EQ(node->addAnimation(0, "fly", true), nullptr);
    EXPECT_EQ(node->setAnimation(-1, "move", true), nullptr);
    EXPECT_EQ(node->getCurrent(0), nullptr);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0].find("\"fly\""), std::string::npos);
}

TEST_F(SkeletonTest, CompletionAtEveryLoopAndOnceWithoutLoop) {
    struct Case {
        bool loop;
        std::vector<int> frames; // frames (1-based) at which completion fires in 100 frames
    } cases[] = {{true, {30, 60, 90}}, {false, {30}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loop ? "looping" : "once");
        Clip* e = node->setAnimation(0, "move", c.loop);
        ASSERT_NE(e, nullptr);
        std::vector<int> got, gotNode;
        int frame = 0;
        e->setCompleteListener([&](Clip*) { got.push_back(frame); });
        node->setCompleteListener([&](Clip*) { gotNode.push_back(frame); });
        for (frame = 1; frame <= 100; ++frame) step();
        EXPECT_EQ(got, c.frames);
        EXPECT_EQ(gotNode, c.frames);
        node->setCompleteListener(nullptr);
    }
    // The non-looping entry holds its last pose: "move" ends where it began.
    EXPECT_NEAR(bone("body").y, 40, 1e-4);
    EXPECT_NEAR(node->getCurrent(0)->getAnimationTime(), 0.5f, 1e-6);
}

TEST_F(SkeletonTest, EventsFireOncePerCycleAtTheirTime) {
    Clip* e = node->setAnimation(0, "move", true);
    std::vector<std::pair<std::string, int>> got;
    std::vector<std::string> order;
    int frame = 0;
    e->setEventListener([&](Clip*, const SkeletonEvent& ev) {
        got.push_back({ev.getName(), frame});
        order.push_back("entry");
        if (ev.getName() == "damge") {
            EXPECT_EQ(ev.intValue, 7);        // the key's own value
            EXPECT_EQ(ev.stringValue, "hit"); // the declared default
        }
    });
    node->setEventListener([&](Clip*, const SkeletonEvent&) { order.push_back("node"); });
    for (frame = 1; frame <= 60; ++frame) step();
    // "go" at 0 fires in the entry's first update, then in each update that reaches a cycle's start.
    std::vector<std::pair<std::string, int>> want = {{"go", 1}, {"damge", 15}, {"go", 30}, {"damge", 45}, {"go", 60}};
    EXPECT_EQ(got, want);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "entry");
    EXPECT_EQ(order[1], "node");
}

TEST_F(SkeletonTest, EventAtTheEndFiresBeforeCompletion) {
    Clip* e = node->setAnimation(0, "attack", false);
    std::vector<std::string> seen;
    e->setEventListener([&](Clip*, const SkeletonEvent& ev) { seen.push_back("event " + ev.getName()); });
    e->setCompleteListener([&](Clip*) { seen.push_back("complete"); });
    step(29);
    EXPECT_TRUE(seen.empty());
    step(40);
    EXPECT_EQ(seen, (std::vector<std::string>{"event go", "complete"}));
}

TEST_F(SkeletonTest, QueuedEntryStartsWhenTheCurrentCycleEnds) {
    Clip* move = node->setAnimation(0, "move", true);
    step(10); // a third of the way into the first cycle
    Clip* idle = node->addAnimation(0, "idle", true, 0);
    ASSERT_NE(idle, nullptr);
    EXPECT_FLOAT_EQ(idle->getDelay(), 0.5f);
    bool moveEnded = false, idleStarted = false;
    move->setEndListener([&](Clip*) { moveEnded = true; });
    idle->setStartListener([&](Clip*) { idleStarted = true; });
    step(19);
    EXPECT_EQ(node->getCurrent(0), move);
    EXPECT_FALSE(moveEnded);
    step(); // frame 30: the first cycle of "move" ends
    EXPECT_EQ(node->getCurrent(0), idle);
    EXPECT_TRUE(moveEnded);
    EXPECT_TRUE(idleStarted);
}

TEST_F(SkeletonTest, QueueBehindANonLoopingEntryAndBehindAQueuedOne) {
    Clip* attack = node->setAnimation(0, "attack", false);
    Clip* move = node->addAnimation(0, "move", false, 0);
    Clip* idle = node->addAnimation(0, "idle", true, 0);
    ASSERT_TRUE(attack && move && idle);
    int completions = 0;
    attack->setCompleteListener([&](Clip*) { ++completions; });
    step(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(node->getCurrent(0), move);
    step(30);
    EXPECT_EQ(node->getCurrent(0), idle);
}

TEST_F(SkeletonTest, AddOnEmptyTrackWaitsForItsDelay) {
    Clip* e = node->addAnimation(0, "attack", false, 0.1f);
    ASSERT_EQ(node->getCurrent(0), e);
    bool started = false;
    e->setStartListener([&](Clip*) { started = true; });
    step(5);
    EXPECT_FALSE(started);
    EXPECT_NEAR(bone("arm").rotation, -20, 1e-4); // still the setup pose
    step(1);
    EXPECT_TRUE(started);
    EXPECT_NEAR(bone("arm").rotation, 70, 1e-3);
}

TEST_F(SkeletonTest, CrossFadeIsHalfwayAtHalfTheMix) {
    node->setMix("move", "attack", 0.2f);
    node->setAnimation(0, "move", true);
    step(30); // "move" back at its start: arm at setup (-20)
    EXPECT_NEAR(bone("arm").rotation, -20, 1e-3);
    Clip* attack = node->setAnimation(0, "attack", true);
    EXPECT_FLOAT_EQ(attack->getMixDuration(), 0.2f);
    step(6);
    // "move" has gone on 0.1 s (arm +16 → -4); "attack" holds +90 (→ 70): halfway is 33.
    float moveArm = -20 + 40 * (0.1f / 0.25f);
    EXPECT_NEAR(bone("arm").rotation, (moveArm + 70) / 2, 1e-2);
    step(6);
    EXPECT_NEAR(bone("arm").rotation, 70, 1e-3);
    EXPECT_EQ(attack->getMixingFrom(), nullptr);
    // Without a mix the switch is immediate.
    node->setAnimation(0, "move", true);
    step();
    EXPECT_NEAR(bone("arm").rotation, -20 + 40 * (kFrame / 0.25f), 1e-2);
}

TEST_F(SkeletonTest, SkinFallsBackToDefault) {
    auto regionOf = [&](const char* slot) {
        const AttachmentData* a = node->getSkeleton().getSlotAttachment(data->findSlotIndex(slot));
        return a ? a->regionName : std::string("none");
    };
    EXPECT_EQ(regionOf("body"), "body");
    EXPECT_TRUE(node->setSkin("average"));
    EXPECT_EQ(regionOf("body"), "body_average");
    EXPECT_EQ(regionOf("arm"), "arm"); // "average" has no arm: it comes from "default"
    EXPECT_FALSE(node->setSkin("golden"));
    EXPECT_EQ(regionOf("body"), "body_average"); // unchanged
    EXPECT_TRUE(node->setSkin(""));
    EXPECT_EQ(regionOf("body"), "body");
}

TEST_F(SkeletonTest, SetupPoseAfterSetToSetupPose) {
    node->setAnimation(0, "attack", true);
    step(20); // arm turned, arm colour keyed, hat shown then hidden
    EXPECT_NEAR(bone("arm").rotation, 70, 1e-3);
    node->setToSetupPose();
    EXPECT_NEAR(bone("arm").rotation, -20, 1e-4);
    EXPECT_NEAR(bone("body").y, 40, 1e-4);
    const auto& slots = node->getSkeleton().getSlotPoses();
    EXPECT_EQ(slots[1].color, Rgba(255, 200, 100, 255));
    EXPECT_EQ(slots[2].attachment, nullptr);
    // World transforms follow at once: the arm's bone sits at body (0, 40) + (12, 10).
    EXPECT_TRUE(node->getBonePosition("arm").nearlyEquals(Vec2(12, 50), 1e-4f));
}

TEST_F(SkeletonTest, AttachmentAndColourKeys) {
    node->setAnimation(0, "attack", false);
    const auto& slots = node->getSkeleton().getSlotPoses();
    step(1);
    ASSERT_NE(slots[2].attachment, nullptr);
    EXPECT_EQ(*slots[2].attachment, "hat");
    EXPECT_EQ(slots[1].color, Rgba(0, 0, 0, 255)); // the key is stepped: held until 0.5 s
    step(15);
    EXPECT_EQ(slots[2].attachment, nullptr);
    step(14);
    EXPECT_EQ(slots[1].color, Rgba(255, 255, 255, 255));
}

TEST_F(SkeletonTest, ListenerMaySetTheNextAnimation) {
    Clip* attack = node->setAnimation(0, "attack", false);
    attack->setCompleteListener([&](Clip*) { node->setAnimation(0, "idle", true); });
    step(30);
    ASSERT_NE(node->getCurrent(0), nullptr);
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "idle");
}

TEST_F(SkeletonTest, QuadsFollowBonesSlotsAndRegions) {
    node->setColor(Rgb(255, 255, 255));
    node->update(0);
    std::vector<SkeletonQuad> quads;
    node->getQuads(AffineTransform::IDENTITY, quads);
    ASSERT_EQ(quads.size(), 2u); // the hat slot shows nothing in the setup pose
    EXPECT_EQ(quads[0].attachment->name, "body");
    EXPECT_EQ(quads[0].size, Size(40, 80));
    // The body rectangle is centred on its bone at (0, 40).
    Vec2 corner = quads[0].transform.apply(Vec2(0, 0));
    EXPECT_TRUE(corner.nearlyEquals(Vec2(-20, 0), 1e-4f));
    // The arm: rotated region (10 × 30 in the page), slot colour multiplied in.
    EXPECT_TRUE(quads[1].rotated);
    EXPECT_EQ(quads[1].source, Rect(80, 0, 10, 30));
    EXPECT_EQ(quads[1].color, Rgba(255, 200, 100, 255));
    // Its centre is 15 along the arm bone turned 20° anticlockwise from (12, 50).
    Vec2 centre = quads[1].transform.apply(Vec2(15, 5));
    const float rad = 20 * 3.14159265f / 180;
    EXPECT_TRUE(centre.nearlyEquals(Vec2(12 + 15 * std::cos(rad), 50 + 15 * std::sin(rad)), 1e-3f));
}

class RecordingRenderer : public Renderer {
public:
    void render(const Scene*) override {}
    void drawRect(const AffineTransform&, const Size&, const Rgba&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    struct Call {
        Size size;
        Rgba color;
    };
    void drawTexture(const Texture&, const Rect&, bool, const AffineTransform&, const Size& size, const Rgba& color,
                     bool, bool) override {
        calls.push_back({size, color});
    }
    std::vector<Call> calls;
};

TEST_F(SkeletonTest, DrawsOneTexturedQuadPerAttachmentWithTheNodeOpacity) {
    node->setOpacity(128);
    RecordingRenderer r;
    node->draw(r, AffineTransform::IDENTITY);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].size, Size(40, 80));
    EXPECT_EQ(r.calls[1].color, Rgba(255, 200, 100, 128));
}

TEST_F(SkeletonTest, RunsInTheSceneAndAgainAfterCleanup) {
    scene()->addChild(node);
    Clip* e = node->setAnimation(0, "move", true);
    int nodeCompletions = 0, entryCompletions = 0;
    node->setCompleteListener([&](Clip*) { ++nodeCompletions; });
    e->setCompleteListener([&](Clip*) { ++entryCompletions; });
    frames(30);
    EXPECT_EQ(nodeCompletions, 1);
    EXPECT_EQ(entryCompletions, 1);
    node->retain();
    node->removeFromParent(); // with cleanup, as the skeleton cache gives a node back
    frames(30);
    EXPECT_NEAR(node->getCurrent(0)->getTrackTime(), 0.5f, 1e-4); // not updated while out
    scene()->addChild(node);
    node->release();
    int later = 0;
    node->setCompleteListener([&](Clip*) { ++later; });
    frames(30);
    // It plays on, but the listeners of its former owner are gone.
    EXPECT_NEAR(node->getCurrent(0)->getTrackTime(), 1.0f, 1e-4);
    EXPECT_EQ(nodeCompletions, 1);
    EXPECT_EQ(entryCompletions, 1);
    EXPECT_EQ(later, 1);
}

TEST_F(SkeletonTest, LoadingAtAScaleScalesLengths) {
    SkeletonData* big = SkeletonData::createWithFiles("hero.skel", "hero.atlas", 2);
    ASSERT_NE(big, nullptr);
    auto* n = SkeletonAnimation::createWithData(big);
    EXPECT_TRUE(n->getBonePosition("arm").nearlyEquals(Vec2(24, 100), 1e-4f));
    std::vector<SkeletonQuad> quads;
    n->getQuads(AffineTransform::IDENTITY, quads);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].size, Size(80, 160));
}

// ---- broken files ----------------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    const char* skel;
    const char* reason; // part of the log line
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenSkeletonTest : public SkeletonTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSkeletonTest, YieldsNullWithOneClearLine) {
    logs.clear();
    Atlas* atlas = Atlas::createWithJson(R"({"image": "x.png", "regions": {}})", "", "t.atlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(SkeletonData::createWithJson(GetParam().skel, atlas, 1, "t.skel"), nullptr);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("t.skel"), std::string::npos) << logs.back();
    EXPECT_NE(logs.back().find(GetParam().reason), std::string::npos) << logs.back();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSkeletonTest,
    ::testing::Values(
        BrokenCase{"NotJson", "{bones:", "not valid JSON"}, BrokenCase{"Array", "[]", "not a JSON object"},
        BrokenCase{"NoBones", R"({"slots": []})", "\"bones\""},
        BrokenCase{"UnknownParent", R"({"bones": [{"name": "a"}, {"name": "b", "parent": "z"}]})", "parent"},
        BrokenCase{"TwoRoots", R"({"bones": [{"name": "a"}, {"name": "b"}]})", "root"},
        BrokenCase{"DuplicateBone", R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})", "twice"},
        BrokenCase{"SlotWithoutBone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "q"}]})",
                   "bone \"q\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkeletonTest, MissingFilesYieldNull) {
    logs.clear();
    EXPECT_EQ(SkeletonAnimation::createWithFile("nobody.skel", "nobody.atlas"), nullptr);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("nobody.skel"), std::string::npos);
    logs.clear();
    EXPECT_EQ(SkeletonData::createWithFiles("hero.skel", "nobody.atlas"), nullptr);
    EXPECT_FALSE(logs.empty());
}

TEST_F(SkeletonTest, AtlasWithoutItsImageStillAnimates) {
    Atlas* atlas =
        Atlas::createWithJson(R"({"image": "missing.png", "regions": {"body": {"x": 0, "y": 0, "w": 4, "h": 4}}})",
                              std::string(TARBO_TEST_FIXTURES) + "/skeleton", "t.atlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getTexture(), nullptr);
    EXPECT_NE(atlas->findRegion("body"), nullptr);
}

TEST_F(SkeletonTest, AtlasesOfOnePageShareOneTextureFromTheCache) {
    Texture* page = data->getAtlas()->getTexture();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TextureCache::getInstance()->find(page->getPath()), page);
    SkeletonData* again = SkeletonData::createWithFiles("hero.skel", "hero.atlas");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getAtlas()->getTexture(), page);
    // Another atlas naming the same image by its own path shares it too, and sets its filter.
    Atlas* crisp = Atlas::createWithJson(R"({"image": "hero.png", "filter": "nearest", "regions": {}})",
                                         std::string(TARBO_TEST_FIXTURES) + "/skeleton", "crisp.atlas");
    ASSERT_NE(crisp, nullptr);
    EXPECT_EQ(crisp->getTexture(), page);
    EXPECT_FALSE(page->isLinearFilter());
    // The atlases hold the page: dropping what nothing else uses keeps it.
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance()->find(page->getPath()), page);
}

// Loading keeps to the data: the page image is decoded when a skeleton is first drawn, once for all
// the nodes that share it.
TEST_F(SkeletonTest, PageIsDecodedWhenFirstDrawnAndOnceForAllItsNodes) {
    TextureCache::getInstance()->removeAllTextures(); // the fixture's page was loaded without pixels
    Texture::setKeepPixels(true);
    SkeletonData* shown = SkeletonData::createWithFiles("hero.skel", "hero.atlas");
    Texture::setKeepPixels(false);
    ASSERT_NE(shown, nullptr);
    Texture* page = shown->getAtlas()->getTexture();
    ASSERT_NE(page, nullptr);
    for (float x : {400.0f, 800.0f}) {
        auto* n = SkeletonAnimation::createWithData(shown);
        n->setPosition(x, 300);
        n->setScale(3);
        scene()->addChild(n);
    }
    frames(2);
    EXPECT_FALSE(page->hasPixels());
    SoftwareRenderer renderer(1280, 720);
    renderer.render(scene());
    renderer.render(scene());
    EXPECT_EQ(page->getDecodeCount(), 1);
    size_t drawn = 0;
    for (uint32_t p : renderer.getSurface().pixels()) drawn += p != renderer.getSurface().pixels()[0];
    EXPECT_GT(drawn, 1000u);
}

} // namespace
