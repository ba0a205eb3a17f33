// An off-screen render of a fixture scene made of the engine's own nodes, checked at chosen
// pixels: where each thing lands, which way up, in which colour.
#include <fstream>
#include <functional>

#include "EngineFixture.h"
#include "render/PixelBuffer.h"
#include "render/SoftwareRenderer.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"

using namespace engine;

namespace {

constexpr Rgba R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
constexpr Rgba Y{255, 255, 0, 255}, C{0, 255, 255, 255}, M{255, 0, 255, 255};
constexpr Rgba SKY{40, 60, 80, 255};

bool near(const Rgba& a, const Rgba& b, int tol = 4) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

std::string str(const Rgba& c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return text;
}

Texture* makeTexture(int w, int h, const std::function<Rgba(int, int)>& at) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = at(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    Texture* t = Texture::createWithPixels(w, h, std::move(px), "sheet");
    t->setNearestFilter();
    return t;
}

class SceneRenderTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Texture::setKeepPixels(true);
        scene()->addChild(ColorLayer::create(SKY), -100);
    }
    void TearDown() override {
        Texture::setKeepPixels(false);
        EngineFixture::TearDown();
    }
    Rgba at(float x, float y) const { return renderer.getPixelAtPoint(Vec2(x, y)); }
    void draw() { renderer.render(scene()); }
    SoftwareRenderer renderer{1280, 720};
};

TEST_F(SceneRenderTest, RotatedFrameSpriteScaledRotatedAndAnchored) {
    // A sheet with a 3 × 2 picture (R G B over Y C M) stored turned 90° clockwise at (2, 1),
    // surrounded by black texels that must never show.
    static const Rgba stored[3][2] = {{Y, R}, {C, G}, {M, B}};
    Texture* sheet = makeTexture(
        6, 6, [](int x, int y) { return x >= 2 && x <= 3 && y >= 1 && y <= 3 ? stored[y - 1][x - 2] : Rgba::BLACK; });
    SpriteFrame* frame = SpriteFrame::createWithTexture(sheet, Rect(2, 1, 3, 2), true, Vec2::ZERO, Size(3, 2));
    Sprite* s = Sprite::createWithFrame(frame);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getContentSize(), Size(3, 2));
    // Anchored at its top-right corner, which lands on (800, 400); 40 points a texel; a quarter
    // turn clockwise puts the picture's top row down its right-hand side.
    s->setAnchorPoint(Vec2(1, 1));
    s->setPosition(800, 400);
    s->setScale(40);
    s->setRotation(90);
    scene()->addChild(s);
    draw();
    // Turned clockwise about the top-right corner: the picture (120 × 80) now spans x 720..800,
    // y 400..520, its top row (R G B) along x 780..800 from the top down.
    EXPECT_TRUE(near(at(780, 500), R)) << str(at(780, 500));
    EXPECT_TRUE(near(at(780, 460), G)) << str(at(780, 460));
    EXPECT_TRUE(near(at(780, 420), B)) << str(at(780, 420));
    EXPECT_TRUE(near(at(740, 500), Y)) << str(at(740, 500));
    EXPECT_TRUE(near(at(740, 420), M)) << str(at(740, 420));
    EXPECT_TRUE(near(at(760, 390), SKY)) << "below the sprite";
    EXPECT_TRUE(near(at(810, 460), SKY)) << "right of the anchor";
    EXPECT_TRUE(near(at(710, 460), SKY)) << "left of the sprite";
}

TEST_F(SceneRenderTest, FlippedSpriteOfAWholeTextureWithCascadedOpacity) {
    Texture* tex = makeTexture(2, 1, [](int x, int) { return x == 0 ? R : B; });
    Sprite* s = Sprite::createWithTexture(tex);
    s->setScale(50);
    s->setPosition(300, 300); // anchor in the middle: x 250..350
    s->setFlippedX(true);
    auto* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    parent->addChild(s);
    scene()->addChild(parent);
    draw();
    // Blue on the left now, at half strength over the sky.
    Rgba left = at(275, 300), right = at(325, 300);
    EXPECT_TRUE(near(left, Rgba(20, 30, 168, 255), 3)) << str(left);
    EXPECT_TRUE(near(right, Rgba(148, 30, 40, 255), 3)) << str(right);
}

