// An off-screen render of a fixture scene made of the engine's own nodes, checked at chosen
// pixels: where each thing lands, which way up, in which colour.
#include <functional>

#include "EngineFixture.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;

namespace {

constexpr Color4B R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
constexpr Color4B Y{255, 255, 0, 255}, C{0, 255, 255, 255}, M{255, 0, 255, 255};
constexpr Color4B SKY{40, 60, 80, 255};

bool near(const Color4B& a, const Color4B& b, int tol = 4) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

std::string str(const Color4B& c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return text;
}

Texture2D* makeTexture(int w, int h, const std::function<Color4B(int, int)>& at) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = at(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    Texture2D* t = Texture2D::createWithRGBA(w, h, std::move(px), "sheet");
    t->setAliasTexParameters();
    return t;
}

class SceneRenderTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Texture2D::setKeepPixels(true);
        scene()->addChild(LayerColor::create(SKY), -100);
    }
    void TearDown() override {
        Texture2D::setKeepPixels(false);
        EngineFixture::TearDown();
    }
    Color4B at(float x, float y) const { return renderer.getPixelAtPoint(Vec2(x, y)); }
    void draw() { renderer.render(scene()); }
    SoftwareRenderer renderer{1280, 720};
};

TEST_F(SceneRenderTest, RotatedFrameSpriteScaledRotatedAndAnchored) {
    // A sheet with a 3 × 2 picture (R G B over Y C M) stored turned 90° clockwise at (2, 1),
    // surrounded by black texels that must never show.
    static const Color4B stored[3][2] = {{Y, R}, {C, G}, {M, B}};
    Texture2D* sheet = makeTexture(6, 6, [](int x, int y) {
        return x >= 2 && x <= 3 && y >= 1 && y <= 3 ? stored[y - 1][x - 2] : Color4B::BLACK;
    });
    SpriteFrame* frame = SpriteFrame::createWithTexture(sheet, Rect(2, 1, 3, 2), true, Vec2::ZERO, Size(3, 2));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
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
    Texture2D* tex = makeTexture(2, 1, [](int x, int) { return x == 0 ? R : B; });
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
    Color4B left = at(275, 300), right = at(325, 300);
    EXPECT_TRUE(near(left, Color4B(20, 30, 168, 255), 3)) << str(left);
    EXPECT_TRUE(near(right, Color4B(148, 30, 40, 255), 3)) << str(right);
}

TEST_F(SceneRenderTest, LabelDrawsItsTextWhereItStandsInItsColour) {
    if (Label::getDefaultFontPath().empty()) GTEST_SKIP() << "no DejaVu Sans on this machine";
    Label* label = Label::createWithTTF("HELLO", "", 64);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr);
    label->setPosition(640, 360);
    label->setColor(Color3B(255, 255, 0));
    scene()->addChild(label);
    draw();
    Rect box = label->getBoundingBox();
    int yellow = 0, other = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            Color4B c = renderer.getPixel(x, y);
            if (near(c, SKY, 2)) continue;
            Vec2 p(float(x) + 0.5f, 720.0f - float(y) - 0.5f);
            if (!box.containsPoint(p)) ++other;
            else if (c.r > 200 && c.g > 200 && c.b < 100) ++yellow;
        }
    EXPECT_EQ(other, 0) << "text outside the label's box";
    // The strokes of five capitals cover a good part of the box.
    EXPECT_GT(yellow, int(box.size.width * box.size.height * 0.1f));
    // The vertical stroke of the H at the left edge of the text, mid-height.
    bool stroke = false;
    for (float x = box.getMinX(); x < box.getMinX() + 20; x += 1) stroke = stroke || at(x, box.getMidY()).r > 200;
    EXPECT_TRUE(stroke);
}

} // namespace
