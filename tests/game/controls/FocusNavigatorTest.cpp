// Keys without a pointer: the focus moves to the nearest button in the key's direction, Enter
// presses it, Back does the screen's back, and the dialog in front has the keys.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "controls/FocusNavigator.h"
#include "controls/FocusScope.h"
#include "ui/Button.h"
#include "ui/ListView.h"
#include "ui/Panel.h"

using namespace engine;

namespace {

// Every case starts as a fresh run: the navigator is reset with the engine (frame hidden).
class FocusNavigatorTest : public tarbo::test::EngineFixture {
protected:
    /// A screen node in the running scene with a scope of its own.
    Node* screenNode(int depth = 0) {
        // The scope comes with the first FocusScope::attachTo on the node. Tests that need a
        // dialog in front pass a greater depth than the screen's.
        Node* n = Node::create();
        scene()->addChild(n, depth);
        return n;
    }
    /// An 80 × 40 button centred at `at` under `parent`, registered with the scope of `owner` (the
    /// parent when null); its presses are recorded under `name`.
    Button* button(Node* parent, const std::string& name, Vec2 at, int group = 0, Node* owner = nullptr) {
        Button* b = Button::create();
        // Turned off before the size is set, so the button keeps 80 × 40 whatever its picture is.
        b->setSizeFollowsPicture(false);
        b->setContentSize(Size(80, 40));
        b->setName(name);
        b->setPosition(at);
        parent->addChild(b);
        // attachTo gives back the scope a node already has, so buttons added one by one end up in
        // the same scope.
        FocusScope::attachTo(owner ? owner : parent)
            ->addButton(
                b, [this, name](RefCounted*, Widget::TouchPhase phase) { events[name].push_back(phase); }, group);
        return b;
    }
    // Sends the key down and up, then runs two frames so that both have been handled when it
    // returns. One press of a button is therefore two recorded phases, BEGAN and ENDED.
    void press(KeyCode key) {
        EventDispatcher::getInstance()->queueKey(key, true);
        EventDispatcher::getInstance()->queueKey(key, false);
        frames(2);
    }
    static Widget* focusOf(Node* owner) { return FocusScope::attachTo(owner)->getFocus(); }
    // The frame is a child of the button that shows the focus, so looking for it by name tells
    // whether the focus is visible there, not just whether the button has it.
    static bool framed(const Widget* b) { return b->getChildByName(FocusScope::kFrameName) != nullptr; }

