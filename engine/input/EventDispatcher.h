#pragma once
// Delivers touches, keys and named events to listeners, in priority order.
//
// Order: fixed priorities below 0 (lowest first), then scene-graph listeners front to back (the
// node drawn last is asked first), then fixed priorities above 0. Scene-graph listeners hear only
// while their node is running and not paused.

#include <string>
#include <vector>

#include "core/Geometry.h"
#include "input/Event.h"
#include "input/EventListener.h"

namespace engine {

class Node;
class Touch;

class EventDispatcher {
public:
    /// The process-wide event dispatcher, made on first use.
    static EventDispatcher* getInstance();
    /// The event dispatcher if it exists (destructors use this so that they never make one).
    static EventDispatcher* findInstance();
    /// Drops the event dispatcher and what it holds (tests; the next getInstance() makes a new one).
    static void destroyInstance();

    ~EventDispatcher();

    /// Registers a listener that follows `node` (retained until removed).
    void addListenerForNode(EventListener* listener, Node* node);
    /// Registers a listener by a fixed priority (not 0).
    void addListenerAtPriority(EventListener* listener, int priority);
    /// Shorthand for a named event at fixed priority 1; returns the listener.
    NamedEventListener* addNamedListener(const std::string& name, std::function<void(NamedEvent*)> callback);
    void removeListener(EventListener* listener);
    void removeListenersOf(Node* node, bool recursive = false);
    void removeNamedListeners(const std::string& name);
    void removeAllListeners();
    void pauseListenersOf(Node* node, bool recursive = false);
    void resumeListenersOf(Node* node, bool recursive = false);
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }

    /// Registered listeners of one type in the order they were added (not retained); for callers
    /// that deliver events themselves (the physics world's contacts).
    std::vector<EventListener*> getListeners(EventListener::Type type) const;
    /// True when the listener would hear an event now: registered, enabled, not paused, and its node
    /// (if any) running.
    bool isListening(const EventListener* l) const;

    void dispatchEvent(Event* event);
    void dispatchNamedEvent(const std::string& name, void* userData = nullptr);

    // ---- input from the front end ------------------------------------------------------------
    // The one input queue: whatever feeds input (a window, a test, a replay) queues it here, and
    // the stage delivers it at the start of the next frame, in the order it came. A touch that
    // begins and ends between two frames is not lost: its end is delivered a frame after its start.
    void queueTouchBegan(int id, const Vec2& location);
    void queueTouchMoved(int id, const Vec2& location);
    void queueTouchEnded(int id, const Vec2& location);
    void queueTouchCancelled(int id, const Vec2& location);
    void queueKey(KeyCode key, bool pressed);
    /// The tree whose drawing order ranks scene-graph listeners (the stage sets its running scene;
    /// nullptr: no listener of a node is asked).
    void setSceneRoot(const Node* root) { _sceneRoot = root; }

    /// Delivers the queued input now (the Stage's first step of a frame); a touch's end that came
    /// in the same batch as its start stays queued for the next call.
    void deliverQueuedInput();
    /// Input queued and not yet delivered.
    size_t getQueuedCount() const { return _queue.size(); }
    /// Touches that have begun and not ended.
    size_t getActiveTouchCount() const { return _activeTouches.size(); }

private:
    struct QueuedInput {
        bool isKey;
        TouchEvent::Phase code;
        int id;
        Vec2 location;
        KeyCode key;
        bool pressed;
    };
    void addListener(EventListener* listener);
    /// Listeners of a type in dispatch order, retained (release with releaseAll).
    std::vector<EventListener*> sortedListeners(EventListener::Type type) const;
    static void releaseAll(std::vector<EventListener*>& listeners);
    void dispatchTouch(TouchEvent::Phase code, int id, const Vec2& location);
    void dispatchTouchEvent(TouchEvent* event);
    void dispatchKeyboardEvent(KeyEvent* event);
    void dispatchCustom(NamedEvent* event);

    std::vector<EventListener*> _listeners; // retained; order of registration
    uint64_t _nextOrder = 0;
    bool _enabled = true;
    std::vector<QueuedInput> _queue;
    const Node* _sceneRoot = nullptr;   // not retained: the stage's running scene
    std::vector<Touch*> _activeTouches; // retained
};

} // namespace engine
