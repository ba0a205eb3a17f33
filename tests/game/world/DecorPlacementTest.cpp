// A decoration's node stands where Tiled draws its tile object: at the rectangle's corner, turned,
// and, when the level mirrors it, mirrored inside its rectangle (mirror first, then turn).
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "scene/Node.h"
#include "world/DecorData.h"

using namespace engine;

namespace {

struct PlacementCase {
    const char* name;
    float rotation;
    bool flipX, flipY;
    Vec2 picturePoint; // in the picture, from its bottom-left corner
    Vec2 expected;     // where it lands in the map
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class DecorPlacementTest : public tarbo::test::EngineFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(DecorPlacementTest, PicturePointsLandWhereTiledShowsThem) {
    const PlacementCase& c = GetParam();
    // A 50 × 40 decoration standing at (100, 200).
    Retained<DecorData> decor(DecorData::create(Rect(100, 200, 50, 40), 113, c.rotation));
    ASSERT_TRUE(decor);
    decor->flipX = c.flipX;
    decor->flipY = c.flipY;
    Node* node = Node::create();
    node->setScale(3); // a node back from the cache keeps nothing of its last use
    decor->place(node);
    Vec2 got = node->getLocalTransform().apply(c.picturePoint);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecorPlacementTest,
                         ::testing::Values(PlacementCase{"Upright", 0, false, false, {10, 5}, {110, 205}},
                                           PlacementCase{"MirroredLeftToRight", 0, true, false, {10, 5}, {140, 205}},
                                           PlacementCase{"UpsideDown", 0, false, true, {10, 5}, {110, 235}},
                                           PlacementCase{"MirroredBothWays", 0, true, true, {10, 5}, {140, 235}},
                                           // A quarter turn clockwise about the corner: (x, y) → (y, −x).
                                           PlacementCase{"Turned", 90, false, false, {10, 5}, {105, 190}},
                                           PlacementCase{"MirroredThenTurned", 90, true, false, {10, 5}, {105, 160}},
                                           PlacementCase{"UpsideDownThenTurned", 90, false, true, {10, 5}, {135, 190}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