    // The phases each button received, in order. Reading a name with [] adds an empty entry, so
    // events.empty() only means "nothing pressed" as long as no name has been looked up.
    std::map<std::string, std::vector<Widget::TouchPhase>> events;
};

// ---- moving ------------------------------------------------------------------------------------

struct MoveCase {
    const char* from;
    KeyCode key;
    const char* to; // the same as `from`: nothing lies that way
};

// Runs the same five-button layout once for each MoveCase.
class FocusMoves : public FocusNavigatorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(FocusMoves, TheNearestButtonInTheKeysDirectionTakesTheFocus) {
    //   C(100,300)   D(300,300)
    //   A(100,100)   B(300,100)           E(700,120)
    Node* s = screenNode();
    std::map<std::string, Button*> b;
    for (auto [name, at] : std::vector<std::pair<std::string, Vec2>>{
             {"A", {100, 100}}, {"B", {300, 100}}, {"C", {100, 300}}, {"D", {300, 300}}, {"E", {700, 120}}})
        b[name] = button(s, name, at);
    frames(1);
    FocusScope* scope = FocusScope::attachTo(s);
    // Sets the focus without showing it; the frame appears only with the first key.
    scope->setFocus(b[GetParam().from]);
    press(KeyCode::ENTER); // shows the focus (and presses it): from now on arrows move it
    press(GetParam().key);
    EXPECT_EQ(scope->getFocus(), b[GetParam().to]);
    EXPECT_TRUE(framed(b[GetParam().to]));
}

// From D, both A and B lie lower, but B is 200 away and A about 283, so DOWN goes to B. From E,
// LEFT goes to B (about 400 away) and not to D (about 439). From A, LEFT stays: C has the same x
// and does not count as being to the left.
INSTANTIATE_TEST_SUITE_P(
    Grid, FocusMoves,
    ::testing::Values(MoveCase{"A", KeyCode::RIGHT_ARROW, "B"}, MoveCase{"A", KeyCode::UP_ARROW, "C"},
                      MoveCase{"B", KeyCode::RIGHT_ARROW, "E"}, MoveCase{"C", KeyCode::RIGHT_ARROW, "D"},
                      MoveCase{"D", KeyCode::DOWN_ARROW, "B"}, MoveCase{"D", KeyCode::LEFT_ARROW, "C"},
                      MoveCase{"E", KeyCode::LEFT_ARROW, "B"}, MoveCase{"E", KeyCode::UP_ARROW, "D"},
                      MoveCase{"A", KeyCode::LEFT_ARROW, "A"}, MoveCase{"C", KeyCode::UP_ARROW, "C"},
                      // a remote's and a controller's D-pad move it the same way
                      MoveCase{"A", KeyCode::DPAD_RIGHT, "B"}, MoveCase{"B", KeyCode::DPAD_UP, "D"},
                      MoveCase{"D", KeyCode::DPAD_LEFT, "C"}, MoveCase{"C", KeyCode::DPAD_DOWN, "A"}),
    [](const auto& info) {
        // The key's number is needed in the name: A to B, for example, is tested with both the
        // arrow and the D-pad, and two tests may not share a name.
        return std::string(info.param.from) + "_" + std::to_string(int(info.param.key)) + "_" + info.param.to;
    });

TEST_F(FocusNavigatorTest, ARowOfOneGroupIsFollowedBeforeCloserButtonsAside) {
    // Level buttons along a path (group 1) and a page button nearer to the right of the first.
    Node* s = screenNode();
    Button* one = button(s, "1", {100, 100}, 1);
    Button* two = button(s, "2", {400, 250}, 1);
    // In the default group 0. It is about 160 from the first button while the second is about 335
    // away, so distance alone would choose it.
    Button* page = button(s, "page", {260, 110});
    frames(1);
    FocusScope* scope = FocusScope::attachTo(s);
    scope->setFocus(one);
    press(KeyCode::RIGHT_ARROW); // shows the focus
    press(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(scope->getFocus(), two);
    press(KeyCode::RIGHT_ARROW); // nothing of the row lies further: the nearest other button
    EXPECT_EQ(scope->getFocus(), two) << "the page button lies behind";
    // The page button is in the way here as well, about 198 from the second button against about
    // 335 for the first, and the row wins again.
    press(KeyCode::LEFT_ARROW);
    EXPECT_EQ(scope->getFocus(), one) << "back along the row";
    (void)page;
}

TEST_F(FocusNavigatorTest, HiddenAndDisabledButtonsAreSkipped) {
    Node* s = screenNode();
    Button* a = button(s, "A", {100, 100});
    Button* hidden = button(s, "hidden", {200, 100});
    Button* off = button(s, "off", {300, 100});
    Button* d = button(s, "D", {400, 100});
    // Both are switched off after they were added, so the scope has to look at their state when
    // the key comes, not when they are registered.
    hidden->setVisible(false);
    off->setEnabled(false);
    frames(1);
    FocusScope::attachTo(s)->setFocus(a);
    // The first press only shows the focus on A. The second passes over the buttons at 200 and 300
    // and reaches the one at 400.
    press(KeyCode::RIGHT_ARROW);
    press(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(focusOf(s), d);
}

// ---- showing and pressing ------------------------------------------------------------------------

TEST_F(FocusNavigatorTest, TheFirstKeyShowsTheFocusWithoutMovingIt) {
    Node* s = screenNode();
    Button* a = button(s, "A", {100, 100});
    Button* b = button(s, "B", {300, 100});
    frames(1);
    EXPECT_FALSE(framed(a)) << "players who only touch never see the frame";
    EXPECT_FALSE(FocusNavigator::share()->isShowingFocus());
    press(KeyCode::RIGHT_ARROW);
    EXPECT_TRUE(FocusNavigator::share()->isShowingFocus());
    EXPECT_EQ(focusOf(s), a) << "the first button added has the focus";
    EXPECT_TRUE(framed(a));
    press(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(focusOf(s), b);
    EXPECT_FALSE(framed(a)) << "the frame moved";
    EXPECT_TRUE(framed(b));
    // Checks the whole map, which works because no name has been looked up in this test.
    EXPECT_TRUE(events.empty()) << "moving presses nothing";
}

TEST_F(FocusNavigatorTest, EnterPressesTheFocusedButtonAsATapWould) {
    Node* s = screenNode();
    button(s, "A", {100, 100});
    Button* b = button(s, "B", {300, 100});
    frames(1);
    FocusScope::attachTo(s)->setFocus(b);
    // Unlike an arrow, the first Enter is not used up by showing the focus: it presses at once.
    press(KeyCode::ENTER);
    EXPECT_EQ(events["B"], (std::vector<Widget::TouchPhase>{Widget::TouchPhase::BEGAN, Widget::TouchPhase::ENDED}));
    EXPECT_TRUE(events["A"].empty());
    // The centre of the D-pad presses as Enter does, and the two phases it adds make four.
    press(KeyCode::DPAD_CENTER);
    EXPECT_EQ(events["B"].size(), 4u);
    // A button that is switched off is not pressed.
    b->setEnabled(false);
    // Cleared so that the counts below belong to this last press alone: nothing for B, and BEGAN
    // and ENDED for A.
    events.clear();
    press(KeyCode::ENTER);
    EXPECT_TRUE(events["B"].empty());
    EXPECT_EQ(events["A"].size(), 2u) << "the focus comes back on a button that can be pressed";
}

TEST_F(FocusNavigatorTest, AButtonThatGoesAwayUnderThePressReportsACancel) {
    Node* s = screenNode();
    // Made by hand, because the helper's buttons only record their phases and this one has to
    // switch itself off while it is pressed.
    Button* b = Button::create();
    b->setSizeFollowsPicture(false);
    b->setContentSize(Size(80, 40));
    s->addChild(b);
    std::vector<Widget::TouchPhase> seen;
    FocusScope::attachTo(s)->addButton(b, [&](RefCounted* sender, Widget::TouchPhase phase) {
        seen.push_back(phase);
        // Switching off between the two phases must end the press with CANCELED, so that a handler
        // that began something on BEGAN still hears that it is over, but not as a completed press.
        if (phase == Widget::TouchPhase::BEGAN) dynamic_cast<Widget*>(sender)->setEnabled(false);
    });
    frames(1);
    press(KeyCode::ENTER);
    EXPECT_EQ(seen, (std::vector<Widget::TouchPhase>{Widget::TouchPhase::BEGAN, Widget::TouchPhase::CANCELED}));
}

// ---- who has the keys ------------------------------------------------------------------------------

TEST_F(FocusNavigatorTest, TheDialogInFrontHasTheKeysUntilItCloses) {
    Node* s = screenNode();
    Button* play = button(s, "play", {640, 160});
    frames(1);
    // Makes the focus visible. That state belongs to the navigator and not to one scope, which is
    // why the dialog below shows its frame without a key of its own.
    press(KeyCode::RIGHT_ARROW);
    EXPECT_TRUE(framed(play));

    Node* dialog = screenNode(2);
    Button* ok = button(dialog, "ok", {640, 360});
    button(dialog, "cancel", {800, 360});
    // The navigator gets a frame to notice the new dialog before it is asked which scope is
    // active; the same goes for its removal further down.
    frames(1);
    EXPECT_EQ(FocusNavigator::share()->getActiveScope(), FocusScope::attachTo(dialog));
    EXPECT_FALSE(framed(play)) << "the screen below shows no focus";
    EXPECT_TRUE(framed(ok)) << "the dialog shows its own at once";
    press(KeyCode::ENTER);
    EXPECT_EQ(events["ok"].size(), 2u);
    EXPECT_TRUE(events["play"].empty());

    // With the dialog gone the screen's scope is active again, with its old focus and frame, and
    // Enter reaches "play" without another key to show it.
    dialog->removeFromParent();
    frames(1);
    EXPECT_EQ(FocusNavigator::share()->getActiveScope(), FocusScope::attachTo(s));
    EXPECT_TRUE(framed(play));
    press(KeyCode::ENTER);
    EXPECT_EQ(events["play"].size(), 2u);
}

TEST_F(FocusNavigatorTest, BackPressesTheBackButtonOrRunsTheBackAction) {
    Node* s = screenNode();
    Button* home = button(s, "home", {80, 70});
    button(s, "other", {640, 360});
    FocusScope::attachTo(s)->setBackButton(home);
    frames(1);
    // Back acts on the first key too; it does not wait for the focus to be shown.
    press(KeyCode::BACK);
    EXPECT_EQ(events["home"].size(), 2u);
    EXPECT_TRUE(events["other"].empty());

    int quits = 0;
    FocusScope::attachTo(s)->setBackButton(nullptr);
    // This scope has a back action and no buttons, and still takes the keys from the screen behind
    // it. Escape is handled as Back.
    Node* menu = screenNode(1);
    FocusScope::attachTo(menu)->setBackAction([&] { ++quits; });
    frames(1);
    press(KeyCode::ESCAPE);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(events["home"].size(), 2u) << "only the scope in front heard Back";
}

TEST_F(FocusNavigatorTest, ADialogClosedByBackDoesNotPassTheSameKeyOnToTheScreen) {
    Node* s = screenNode();
    int screenBacks = 0;
    FocusScope::attachTo(s)->setBackAction([&] { ++screenBacks; });
    Node* dialog = screenNode(2);
    Retained<Node> keep(dialog); // to see it gone from the scene
    Button* close = Button::create();
    dialog->addChild(close);
    FocusScope* dialogScope = FocusScope::attachTo(dialog);
    dialogScope->addButton(close, [dialog](RefCounted*, Widget::TouchPhase phase) {
        // The dialog goes while its own key press is still being handled. press() then runs on to
        // the end of its two frames with the screen in front, so a key passed on would raise
        // screenBacks.
        if (phase == Widget::TouchPhase::ENDED) dialog->removeFromParent();
    });
    dialogScope->setBackButton(close);
    frames(1);
    press(KeyCode::BACK);
    EXPECT_EQ(dialog->getParent(), nullptr) << "the dialog closed";
    EXPECT_EQ(screenBacks, 0);
    // A new press is a different matter: now the screen is in front and its action runs once.
    press(KeyCode::BACK);
    EXPECT_EQ(screenBacks, 1);
}

TEST_F(FocusNavigatorTest, AFallbackGetsTheDirectionsNoButtonLiesIn) {
    Node* s = screenNode();
    button(s, "only", {640, 360});
    std::vector<FocusScope::Direction> asked;
    // With a single button no direction has a neighbour, so each arrow that tries to move the
    // focus ends up here.
    FocusScope::attachTo(s)->setDirectionFallback([&](FocusScope::Direction d) {
        asked.push_back(d);
        return true;
    });
    frames(1);
    press(KeyCode::LEFT_ARROW); // shows the focus
    press(KeyCode::LEFT_ARROW);
    press(KeyCode::RIGHT_ARROW);
    // Three presses but two entries: the first LEFT only showed the focus and asked for no move.
    EXPECT_EQ(asked, (std::vector<FocusScope::Direction>{FocusScope::Direction::LEFT, FocusScope::Direction::RIGHT}));
}

// ---- lists -------------------------------------------------------------------------------------------

TEST_F(FocusNavigatorTest, AFocusedRowOutsideItsListIsScrolledIntoView) {
    Node* s = screenNode();
    ListView* list = ListView::create();
    list->setContentSize(Size(300, 200)); // two rows and a half
    list->setPosition(Vec2(400, 200));
    s->addChild(list);
    std::vector<Button*> buttons;
    for (int i = 0; i < 8; ++i) {
        Panel* row = Panel::create();
        row->setContentSize(Size(300, 80));
        list->addItem(row);
        // The button sits in the middle of its 300 × 80 row, but is registered with the screen's
        // scope. With a scope for each row, the arrows could not go from one row to the next.
        buttons.push_back(button(row, "row" + std::to_string(i), {150, 40}, 0, s));
    }
    frames(1);
    FocusScope* scope = FocusScope::of(buttons[0]);
    ASSERT_EQ(scope, FocusScope::attachTo(s)) << "a row's buttons belong to the screen's scope";
    scope->setFocus(buttons[0]);
    press(KeyCode::DOWN_ARROW);
    // The press before the loop only showed the focus, so these five take it from row 0 to row 5.
    // Five rows of 80 lie above that one, 400 points in a list that shows 200, so it has to
    // scroll.
    for (int i = 1; i < 6; ++i) press(KeyCode::DOWN_ARROW);
    EXPECT_EQ(scope->getFocus(), buttons[5]);
    EXPECT_GT(list->getScrollOffset(), 0);
    // In the list's own coordinates the visible part runs from 0 to 200 in height, whatever the
    // scrolling, so the centre of a visible button lies between the two.
    const Vec2 centre = list->toLocal(FocusScope::centreOf(buttons[5]));
    EXPECT_GE(centre.y, 0);
    EXPECT_LE(centre.y, 200);
    // Five presses reach the first row; the sixth finds nothing above and must leave the focus
    // there.
    for (int i = 0; i < 6; ++i) press(KeyCode::UP_ARROW);
    EXPECT_EQ(scope->getFocus(), buttons[0]);
    // (40, 40) is the middle of the top edge of an 80 × 40 button. If that point is no higher than
    // the list's top at 200, the button is not cut off there; the small margin allows for
    // rounding.
    const Vec2 top = list->toLocal(buttons[0]->toWorld(Vec2(40, 40)));
    EXPECT_LE(top.y, 200 + 1e-3) << "the first row's button is back in view";
}

} // namespace
