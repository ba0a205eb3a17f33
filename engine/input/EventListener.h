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

class EventListener : public RefCounted {
public:
    enum class Type { TOUCH, MULTI_TOUCH, KEY, NAMED };
    Type getType() const { return _type; }
    /// A disabled listener is skipped.
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }
    /// The node it follows (scene-graph priority), or nullptr.
    Node* getNode() const { return _node; }
    int getPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }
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
    static TouchListener* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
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
    static MultiTouchListener* create();
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

private:
    MultiTouchListener() : EventListener(Type::MULTI_TOUCH) {}
};

class KeyListener : public EventListener {
public:
    static KeyListener* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    KeyListener() : EventListener(Type::KEY) {}
};

/// Named events sent with EventDispatcher::dispatchNamedEvent.
class NamedEventListener : public EventListener {
public:
    static NamedEventListener* create(const std::string& eventName, std::function<void(NamedEvent*)> callback);
    const std::string& getEventName() const { return _eventName; }

private:
    NamedEventListener() : EventListener(Type::NAMED) {}
    friend class EventDispatcher;
    std::string _eventName;
    std::function<void(NamedEvent*)> _callback;
};

} // namespace engine
