// Widgets drawn off-screen: a list clipped to its bounds as it scrolls, a button in each state.
#include "EngineFixture.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

using namespace engine;

namespace {

constexpr Color4B SKY{40, 60, 80, 255};

bool near(const Color4B& a, const Color4B& b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

class WidgetRenderTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Texture2D::setKeepPixels(true);
        scene()->addChild(LayerColor::create(SKY), -100);
    }
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        Texture2D::setKeepPixels(false);
        EngineFixture::TearDown();
    }
    Color4B at(float x, float y) const { return renderer.getPixelAtPoint(Vec2(x, y)); }
    void draw() { renderer.render(scene()); }
    SoftwareRenderer renderer{1280, 720};
};

TEST_F(WidgetRenderTest, ListShowsOnlyWhatIsInsideItsBoundsAsItScrolls) {
    const Color3B colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}};
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 150));
    list->setPosition(Vec2(100, 100)); // shows y 100..250
    for (const Color3B& c : colours) {
        Layout* row = Layout::create();
        row->setContentSize(Size(200, 60));
        row->setBackGroundColor(c);
        list->pushBackCustomItem(row);
    }
    scene()->addChild(list);
    frames(1);
    draw();
    EXPECT_TRUE(near(at(150, 240), Color4B(255, 0, 0, 255))); // first row: 250..190
    EXPECT_TRUE(near(at(150, 160), Color4B(0, 255, 0, 255))); // second: 190..130
    EXPECT_TRUE(near(at(150, 105), Color4B(0, 0, 255, 255))); // third, cut at the list's bottom
    EXPECT_TRUE(near(at(150, 95), SKY));                      // the rest of the third is clipped
    EXPECT_TRUE(near(at(150, 20), SKY));                      // and the rows beyond
    EXPECT_TRUE(near(at(310, 240), SKY));

    list->jumpToOffset(90);
    draw();
    EXPECT_TRUE(near(at(150, 245), Color4B(0, 255, 0, 255)));   // second row, half scrolled out
    EXPECT_TRUE(near(at(150, 255), SKY));                       // above the list: clipped
    EXPECT_TRUE(near(at(150, 105), Color4B(255, 255, 0, 255))); // fourth row has come in
}

TEST_F(WidgetRenderTest, ButtonShowsTheStateItIsIn) {
    auto frame = [](const char* name, const Color4B& c) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 16 * 8; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        Texture2D* t = Texture2D::createWithRGBA(16, 8, std::move(px), name);
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(t, Rect(0, 0, 16, 8)), name);
    };
    frame("btn_normal", Color4B(0, 0, 255, 255));
    frame("btn_pressed", Color4B(255, 0, 0, 255));
    frame("btn_disabled", Color4B(128, 128, 128, 255));
    Button* button = Button::create("btn_normal", "btn_pressed", "btn_disabled", Widget::TextureResType::PLIST);
    ASSERT_NE(button, nullptr);
    button->setScale(10); // 160 × 80 around (640, 360)
    button->setPosition(Vec2(640, 360));
    scene()->addChild(button);
    frames(1);
    draw();
    EXPECT_TRUE(near(at(600, 340), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(near(at(725, 360), SKY));

    auto* input = Director::getInstance()->getEventDispatcher();
    input->queueTouchBegan(0, Vec2(640, 360));
    frames(1);
    draw();
    EXPECT_TRUE(near(at(600, 340), Color4B(255, 0, 0, 255))) << "pressed";
    input->queueTouchEnded(0, Vec2(640, 360));
    frames(1);
    draw();
    EXPECT_TRUE(near(at(600, 340), Color4B(0, 0, 255, 255))) << "released";

    button->setEnabled(false);
    draw();
    EXPECT_TRUE(near(at(600, 340), Color4B(128, 128, 128, 255))) << "disabled";
}

} // namespace
