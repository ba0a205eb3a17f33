#pragma once
// Listeners: what to call for touches, keys and named events.

#include <functional>
#include <string>
#include <vector>

#include "core/RefCounted.h"
#include "input/Event.h"

namespace engine {

class Node;
class Touch;

/// The base of every listener; registered with the EventDispatcher, which retains it.
class EventListener : public RefCounted {
public:
    enum class Type { TOUCH, MULTI_TOUCH, KEY, NAMED };
    /// Which events it hears.
    Type getType() const { return _type; }
    /// A disabled listener is skipped.
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }
    /// The node it follows (scene-graph priority), or nullptr.
    Node* getNode() const { return _node; }
    /// Its fixed priority, or 0 for one that follows a node.
    int getPriority() const { return _fixedPriority; }
    /// Whether a dispatcher holds it.
    bool isRegistered() const { return _registered; }
    /// Paused with its node (EventDispatcher::pauseListenersOf): skipped until resumed.
    bool isPaused() const { return _paused; }

protected:
    explicit EventListener(Type type) : _type(type) {}
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _order = 0;
};

/// Touches one at a time: began claims a touch (returns true), and the claimant alone gets its
/// moved, ended and cancelled. With swallowing, a claimed touch reaches no other listener.
class TouchListener : public EventListener {
public:
    /// An empty listener (in the release pool); set the callbacks it needs.
    static TouchListener* create();
    /// A touch began; return true to claim it. Without this callback no touch is claimed.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    /// A claimed touch moved.
    std::function<void(Touch*, Event*)> onTouchMoved;
    /// A claimed touch ended.
    std::function<void(Touch*, Event*)> onTouchEnded;
    /// A claimed touch was taken away by the system.
    std::function<void(Touch*, Event*)> onTouchCancelled;
    /// Whether a touch it claims is kept from every later listener (false by default).
    void setSwallowTouches(bool on) { _swallow = on; }
    bool isSwallowTouches() const { return _swallow; }
    /// Touches this listener has claimed and not yet seen end.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimed; }

private:
    TouchListener() : EventListener(Type::TOUCH) {}
    friend class EventDispatcher;
    bool _swallow = false;
    std::vector<Touch*> _claimed;
};

/// Every touch of an event that no swallowing listener claimed.
class MultiTouchListener : public EventListener {
public:
    /// An empty listener (in the release pool); set the callbacks it needs.
    static MultiTouchListener* create();
    /// Touches that began in this event.
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    /// Touches that moved.
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    /// Touches that ended.
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    /// Touches the system took away.
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

private:
    MultiTouchListener() : EventListener(Type::MULTI_TOUCH) {}
};

/// Keys, by the engine's key codes.
class KeyListener : public EventListener {
public:
    /// An empty listener (in the release pool); set the callbacks it needs.
    static KeyListener* create();
    /// A key went down.
    std::function<void(KeyCode, Event*)> onKeyPressed;
    /// A key came up.
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    KeyListener() : EventListener(Type::KEY) {}
};

/// Named events sent with EventDispatcher::dispatchNamedEvent.
class NamedEventListener : public EventListener {
public:
    /// A listener (in the release pool) that calls `callback` for each event named `eventName`.
    static NamedEventListener* create(const std::string& eventName, std::function<void(NamedEvent*)> callback);
    /// The name it hears.
    const std::string& getEventName() const { return _eventName; }

private:
    NamedEventListener() : EventListener(Type::NAMED) {}
    friend class EventDispatcher;
    std::string _eventName;
    std::function<void(NamedEvent*)> _callback;
};

} // namespace engine
