// Widgets drawn off-screen: a list clipped to its bounds as it scrolls, a button in each state.
#include "EngineFixture.h"
#include "render/SoftwareRenderer.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "ui/Button.h"
#include "ui/ListView.h"
#include "ui/Panel.h"

using namespace engine;

namespace {

constexpr Rgba SKY{40, 60, 80, 255};

// The channels are bytes, promoted to int before the subtraction, so 0 - 255 gives -255 instead of
// wrapping round. Alpha counts as well: the right colour with the wrong opacity does not match.
bool near(const Rgba& a, const Rgba& b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

class WidgetRenderTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The switch is static and outlasts the test, so TearDown sets it back to false. It is on
        // before a test makes its first texture.
        Texture::setKeepPixels(true);
        // Depth -100 puts the sky behind children added at the default depth, so a pixel that no
        // widget covers reads as SKY.
        scene()->addChild(ColorLayer::create(SKY), -100);
    }
    void TearDown() override {
        // The cache is a singleton: dropping it keeps the btn_ frames from reaching the next test.
        SpriteFrameCache::destroyInstance();
        Texture::setKeepPixels(false);
        EngineFixture::TearDown();
    }
    // Takes scene coordinates with y upwards and reads the last picture drawn, so call draw()
    // after a change.
    Rgba at(float x, float y) const { return renderer.getPixelAtPoint(Vec2(x, y)); }
    void draw() { renderer.render(scene()); }
    SoftwareRenderer renderer{1280, 720};
};

TEST_F(WidgetRenderTest, ListShowsOnlyWhatIsInsideItsBoundsAsItScrolls) {
    const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}};
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 150));
    list->setPosition(Vec2(100, 100)); // shows y 100..250
    for (const Rgb& c : colours) {
        Panel* row = Panel::create();
        row->setContentSize(Size(200, 60));
        row->setBackgroundColor(c);
        list->addItem(row);
    }
    scene()->addChild(list);
    frames(1);
    draw();
    EXPECT_TRUE(near(at(150, 240), Rgba(255, 0, 0, 255))); // first row: 250..190
    EXPECT_TRUE(near(at(150, 160), Rgba(0, 255, 0, 255))); // second: 190..130
    EXPECT_TRUE(near(at(150, 105), Rgba(0, 0, 255, 255))); // third, cut at the list's bottom
    EXPECT_TRUE(near(at(150, 95), SKY));                   // the rest of the third is clipped
    EXPECT_TRUE(near(at(150, 20), SKY));                   // and the rows beyond
    EXPECT_TRUE(near(at(310, 240), SKY));

    // The rows are 5 × 60 = 300 high in a window of 150, so offsets up to 150 make sense. At 90
    // each row stands 90 higher: the second spans 280..220, the fourth 160..100. No frame runs
    // before the draw, so the jump must take effect at once.
    list->jumpToOffset(90);
    draw();
    EXPECT_TRUE(near(at(150, 245), Rgba(0, 255, 0, 255)));   // second row, half scrolled out
    EXPECT_TRUE(near(at(150, 255), SKY));                    // above the list: clipped
    EXPECT_TRUE(near(at(150, 105), Rgba(255, 255, 0, 255))); // fourth row has come in
}

TEST_F(WidgetRenderTest, ButtonShowsTheStateItIsIn) {
    auto frame = [](const char* name, const Rgba& c) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 16 * 8; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        Texture* t = Texture::createWithPixels(16, 8, std::move(px), name);
        // The button finds its pictures by these names, so the frames are registered before it is
        // created.
        SpriteFrameCache::getInstance()->addFrame(SpriteFrame::createWithTexture(t, Rect(0, 0, 16, 8)), name);
    };
    frame("btn_normal", Rgba(0, 0, 255, 255));
    frame("btn_pressed", Rgba(255, 0, 0, 255));
    frame("btn_disabled", Rgba(128, 128, 128, 255));
    Button* button = Button::create("btn_normal", "btn_pressed", "btn_disabled", Widget::ImageSource::SPRITE_FRAME);
    ASSERT_NE(button, nullptr);
    button->setScale(10); // 160 × 80 around (640, 360)
    button->setPosition(Vec2(640, 360));
    scene()->addChild(button);
    frames(1);
    draw();
    EXPECT_TRUE(near(at(600, 340), Rgba(0, 0, 255, 255)));
    EXPECT_TRUE(near(at(725, 360), SKY));

    auto* input = EventDispatcher::getInstance();
    // Touches are only queued here; without the frame that follows, the picture would still show
    // the normal state.
    input->queueTouchBegan(0, Vec2(640, 360));
    frames(1);
    draw();
    EXPECT_TRUE(near(at(600, 340), Rgba(255, 0, 0, 255))) << "pressed";
    input->queueTouchEnded(0, Vec2(640, 360));
    frames(1);
    draw();
    EXPECT_TRUE(near(at(600, 340), Rgba(0, 0, 255, 255))) << "released";

    button->setEnabled(false);
    draw();
    EXPECT_TRUE(near(at(600, 340), Rgba(128, 128, 128, 255))) << "disabled";
}

} // namespace
