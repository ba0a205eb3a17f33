#pragma once
// The scene-graph node: transform, children, visibility, colour, actions, schedules and input.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/RefCounted.h"
#include "core/Scheduler.h"

namespace engine {

class Action;
class Scene;
class PhysicsBody;
class Renderer;
class EventDispatcher;

class Node : public RefCounted {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create() { return engine::created(new (std::nothrow) Node()); }
    virtual bool init() { return true; }
    ~Node() override;

    // ---- children --------------------------------------------------------------------------
    /// Adds a child (retained) at `depth`; among equal z the order of adding is kept.
    /// A child that has a parent already is refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int depth);
    virtual void addChild(Node* child, int depth, int tag);
    virtual void addChild(Node* child, int depth, const std::string& name);
    /// Removes a child; with cleanup its actions and schedules stop.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    /// Detaches the node from its parent (with cleanup). Nothing when it has no parent.
    void removeFromParent(bool cleanup = true);
    /// The first direct child with that name, or nullptr.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    /// Children in drawing order (sorted by z, ties in order of adding).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    /// The scene this node is under, or nullptr.
    Scene* getScene() const;

    virtual void setDepth(int z);
    int getDepth() const { return _depth; }
    /// Changes a child's depth (it then counts as added last among its equals).
    void setChildDepth(Node* child, int depth);

    // ---- identity --------------------------------------------------------------------------
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    /// A retained object the owner attaches (a layout keeps its timeline here).
    void setUserObject(RefCounted* object);
    RefCounted* getUserObject() const { return _userObject; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // ---- transform -------------------------------------------------------------------------
    /// Position of the anchor point in the parent's space, in points.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    /// Anchor in 0..1 of the content size.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale) {
        setScaleX(scale);
        setScaleY(scale);
    }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    /// The x scale (callers that keep both equal read it as the scale).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    /// Rotation in degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    /// translate(position) · rotate · scale · translate(−anchor × size).
    AffineTransform getLocalTransform() const;
    AffineTransform getWorldTransform() const;
    AffineTransform getWorldToLocalTransform() const { return getWorldTransform().inverse(); }
    Vec2 toWorld(const Vec2& nodePoint) const;
    Vec2 toLocal(const Vec2& worldPoint) const;
    /// The content rectangle (0, 0, size) through the node-to-parent transform, axis-aligned.
    Rect getBoundingBox() const;

    // ---- look ------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    /// Opacity after cascading from ancestors that cascade (0..255).
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Rgb& color);
    const Rgb& getColor() const { return _color; }
    Rgb getDisplayedColor() const;
    /// When on, this node's opacity / colour multiplies into its children's displayed values.
    void setCascadeOpacityEnabled(bool on) { _cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool on) { _cascadeColor = on; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // ---- life cycle ------------------------------------------------------------------------
    /// Called when the node joins the running scene (after its parent's onEnter).
    virtual void onEnter();
    /// Called when the node leaves the running scene.
    virtual void onExit();
    /// Stops the node's actions and schedules and those of its subtree.
    virtual void cleanup();
    /// True while the node is in the running scene.
    bool isRunning() const { return _running; }

    // ---- actions ---------------------------------------------------------------------------
    /// Runs an action on this node (retained by the action manager); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t countRunningActions() const;

    // ---- schedules -------------------------------------------------------------------------
    /// Calls update(dt) once a frame while the node runs.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// The per-frame hook behind scheduleUpdate().
    virtual void update(float dt) { (void)dt; }
    void schedule(Scheduler::Callback callback, const std::string& key);
    void schedule(Scheduler::Callback callback, float interval, const std::string& key);
    void schedule(Scheduler::Callback callback, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAll();
    /// Pauses the node's actions, schedules and input listeners; resume() restarts them.
    virtual void pause();
    virtual void resume();
    /// True between pause() and resume() (a node out of the running scene counts as paused).
    bool isPaused() const { return _paused; }

    // ---- physics ---------------------------------------------------------------------------
    /// Attaches a body (retained); a node has at most one, so a new one replaces the old.
    virtual void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return _physicsBody; }

    // ---- drawing ---------------------------------------------------------------------------
    /// Draws this node alone (children are visited by the renderer). The base draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform) const;
    /// True for nodes whose children are drawn only inside the node's own bounds (scrolling views).
    virtual bool clipsChildren() const { return false; }

    /// Monotonic counter of adding order, for stable z sorting.
    uint64_t getAddOrder() const { return _addOrder; }

protected:
    Node();
    void sortChildrenIfNeeded() const;
    virtual void onChildAdded(Node*) {}
    void attachPhysicsBody();
    void detachPhysicsBody();

    Node* _parent = nullptr;
    mutable std::vector<Node*> _children; // retained
    mutable bool _childrenDirty = false;
    std::string _name;
    int _tag = INVALID_TAG;
    int _depth = 0;
    uint64_t _addOrder = 0;
    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _visible = true;
    uint8_t _opacity = 255;
    Rgb _color = Rgb::WHITE;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;
    bool _running = false;
    bool _paused = true; // not running yet
    RefCounted* _userObject = nullptr;
    void* _userData = nullptr;
    PhysicsBody* _physicsBody = nullptr;
};

} // namespace engine
