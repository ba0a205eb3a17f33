#include <gtest/gtest.h>

#include "../persistence/PersistFixture.h"
#include "assets/SkeletonRendererCache.h"
#include "physics/PhysicsBody.h"

using namespace tarbo::test;

namespace {

class SkeletonCacheTest : public PersistFixture {
protected:
    void SetUp() override {
        PersistFixture::SetUp();
        engine::Files::getInstance()->setResourceRoot(std::string(TARBO_TEST_FIXTURES) + "/persist");
        cache = SkeletonRendererCache::share();
        cache->purge();
    }
    void TearDown() override {
        cache->purge();
        engine::ReleasePool::getInstance().clear();
        PersistFixture::TearDown();
    }
    /// A node taken from the cache as the game does: named after its skeleton, added to the scene.
    engine::SkeletonAnimation* take(const std::string& name) {
        engine::SkeletonAnimation* node = cache->getSkeletonAnimation(name);
        EXPECT_NE(node, nullptr);
        node->setName(name);
        scene()->addChild(node);
        return node;
    }

    SkeletonRendererCache* cache = nullptr;
};

// "folder_spine" applies to every listed name, wherever it stands in the list.
TEST_F(SkeletonCacheTest, LoadsTheListWithItsFolder) {
    cache->loadAllSkeletonData("spineData.json");
    EXPECT_EQ(cache->getPath(), "spine/");
    EXPECT_TRUE(cache->hasSkeletonData("tien"));
    EXPECT_TRUE(cache->hasSkeletonData("gate"));
    EXPECT_EQ(cache->getSkeletonData("tien")->getFile(), "spine/tien.skel");
    EXPECT_EQ(cache->getSkeletonData("gate")->getFile(), "spine/gate.skel");
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

TEST_F(SkeletonCacheTest, LoadsLazilyAndOnce) {
    cache->setPath("spine/");
    EXPECT_FALSE(cache->hasSkeletonData("gate"));
    engine::SkeletonData* data = cache->getSkeletonData("gate");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(cache->getSkeletonData("gate"), data);
    engine::SkeletonAnimation* node = take("gate");
    EXPECT_EQ(node->getSkeletonData(), data); // shared, not copied
}

TEST_F(SkeletonCacheTest, NewNodeShowsTheSetupPose) {
    cache->setPath("spine/");
    engine::SkeletonAnimation* node = take("tien");
    EXPECT_EQ(node->getBonePosition("coin"), engine::Vec2(3, 8));
    EXPECT_EQ(node->getCurrent(0), nullptr);
}

// One idle node per name: pushing two "tien" nodes keeps the second; the next two requests give it
// back and then a brand-new node.
TEST_F(SkeletonCacheTest, KeepsOneIdleNodePerName) {
    cache->setPath("spine/");
    engine::Retained<engine::SkeletonAnimation> first(take("tien"));
    engine::Retained<engine::SkeletonAnimation> second(take("tien"));
    cache->pushSkeletonAnimation("tien", first.get());
    cache->pushSkeletonAnimation("tien", second.get());
    engine::ReleasePool::getInstance().clear();
    EXPECT_EQ(first->getReferenceCount(), 1u); // discarded: only this test holds it
    EXPECT_TRUE(cache->hasIdleNode("tien"));

    engine::SkeletonAnimation* again = take("tien");
    EXPECT_EQ(again, second.get());
    EXPECT_FALSE(cache->hasIdleNode("tien"));
    engine::SkeletonAnimation* fresh = take("tien");
    EXPECT_NE(fresh, first.get());
    EXPECT_NE(fresh, second.get());
    engine::ReleasePool::getInstance().clear();
    EXPECT_EQ(again->getParent(), scene()); // the scene keeps the reused node alive
}

TEST_F(SkeletonCacheTest, PushDetachesShowsAndDropsTheBody) {
    struct Body : engine::PhysicsBody {};
    cache->setPath("spine/");
    engine::SkeletonAnimation* node = take("tien");
    node->setVisible(false);
    auto* body = new Body();
    node->setPhysicsBody(body);
    body->release();
    bool actionRan = false;
    node->runAction(
        engine::Sequence::create(engine::Delay::create(0.05f), engine::Call::create([&] { actionRan = true; })));
    engine::Retained<engine::SkeletonAnimation> keep(node);

    cache->pushSkeletonAnimation("tien", node);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPhysicsBody(), nullptr);
    // Back in a running scene, the action it had is gone: the clean-up stopped it.
    ASSERT_EQ(take("tien"), node);
    frames(10);
    EXPECT_FALSE(actionRan);
}

// A reused node never calls back the owner it had before, and starts again from the setup pose.
TEST_F(SkeletonCacheTest, ReusedNodeForgetsItsPreviousOwner) {
    cache->setPath("spine/");
    engine::SkeletonAnimation* node = take("tien");
    int oldCalls = 0;
    engine::Clip* entry = node->setAnimation(0, "idle", true);
    ASSERT_NE(entry, nullptr);
    node->setTrackEndListener(entry, [&](engine::Clip*) { ++oldCalls; });
    node->setTrackEventListener(entry, [&](engine::Clip*, const engine::SkeletonEvent&) { ++oldCalls; });
    node->setCompleteListener([&](engine::Clip*) { ++oldCalls; });
    frames(20);
    EXPECT_GT(oldCalls, 0);
    oldCalls = 0;

    cache->pushSkeletonAnimation("tien", node);
    engine::SkeletonAnimation* reused = take("tien");
    ASSERT_EQ(reused, node);
    EXPECT_EQ(reused->getCurrent(0), nullptr);
    EXPECT_EQ(reused->getBonePosition("coin"), engine::Vec2(3, 8));
    int newCalls = 0;
    engine::Clip* next = reused->setAnimation(0, "collect", false);
    ASSERT_NE(next, nullptr);
    reused->setTrackCompleteListener(next, [&](engine::Clip*) { ++newCalls; });
    frames(30);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 1);
}

