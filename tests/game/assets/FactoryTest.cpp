#include <gtest/gtest.h>

#include <filesystem>

#include "../persistence/PersistFixture.h"
#include "assets/Factory.h"
#include "ui/Timeline.h"

using namespace tarbo::test;

namespace {

class FactoryTest : public PersistFixture {
protected:
    void SetUp() override {
        PersistFixture::SetUp();
        Factory::share()->purge();
        // The layout lives in this test's own folder, so that it can be changed and removed.
        std::filesystem::create_directories(writable().file("cos"));
        writeBytes(layout(), readBytes(fixture("cos/dialog.csb")));
        engine::Files::getInstance()->setResourceRoot(writable().path());
    }
    void TearDown() override {
        Factory::share()->purge();
        engine::ReleasePool::getInstance().clear();
        PersistFixture::TearDown();
    }
    std::string layout() const { return writable().file("cos/dialog.csb"); }
    static engine::Timeline* timelineOf(engine::Node* node) {
        return dynamic_cast<engine::Timeline*>(node->getUserObject());
    }
};

TEST_F(FactoryTest, BuildsAFreshNodeWithItsTimelineEveryTime) {
    engine::Node* a = Factory::getNodeCSB("cos/dialog.csb");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    ASSERT_NE(a->getChildByName("title"), nullptr);
    engine::Timeline* timeline = timelineOf(a);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->findAnimation("out").endIndex, 40);

    // The timeline runs on its node: playing "in" moves the layout once the node is on screen.
    scene()->addChild(a);
    timeline->play("in", false);
    frames(21);
    EXPECT_FLOAT_EQ(a->getScaleX(), 1.0f);
    EXPECT_TRUE(a->getChildByName("title")->isVisible());

    // The file is read once: later nodes come from the cached bytes, each with its own timeline.
    std::filesystem::remove(layout());
    engine::Node* b = Factory::getNodeCSB("cos/dialog.csb");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    ASSERT_NE(timelineOf(b), nullptr);
    EXPECT_NE(timelineOf(b), timeline);
    EXPECT_FALSE(timelineOf(b)->isPlaying());
}

TEST_F(FactoryTest, UnreadableLayoutIsNotReadAgain) {
    EXPECT_EQ(Factory::getNodeCSB("cos/missing.csb"), nullptr);
    EXPECT_TRUE(Factory::share()->hasData("cos/missing.csb"));
    EXPECT_EQ(logsWith("cos/missing.csb cannot be read"), 1);
    writeBytes(writable().file("cos/missing.csb"), readBytes(fixture("cos/dialog.csb")));
    EXPECT_EQ(Factory::getNodeCSB("cos/missing.csb"), nullptr);
    EXPECT_EQ(logsWith("cos/missing.csb"), 1);
}

TEST_F(FactoryTest, BrokenLayoutGivesNullWithALogLine) {
    writeBytes(writable().file("cos/broken.csb"), "{\"root\": [");
    EXPECT_EQ(Factory::getNodeCSB("cos/broken.csb"), nullptr);
    EXPECT_GE(logsWith("broken.csb"), 1);
}

TEST_F(FactoryTest, AddDataReplacesTheCachedBytes) {
    EXPECT_FALSE(Factory::addDataCSB("cos/missing.csb"));
    EXPECT_FALSE(Factory::share()->hasData("cos/missing.csb"));
    ASSERT_NE(Factory::getNodeCSB("cos/dialog.csb"), nullptr);

    writeBytes(layout(), R"({"root": {"type": "Node", "children": [{"type": "Node", "name": "other"}]}})");
    EXPECT_NE(Factory::getNodeCSB("cos/dialog.csb")->getChildByName("title"), nullptr); // still cached
    EXPECT_TRUE(Factory::addDataCSB("cos/dialog.csb"));
    engine::Node* node = Factory::getNodeCSB("cos/dialog.csb");
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->getChildByName("other"), nullptr);
    EXPECT_NE(timelineOf(node), nullptr); // a layout without a timeline still gets an empty one
}

} // namespace
