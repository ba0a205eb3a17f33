// Widgets under synthetic touches: the press sequence, disabled and hidden widgets, swallowing
// between overlapping buttons, texts, cloning.
#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "UiFixture.h"
#include "scene/Sprite.h"
#include "ui/BitmapText.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Panel.h"
#include "ui/Text.h"

using namespace engine;
using Type = Widget::TouchPhase;

namespace {

// Drives widgets with synthetic touches, each touch call stepping one frame, and compares the
// phases a handler records with the expected ones. addButton builds a button, hooks its handler to
// a vector owned by the test and hangs it under the scene or a given parent, so the order of the
// calls decides which of two overlapping buttons lies in front. Other tests draw a single widget
// into a RecordingRenderer, or clone a subtree and check the copy. Where loading a picture or font
// is meant to fail, the captured log lines show that it was reported.
class WidgetTest : public tarbo::test::UiFixture {
protected:
    /// A 100 × 40 button centred on `at`, recording its events.
    Button* addButton(const Vec2& at, std::vector<Type>& events, Node* parent = nullptr) {
        Button* b = Button::create("btn_normal.png", "btn_pressed.png", "btn_disabled.png");
        b->setPosition(at);
        // The vector is captured by reference, so it has to stay alive for as long as touches can
        // reach the button.
        b->onTouch([&events](RefCounted*, Type t) { events.push_back(t); });
        (parent ? parent : scene())->addChild(b);
        return b;
    }
};

// One press as three points, a touch down, a single move and a release, with the phases the button
// must report for it. An empty list means the button hears nothing.
struct TouchCase {
    const char* name;
    Vec2 down, move, up;
    std::vector<Type> expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one that comes through the fixture.
class ButtonTouchTest : public WidgetTest, public ::testing::WithParamInterface<TouchCase> {};

// The button is 100 × 40 around (640, 360), so it covers x from 590 to 690 and y from 340 to 380.
// The points of the cases are to be read against that box.
TEST_P(ButtonTouchTest, ReportsTheSequence) {
    std::vector<Type> events;
    addButton(Vec2(640, 360), events);
    touchDown(GetParam().down);
    touchMove(GetParam().move);
    touchUp(GetParam().up);
    EXPECT_EQ(events, GetParam().expected);
}

// The touch down decides whether the button takes part at all, and the release point decides
// between ENDED and CANCELED. A move to x = 900 is 210 past the right edge and still reports
// MOVED, because the button owns the touch by then. Coming back to (645, 362) before the release
// gives ENDED again, while a touch that began at (100, 100) stays unheard even when it slides onto
// the button. (690, 380) is the exact corner and counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonTouchTest,
    ::testing::Values(
        TouchCase{"EndsInside", {640, 360}, {650, 365}, {650, 365}, {Type::BEGAN, Type::MOVED, Type::ENDED}},
        TouchCase{"EndsOutside", {640, 360}, {900, 365}, {900, 365}, {Type::BEGAN, Type::MOVED, Type::CANCELED}},
        TouchCase{"LeavesAndComesBack", {640, 360}, {900, 365}, {645, 362}, {Type::BEGAN, Type::MOVED, Type::ENDED}},
        TouchCase{"BeginsOutside", {100, 100}, {640, 360}, {640, 360}, {}},
        TouchCase{"OnTheEdge", {690, 380}, {690, 380}, {690, 380}, {Type::BEGAN, Type::MOVED, Type::ENDED}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of the two switches is tried alone while the other is on, so either one has to be enough to
// refuse the press. The list is not cleared in between, so the last comparison also fails if an
// earlier press left anything behind.
TEST_F(WidgetTest, DisabledOrTouchDisabledButtonClaimsNothing) {
    std::vector<Type> events;
    Button* b = addButton(Vec2(640, 360), events);
    b->setEnabled(false);
    touchDown(Vec2(640, 360));
    touchUp(Vec2(640, 360));
    EXPECT_TRUE(events.empty());
    b->setEnabled(true);
    b->setTouchEnabled(false);
    touchDown(Vec2(640, 360));
    touchUp(Vec2(640, 360));
    EXPECT_TRUE(events.empty());
    b->setTouchEnabled(true);
    touchDown(Vec2(640, 360));
    touchUp(Vec2(640, 360));
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

// The hidden node is the button's grandparent, and the button's own visible flag is never changed.
// The touch test therefore has to look at the whole chain of parents, not just at the button or
// its direct parent.
TEST_F(WidgetTest, HiddenAncestorHidesTheButtonFromTouches) {
    std::vector<Type> events;
    Node* panel = Node::create();
    Node* inner = Node::create();
    panel->addChild(inner);
    scene()->addChild(panel);
    addButton(Vec2(640, 360), events, inner);
    panel->setVisible(false);
    touchDown(Vec2(640, 360));
    touchUp(Vec2(640, 360));
    EXPECT_TRUE(events.empty());
    panel->setVisible(true);
    touchDown(Vec2(640, 360));
    touchUp(Vec2(640, 360));
    EXPECT_EQ(events.size(), 2u);
}

// The buttons cover x 590 to 690 and 610 to 710, and y 340 to 380 and 350 to 390, so (650, 365)
// lies in both. With equal depths the one added later is in front.
TEST_F(WidgetTest, FrontButtonSwallowsTheTouch) {
    std::vector<Type> back, front;
    addButton(Vec2(640, 360), back);
    Button* f = addButton(Vec2(660, 370), front);
    touchDown(Vec2(650, 365));
    touchUp(Vec2(650, 365));
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(front, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    // Letting touches through, both hear it.
    f->setSwallowTouches(false);
    touchDown(Vec2(650, 365));
    touchUp(Vec2(650, 365));
    EXPECT_EQ(back, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    // A higher z brings the back button to the front.
    front.clear();
    back.clear();
    f->setSwallowTouches(true);
    // It is the front button that moves, down to depth -1, while the other keeps its depth. The
    // other one now gets the touch first and swallows it.
    scene()->setChildDepth(f, -1);
    touchDown(Vec2(650, 365));
    touchUp(Vec2(650, 365));
    EXPECT_EQ(back.size(), 2u);
    EXPECT_TRUE(front.empty());
}

// The panel has no handler. Being added after the button and enabled for touches is enough for it
// to take the press.
TEST_F(WidgetTest, TouchEnabledPanelBlocksWhatLiesBeneath) {
    std::vector<Type> events;
    addButton(Vec2(640, 360), events);
    Panel* modal = Panel::create();
    modal->setContentSize(Size(1280, 720));
    modal->setTouchEnabled(true);
    scene()->addChild(modal);
    touchDown(Vec2(640, 360));
    touchUp(Vec2(640, 360));
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTest, HandlerMayDisableAndRemoveTheButton) {
    std::vector<Type> events;
    Button* b = addButton(Vec2(640, 360), events);
    int handled = 0;
    b->onTouch([&](RefCounted* sender, Type t) {
        // BEGAN is skipped, so a complete press counts once.
        if (t != Type::ENDED) return;
        ++handled;
        auto* button = static_cast<Button*>(sender);
        button->setEnabled(false); // a button that leaves a screen refuses a second press
        // The button leaves the tree while its own handler is still running, so the dispatch has
        // to cope with a sender that goes away in the middle of an event. The test does not use
        // its pointer after this.
        button->removeFromParent();
    });
    touchDown(Vec2(640, 360));
    touchUp(Vec2(640, 360));
    // The second press lands where the button was and must find nothing, which keeps the count at
    // 1.
    touchDown(Vec2(640, 360));
    touchUp(Vec2(640, 360));
    EXPECT_EQ(handled, 1);
}

TEST_F(WidgetTest, ButtonShowsItsStatePictures) {
    std::vector<Type> events;
    Button* b = addButton(Vec2(640, 360), events);
    tarbo::test::RecordingRenderer r;
    // Draws the button alone and returns the path of the first texture. The renderer is cleared
    // first so that an earlier picture cannot answer for this one, and an empty string, which
    // fails the searches below, stands for nothing drawn.
    auto drawnTexture = [&] {
        r.clear();
        b->draw(r, AffineTransform::IDENTITY);
        return r.textures.empty() ? std::string() : r.textures[0].texture->getPath();
    };
    EXPECT_NE(drawnTexture().find("btn_normal"), std::string::npos);
    touchDown(Vec2(640, 360));
    EXPECT_NE(drawnTexture().find("btn_pressed"), std::string::npos);
    // The touch is still held here. Sliding off the button is enough to bring the normal picture
    // back, before any release.
    touchMove(Vec2(900, 360));
    EXPECT_NE(drawnTexture().find("btn_normal"), std::string::npos);
    touchUp(Vec2(900, 360));
    b->setEnabled(false);
    EXPECT_NE(drawnTexture().find("btn_disabled"), std::string::npos);
}

TEST_F(WidgetTest, TextSizeFollowsItsString) {
    Text* t = Text::create("1", "", 30);
    float one = t->getContentSize().width;
    t->setString("1000000");
    EXPECT_EQ(t->getString(), "1000000");
    // Seven characters against one. The factor of 3 leaves room for digits of different widths.
    EXPECT_GT(t->getContentSize().width, one * 3);
    t->setContentSize(Size(5, 5)); // a text is always its text's size
    EXPECT_GT(t->getContentSize().width, 5);
}

TEST_F(WidgetTest, CloneCopiesTheSubtreeButNotTheCallbacks) {
    Panel* row = Panel::create();
    row->setName("row");
    row->setContentSize(Size(300, 100));
    row->setBackgroundColor(Rgb(10, 20, 30));
    Text* title = Text::create("title", "", 24);
    title->setName("tile");
    title->setPosition(Vec2(100, 50));
    row->addChild(title);
    Sprite* check = Sprite::create("icon.png");
    check->setName("check");
    check->setVisible(false);
    row->addChild(check, 2);
    std::vector<Type> events;
    Button* b = Button::create("btn_normal.png");
    b->setName("button");
    b->setTitleText("Buy");
    b->onTouch([&](RefCounted*, Type t) { events.push_back(t); });
    row->addChild(b);

    // The cast checks that cloning through the base interface keeps the concrete type.
    auto* copy = dynamic_cast<Panel*>(row->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "row");
    EXPECT_EQ(copy->getContentSize(), Size(300, 100));
    EXPECT_EQ(copy->getBackgroundColor(), Rgb(10, 20, 30));
    auto* t2 = copy->getChildByName<Text*>("tile");
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->getString(), "title");
    EXPECT_EQ(t2->getPosition(), Vec2(100, 50));
    auto* c2 = copy->getChildByName<Sprite*>("check");
    ASSERT_NE(c2, nullptr);
    EXPECT_FALSE(c2->isVisible());
    EXPECT_EQ(c2->getDepth(), 2);
    // The size of icon.png, so the copied sprite has its picture and not just its name and flags.
    EXPECT_EQ(c2->getContentSize(), Size(32, 24));
    auto* b2 = copy->getChildByName<Button*>("button");
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->getTitleText(), "Buy");
    EXPECT_TRUE(b2->isTouchEnabled());
    // Changing the copy leaves the model alone.
    t2->setString("other");
    EXPECT_EQ(title->getString(), "title");
    // The copy is a working button of its own.
    copy->setPosition(Vec2(0, 0));
    scene()->addChild(copy);
    // (50, 20) is the middle of a 100 × 40 button in its own coordinates. Going through toWorld
    // takes in the offsets of the row above it.
    Vec2 centre = b2->toWorld(Vec2(50, 20));
    touchDown(centre);
    touchUp(centre);
    // The press hits the copy, whose handler was not carried over. The model was never added to
    // the scene, so it cannot have written to the list either.
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTest, ImageViewFromFileOrFrame) {
    ImageView* iv = ImageView::create("icon.png");
    EXPECT_EQ(iv->getContentSize(), Size(32, 24));
    // Emptied so that a line found afterwards must come from the failed picture change.
    logs.clear();
    iv->setPicture("nothing.png", Widget::ImageSource::SPRITE_FRAME);
    EXPECT_EQ(iv->getPictureName(), "icon.png"); // kept
    EXPECT_FALSE(logs.empty());
}

} // namespace

namespace {

TEST_F(WidgetTest, BitmapFontTextLaysOutItsGlyphs) {
    BitmapText* t = BitmapText::create("12", "digits.fnt");
    ASSERT_TRUE(t->hasBitmapFont());
    EXPECT_EQ(t->getContentSize(), Size(24, 24)); // two advances of 12, one line of 24
    // Two lines, the longer with three glyphs: 3 × 12 = 36 wide and 2 × 24 = 48 high.
    t->setString("1\n234");
    EXPECT_EQ(t->getContentSize(), Size(36, 48));
    tarbo::test::RecordingRenderer r;
    t->draw(r, AffineTransform::IDENTITY);
    // One quad for each of "1", "2", "3" and "4"; the line break draws nothing.
    ASSERT_EQ(r.textures.size(), 4u);
    // "1" sits on the top line: 1 right of the pen, its top 2 below the line's top.
    EXPECT_EQ(r.textures[0].source, Rect(10, 0, 10, 20));
    // The y axis points up, so the glyph's lower corner is the text height less the gap and the
    // glyph height: 48 - 2 - 20 = 26.
    EXPECT_TRUE(r.textures[0].corner(0, 0).nearlyEquals(Vec2(1, 48 - 2 - 20), 1e-4f));
    // A font file that is missing falls back to the TrueType font.
    logs.clear();
    BitmapText* plain = BitmapText::create("12", "none.fnt");
    EXPECT_FALSE(plain->hasBitmapFont());
    EXPECT_GT(plain->getContentSize().width, 0);
    EXPECT_FALSE(logs.empty());
    // Clones keep the font.
    auto* copy = dynamic_cast<BitmapText*>(t->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->hasBitmapFont());
    EXPECT_EQ(copy->getString(), "1\n234");
}

} // namespace
