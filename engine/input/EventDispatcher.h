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

    /// Registers a listener that follows `node` (retained until removed): it hears while the node
    /// runs and is not paused, ranked by the node's drawing order.
    void addListenerForNode(EventListener* listener, Node* node);
    /// Registers a listener by a fixed priority (not 0; retained until removed).
    void addListenerAtPriority(EventListener* listener, int priority);
    /// Shorthand for a named event at fixed priority 1; returns the listener.
    NamedEventListener* addNamedListener(const std::string& name, std::function<void(NamedEvent*)> callback);
    /// Unregisters a listener (released); safe inside a callback: it hears nothing more.
    void removeListener(EventListener* listener);
    /// Unregisters the listeners that follow `node` (and, when recursive, its subtree's).
    void removeListenersOf(Node* node, bool recursive = false);
    /// Unregisters every named-event listener for `name`.
    void removeNamedListeners(const std::string& name);
    /// Unregisters every listener.
    void removeAllListeners();
    /// Pauses the listeners that follow `node` (and, when recursive, its subtree's).
    void pauseListenersOf(Node* node, bool recursive = false);
    /// Resumes what pauseListenersOf paused.
    void resumeListenersOf(Node* node, bool recursive = false);
    /// A disabled dispatcher delivers nothing (input still queues).
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }

    /// Registered listeners of one type in the order they were added (not retained); for callers
    /// that deliver events themselves (the physics world's contacts).
    std::vector<EventListener*> getListeners(EventListener::Type type) const;
    /// True when the listener would hear an event now: registered, enabled, not paused, and its node
    /// (if any) running.
    bool isListening(const EventListener* l) const;

    /// Delivers an event now to the listeners of its type, in priority order (the caller owns it).
    void dispatchEvent(Event* event);
    /// Delivers a named event now; `userData` is handed to the listeners as it is.
    void dispatchNamedEvent(const std::string& name, void* userData = nullptr);

    // ---- input from the front end ------------------------------------------------------------
    // The one input queue: whatever feeds input (a window, a test, a replay) queues it here, and
    // the stage delivers it at the start of the next frame, in the order it came. A touch that
    // begins and ends between two frames is not lost: its end is delivered a frame after its start.
    /// Queues the start of touch `id` at a point in design points.
    void queueTouchBegan(int id, const Vec2& location);
    /// Queues a move of touch `id` (ignored at delivery when the touch has not begun).
    void queueTouchMoved(int id, const Vec2& location);
    /// Queues the end of touch `id`.
    void queueTouchEnded(int id, const Vec2& location);
    /// Queues the loss of touch `id` (the system took it: the window lost focus).
    void queueTouchCancelled(int id, const Vec2& location);
    /// Queues a key going down (pressed) or up.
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
        TouchEvent::Phase phase;
        int id;
        Vec2 location;
        KeyCode key;
        bool pressed;
    };
    void addListener(EventListener* listener);
    /// Listeners of a type in dispatch order, retained (release with releaseAll).
    std::vector<EventListener*> sortedListeners(EventListener::Type type) const;
    static void releaseAll(std::vector<EventListener*>& listeners);
    void dispatchTouch(TouchEvent::Phase phase, int id, const Vec2& location);
    void dispatchTouchEvent(TouchEvent* event);
    void dispatchKeyEvent(KeyEvent* event);
    void dispatchNamed(NamedEvent* event);

    std::vector<EventListener*> _listeners; // retained; order of registration
    uint64_t _nextOrder = 0;
    bool _enabled = true;
    std::vector<QueuedInput> _queue;
    const Node* _sceneRoot = nullptr;   // not retained: the stage's running scene
    std::vector<Touch*> _activeTouches; // retained
};

} // namespace engine
