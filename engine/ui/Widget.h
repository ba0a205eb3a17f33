#pragma once
// The base of the UI widgets: touch handling with the press / move / release / cancel sequence,
// enabled and touch-enabled switches, hit testing, and cloning (for list rows).
//
// A widget claims a touch that begins inside its content rectangle when it is touch-enabled,
// enabled, and it and all its ancestors are visible (and the point lies inside every clipping
// ancestor). It then reports BEGAN, MOVED for every move, and ENDED when the touch ends inside,
// CANCELED when it ends outside (or when a scrolling parent took the touch over). Widgets swallow
// the touches they claim, so of two overlapping widgets only the front one (drawn last) hears it.

#include <functional>
#include <string>

#include "scene/Node.h"

namespace engine {

class TouchListener;
class Label;
class Sprite;
class Touch;
class Event;

class Widget : public Node {
public:
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELED };
    /// Where a widget's image comes from: an image file, or a sprite frame of SpriteFrameCache.
    enum class ImageSource { IMAGE_FILE, SPRITE_FRAME };
    using TouchCallback = std::function<void(RefCounted* sender, TouchPhase type)>;
    using ClickCallback = std::function<void(RefCounted* sender)>;

    /// A widget with no picture (in the release pool).
    static Widget* create() { return engine::created(new (std::nothrow) Widget()); }
    bool init() override;
    ~Widget() override;

    /// The touch callback (replaces the previous one): BEGAN, MOVED, ENDED / CANCELED.
    void onTouch(TouchCallback callback) { _touchCallback = std::move(callback); }
    /// Called after ENDED (a press released inside).
    void onClick(ClickCallback callback) { _clickCallback = std::move(callback); }

    /// Whether the widget claims touches at all.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// A disabled widget claims no touch (a button also shows its disabled image).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    /// Dimmed (the disabled look) or normal; setEnabled(false) dims, setEnabled(true) undims.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return _dimmed; }
    /// Pressed look while a claimed touch is over the widget.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    /// Whether a claimed touch stops here (default true).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    /// Whether touches are also offered to scrolling ancestors (default true), so that dragging
    /// over a row's button scrolls its list.
    void setPropagatingTouches(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagatingTouches() const { return _propagateTouchEvents; }

    /// True when the world point lies inside the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    /// True when this node and every ancestor are visible.
    bool areAncestorsVisible() const;
    /// True when the world point lies inside every clipping ancestor.
    bool isInsideClipping(const Vec2& worldPoint) const;

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    /// A copy of this widget and its subtree (node properties, widget switches, images, texts and
    /// children; not callbacks, actions, schedules or the user object). Autoreleased.
    Widget* clone() const;
    /// A copy of any node the layouts make (widgets, Node, Sprite, Label, ColorLayer); nullptr for
    /// other kinds. Autoreleased.
    static Node* cloneNode(const Node* node);

    /// The first widget ancestor, or nullptr.
    Widget* getWidgetParent() const;

    /// A scrolling ancestor took the current touch over: it will end as CANCELED.
    void takeOverTouch();

    /// Called by a descendant for each touch event it handles, so that scrolling ancestors can
    /// take over a drag. The base passes it on to the next widget ancestor.
    virtual void interceptTouch(TouchPhase type, Widget* sender, Touch* touch);

    /// The visibility, colour and opacity to draw with (displayed values of this node).
    Rgba getDrawColor() const;

protected:
    Widget() = default;
    virtual Widget* createBlank() const { return Widget::create(); }
    /// Copies this class's own state from `model` (called after the node properties).
    virtual void copyOwnProperties(const Widget* model) { (void)model; }
    /// Adds `child` (already cloned) to the copy; list views turn it into an item.
    virtual void addClonedChild(Node* child) { addChild(child); }
    void copyProperties(const Widget* model);

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// The look follows the state: normal, pressed, or disabled.
    virtual void onPressStateChanged() {}
    void fireTouchEvent(TouchPhase type);
    void propagate(TouchPhase type, Touch* touch);

    // Drawing helpers for the widgets' pictures, which are not nodes of the tree.
    /// Draws `picture` stretched over the rectangle (0, 0, box) of the widget's space.
    static void drawPicture(Renderer& renderer, const AffineTransform& world, const Sprite* picture, const Size& box,
                            const Rgba& color);
    /// Draws `label`'s text with its bottom-left corner at `origin` of the widget's space.
    static void drawText(Renderer& renderer, const AffineTransform& world, const Label* label, const Vec2& origin,
                         const Rgba& color);
    /// A picture from a file or a sprite frame; nullptr with a log line when it cannot be found.
    static Sprite* makePicture(const std::string& name, ImageSource type);
    /// A copy of a picture (nullptr for nullptr), retained by the caller.
    static Sprite* copyPicture(const Sprite* picture);

    bool _touchEnabled = false;
    bool _enabled = true;
    bool _dimmed = false;
    bool _highlighted = false;
    bool _propagateTouchEvents = true;
    bool _swallowTouches = true;
    bool _touchTakenOver = false;            // the current touch belongs to a scrolling ancestor now
    TouchListener* _touchListener = nullptr; // retained while touch-enabled
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
};

} // namespace engine