TEST_F(SceneRenderTest, LabelDrawsItsTextWhereItStandsInItsColour) {
    if (Label::getDefaultFontPath().empty()) GTEST_SKIP() << "no DejaVu Sans on this machine";
    Label* label = Label::createWithFontFile("HELLO", "", 64);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr);
    label->setPosition(640, 360);
    label->setColor(Rgb(255, 255, 0));
    scene()->addChild(label);
    draw();
    Rect box = label->getBoundingBox();
    int yellow = 0, other = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            Rgba c = renderer.getPixel(x, y);
            if (near(c, SKY, 2)) continue;
            Vec2 p(float(x) + 0.5f, 720.0f - float(y) - 0.5f);
            if (!box.contains(p))
                ++other;
            else if (c.r > 200 && c.g > 200 && c.b < 100)
                ++yellow;
        }
    EXPECT_EQ(other, 0) << "text outside the label's box";
    // The strokes of five capitals cover a good part of the box.
    EXPECT_GT(yellow, int(box.size.width * box.size.height * 0.1f));
    // The vertical stroke of the H at the left edge of the text, mid-height.
    bool stroke = false;
    for (float x = box.getMinX(); x < box.getMinX() + 20; x += 1) stroke = stroke || at(x, box.getMidY()).r > 200;
    EXPECT_TRUE(stroke);
}

TEST_F(SceneRenderTest, TileLayerWithADarkenedTileAndAFadedLayer) {
    // A tile set of two 32 × 32 tiles: white, and green.
    PixelBuffer image(64, 32, W);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x) image.row(y)[x] = PixelBuffer::pack(G);
    ASSERT_TRUE(image.savePNG(writable().file("tiles.png")));
    std::string csv;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            csv += std::string(column == 2 && row == 1 ? "2" : "1") + (row == 3 && column == 7 ? "" : ",");
    std::string tmx = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="8" height="4" tilewidth="32" tileheight="32" infinite="0">
 <tileset firstgid="1" name="t" tilewidth="32" tileheight="32" tilecount="2" columns="2">
  <image source="tiles.png" width="64" height="32"/>
 </tileset>
 <layer id="1" name="ground" width="8" height="4"><data encoding="csv">)" +
                      csv + R"(</data></layer>
 <layer id="2" name="mist" width="8" height="4"><data encoding="csv">)" +
                      csv + R"(</data></layer>
</map>)";
    TileMap* map = TileMap::createFromText(tmx, writable().path());
    ASSERT_NE(map, nullptr);
    map->setPosition(100, 100);
    map->setScale(2); // 64 points a tile
    scene()->addChild(map);
    TileLayer* ground = map->getLayer("ground");
    TileLayer* mist = map->getLayer("mist");
    ASSERT_TRUE(ground && mist);
    mist->setVisible(false);
    Sprite* dark = ground->getTileSprite(Vec2(3, 1));
    ASSERT_NE(dark, nullptr);
    dark->setColor(Rgb(100, 100, 100));
    draw();
    // Tile (column, row), row 0 on top, has its centre at 100 + 64 × (column + 0.5), 100 + 64 × (3 − row + 0.5).
    auto centre = [](int column, int row) { return Vec2(100 + 64 * (column + 0.5f), 100 + 64 * (3 - row + 0.5f)); };
    auto px = [&](int column, int row) { return renderer.getPixelAtPoint(centre(column, row)); };
    EXPECT_TRUE(near(px(3, 1), Rgba(100, 100, 100, 255))) << str(px(3, 1));
    EXPECT_TRUE(near(px(2, 1), G)) << str(px(2, 1));
    EXPECT_TRUE(near(px(4, 1), W)) << str(px(4, 1));
    EXPECT_TRUE(near(px(0, 3), W)) << str(px(0, 3));
    EXPECT_TRUE(near(at(99, 150), SKY)) << "left of the map";
    EXPECT_TRUE(near(at(150, 99), SKY)) << "below the map";
    EXPECT_TRUE(near(at(150, 355), W)) << "the top row";
    EXPECT_TRUE(near(at(150, 357), SKY)) << "above the map";

    // A layer's colour and opacity reach every tile, the darkened one too.
    ground->setOpacity(128);
    ground->setColor(Rgb(255, 0, 0));
    draw();
    EXPECT_TRUE(near(px(4, 1), Rgba(148, 30, 40, 255), 3)) << str(px(4, 1));
    EXPECT_TRUE(near(px(3, 1), Rgba(70, 30, 40, 255), 3)) << str(px(3, 1));
}

