// Skeletons made straight from their files.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "skeleton/SkeletonAnimation.h"
#include "utils/UtilsAni.h"

using namespace engine;

namespace {

class UtilsAniTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The search path is replaced after the base set-up, so the tests can name a skeleton by
        // its bare file name.
        Files::getInstance()->setSearchPaths({std::string(TARBO_TEST_FIXTURES) + "/skeleton"});
    }
};

TEST_F(UtilsAniTest, LoadsNameDotSkelAndDotAtlasAtTheScale) {
    SkeletonAnimation* a = UtilsAni::createSpineWithFile("hero", 1.0f);
    SkeletonAnimation* b = UtilsAni::createSpineWithFile("hero", 0.5f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->getSkeletonData(), b->getSkeletonData()); // no caching: data of its own
    EXPECT_TRUE(a->getBonePosition("arm").nearlyEquals(Vec2(12, 50), 1e-4f));
    // The scale reaches the bone positions: half of (12, 50) is (6, 25). The tolerance allows for
    // float rounding.
    EXPECT_TRUE(b->getBonePosition("arm").nearlyEquals(Vec2(6, 25), 1e-4f));
    EXPECT_NE(a->setAnimation(0, "move", true), nullptr);
}

TEST_F(UtilsAniTest, MissingFilesGiveNull) {
    // Lines logged while the files are looked for are dropped, to keep the expected failure out of
    // the test output.
    setLogSink([](const std::string&) {});
    EXPECT_EQ(UtilsAni::createSpineWithFile("nobody", 1.0f), nullptr);
    setLogSink(nullptr);
}

} // namespace