// The game gives a node back from its own completion (a dead enemy, a collected coin), and the
// listener goes on running after the push: what it captured must still be alive. Both kinds of
// listener, the entry's and the node's.
TEST_F(SkeletonCacheTest, NodeCanBeGivenBackFromItsOwnCompletion) {
    cache->setPath("spine/");
    for (bool nodeListener : {false, true}) {
        engine::SkeletonAnimation* node = take("tien");
        const std::string owner(64, 'x'); // long enough to live on the heap inside the closure
        size_t afterPush = 0;
        auto listener = [this, node, owner, &afterPush](engine::Clip*) {
            cache->pushSkeletonAnimation("tien", node);
            afterPush += owner.size();
        };
        engine::Clip* entry = node->setAnimation(0, "collect", false);
        ASSERT_NE(entry, nullptr);
        if (nodeListener)
            node->setCompleteListener(listener);
        else
            node->setTrackCompleteListener(entry, listener);
        frames(30);
        EXPECT_EQ(afterPush, owner.size()) << (nodeListener ? "node listener" : "entry listener");
        EXPECT_TRUE(cache->hasIdleNode("tien"));
        EXPECT_EQ(node->getParent(), nullptr);
    }
}

// A missing skeleton is reported once; an empty skeleton stands in so that play goes on.
TEST_F(SkeletonCacheTest, MissingSkeletonGetsAStandIn) {
    cache->setPath("spine/");
    engine::SkeletonAnimation* node = take("nothing_here");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->setAnimation(0, "idle", true), nullptr);
    const int logged = logsWith("spine/nothing_here");
    EXPECT_GE(logged, 1);
    EXPECT_EQ(logsWith("cannot be loaded; an empty skeleton stands in"), 1);
    take("nothing_here");
    EXPECT_EQ(logsWith("cannot be loaded"), 1); // not read again
    frames(2);
}

struct BadList {
    const char* name;
    std::string text;
    std::string logged;
};

class SkeletonCacheBadList : public SkeletonCacheTest, public ::testing::WithParamInterface<BadList> {};

TEST_P(SkeletonCacheBadList, LoadsWhatItCanAndSaysWhy) {
    writeBytes(writable().file("list.json"), GetParam().text);
    cache->loadAllSkeletonData(writable().file("list.json"));
    EXPECT_EQ(logsWith(GetParam().logged), 1) << ::testing::PrintToString(logs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonCacheBadList,
    ::testing::Values(BadList{"Empty", "", "not found or empty"}, BadList{"NotJson", "{\"a\": [", "not valid JSON"},
                      BadList{"NotAnObject", "[\"tien\"]", "not a JSON object"},
                      BadList{"FolderNotText", "{\"folder_spine\": 3, \"a\": []}", "\"folder_spine\" is not a string"},
                      BadList{"GroupNotArray", "{\"folder_spine\": \"spine/\", \"a\": \"tien\"}",
                              "\"a\" is not an array"},
                      BadList{"NameNotText", "{\"folder_spine\": \"spine/\", \"a\": [\"gate\", 5]}",
                              "holds something that is not a name"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
