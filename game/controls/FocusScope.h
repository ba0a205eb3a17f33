#pragma once
// The buttons of one screen or dialog that keys can reach without a pointer: the arrows (or a
// remote's or controller's D-pad) move a visible focus to the nearest button in their direction,
// Enter presses the focused one as a tap would, Back does what the screen's back or close button
// does.
//
// A scope is a node attached to its screen or dialog (attachTo) and serves that node and everything
// under it (of). It takes keys while it is in the running scene and is the one that entered last,
// so a dialog in front of a screen has the keys until it closes. A dialog registers its buttons in
// its init step:
//
//     FocusScope* focus = FocusScope::attachTo(this);
//     focus->addButton(closeButton, [this](RefCounted* s, Widget::TouchPhase p) { cb_close(s, p); });
//     focus->setBackButton(closeButton);

#include <functional>
#include <vector>

#include "core/Geometry.h"
#include "scene/Node.h"
#include "ui/Widget.h"

class FocusScope : public engine::Node {
public:
    enum class Direction { LEFT, RIGHT, UP, DOWN };
    /// A button's touch handler, called by a key press with BEGAN then ENDED.
    using Handler = std::function<void(engine::RefCounted* sender, engine::Widget::TouchPhase phase)>;

    /// The child name a scope has under its owner.
    static constexpr const char* kChildName = "FocusScope";

    static FocusScope* create() { return engine::created(new (std::nothrow) FocusScope()); }
    ~FocusScope() override;

    /// The scope of `owner`, made and added as its child when it has none yet (owned by `owner`);
    /// nullptr for a null owner.
    static FocusScope* attachTo(engine::Node* owner);
    /// The scope serving `node`: attached to it or to its nearest ancestor that has one; nullptr.
    static FocusScope* of(const engine::Node* node);
    /// Whether a button can take the focus and be pressed now: in the running scene, shown with all
    /// its ancestors, enabled and touch-enabled.
    static bool isUsable(const engine::Widget* button);

    /// Makes `button` reachable by keys; Enter calls `handler` as a tap would. Buttons of one non-zero
    /// `group` are preferred when moving among them (the level buttons of the world map). Adding a
    /// button again replaces its handler and group. The scope holds the button until it is removed.
    void addButton(engine::Widget* button, Handler handler, int group = 0);
    /// Forgets a button (and its focus, when it had it).
    void removeButton(engine::Widget* button);
    bool hasButton(const engine::Widget* button) const;
    size_t getButtonCount() const { return _buttons.size(); }

    /// Puts the focus on an added button (others are ignored); the focus listener hears it.
    void setFocus(engine::Widget* button);
    /// The focused button, or nullptr before any.
    engine::Widget* getFocus() const { return _focus.get(); }

    /// Back presses this added button (the screen's close or back button).
    void setBackButton(engine::Widget* button);
    /// Back runs `action` instead (a screen whose back has no button).
    void setBackAction(std::function<void()> action) { _backAction = std::move(action); }
    /// Heard each time the focus lands on a button (the world map scrolls it into view). List views
    /// around a focused button are scrolled to show it without a listener.
    void setFocusListener(std::function<void(engine::Widget*)> listener) { _focusListener = std::move(listener); }
    /// Asked for a direction in which no button lies; returns whether it used the key (the tutorial
    /// turns its pages).
    void setDirectionFallback(std::function<bool(Direction)> fallback) { _fallback = std::move(fallback); }

    /// Moves the focus to the nearest usable button in `direction` (or gives the key to the
    /// fallback); false when nothing happened.
    bool move(Direction direction);
    /// Presses the focused button (the first usable one when the focus has none); false when no
    /// button can be pressed.
    bool pressFocus();
    /// Presses the back button or runs the back action; false when there is neither.
    bool back();

    /// Shows or hides the frame around the focused button.
    void setFrameVisible(bool visible);
    bool isFrameVisible() const { return _frameVisible; }
    /// The frame drawn around the focused button (a child of it), or nullptr while hidden.
    engine::Node* getFrame() const { return _frame.get(); }

    /// A button's centre in world points.
    static engine::Vec2 centreOf(const engine::Widget* button);

    /// Registers with the navigator: from now on this scope may get the keys.
    void onEnter() override;
    /// Leaves the navigator and takes its frame away.
    void onExit() override;

    /// Name of the frame node under the focused button.
    static constexpr const char* kFrameName = "focus_frame";

private:
    FocusScope() = default;
    struct Entry {
        engine::Retained<engine::Widget> button;
        Handler handler;
        int group = 0;
    };
    const Entry* find(const engine::Widget* button) const;
    /// The focused button when usable, else the first usable one in adding order.
    engine::Widget* currentOrFirst() const;
    engine::Widget* nearest(const engine::Widget* from, Direction direction) const;
    void press(const Entry& entry);
    void focusOn(engine::Widget* button);
    void placeFrame();
    void removeFrame();
    static void revealInScrollingParent(engine::Widget* button);

    std::vector<Entry> _buttons;
    engine::Retained<engine::Widget> _focus;
    engine::Retained<engine::Widget> _backButton;
    std::function<void()> _backAction;
    std::function<void(engine::Widget*)> _focusListener;
    std::function<bool(Direction)> _fallback;
    bool _frameVisible = false;
    engine::Retained<engine::Node> _frame; // a child of the focused button while shown
    bool _registered = false;
};