TEST_F(SceneRenderTest, SkeletonAttachmentsSitOnTheirBonesInSlotColours) {
    // Page: a green body region, and a 30 × 10 arm stored turned 90° clockwise whose first half (the
    // end at its bone) is white and the other half black.
    PixelBuffer page(64, 80, Rgba(0, 0, 0, 0));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 40; ++x) page.row(y)[x] = PixelBuffer::pack(Rgba(0, 200, 0, 255));
    for (int y = 0; y < 30; ++y)
        for (int x = 40; x < 50; ++x) page.row(y)[x] = PixelBuffer::pack(y < 15 ? W : Rgba::BLACK);
    ASSERT_TRUE(page.savePNG(writable().file("hero.png")));
    std::ofstream(writable().file("hero.atlas")) << R"({"version": 1, "image": "hero.png", "filter": "nearest",
        "regions": {"body": {"x": 0, "y": 0, "w": 40, "h": 80},
                    "arm": {"x": 40, "y": 0, "w": 30, "h": 10, "rotated": true}}})";
    std::ofstream(writable().file("hero.skel")) << R"({"version": 1,
        "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 40},
                  {"name": "arm", "parent": "body", "x": 12, "y": 10, "rotation": 90}],
        "slots": [{"name": "body", "bone": "body", "attachment": "body"},
                  {"name": "arm", "bone": "arm", "attachment": "arm", "color": [255, 128, 0, 255]}],
        "skins": {"default": {"body": {"body": {}}, "arm": {"arm": {"x": 15}}}}})";
    SkeletonAnimation* hero =
        SkeletonAnimation::createWithFile(writable().file("hero.skel"), writable().file("hero.atlas"));
    ASSERT_NE(hero, nullptr);
    hero->setPosition(400, 200);
    scene()->addChild(hero);
    frames(1);
    draw();
    // The body: 40 × 80 centred on its bone at (400, 240).
    EXPECT_TRUE(near(at(385, 270), Rgba(0, 200, 0, 255))) << str(at(385, 270));
    EXPECT_TRUE(near(at(379, 240), SKY)) << "left of the body";
    // The arm's bone is at (412, 250) and points straight down (90° clockwise): the orange end at
    // the bone, the dark end 30 points below it, drawn over the body.
    Vec2 bone = hero->toWorld(hero->getBonePosition("arm"));
    EXPECT_TRUE(bone.nearlyEquals(Vec2(412, 250), 0.01f)) << bone.x << "," << bone.y;
    EXPECT_TRUE(near(at(412, 245), Rgba(255, 128, 0, 255))) << str(at(412, 245));
    EXPECT_TRUE(near(at(412, 225), Rgba::BLACK)) << str(at(412, 225));
    EXPECT_TRUE(near(at(412, 215), Rgba(0, 200, 0, 255))) << "past the arm, the body: " << str(at(412, 215));
    EXPECT_TRUE(near(at(419, 235), Rgba(0, 200, 0, 255))) << "the arm is 10 wide: " << str(at(419, 235));
}

} // namespace
