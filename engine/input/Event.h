#pragma once
// Events delivered to listeners.

#include <string>
#include <vector>

#include "input/KeyCode.h"

namespace engine {

class Node;
class Touch;

/// The base of what a listener is given: its kind, and whether it goes on to later listeners.
class Event {
public:
    enum class Type { TOUCH, KEY, NAMED };
    /// An event of `type` that has not been stopped.
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    /// Which kind of event it is.
    Type getType() const { return _type; }
    /// No later listener gets this event.
    void stopPropagation() { _stopped = true; }
    /// Whether stopPropagation() was called.
    bool isStopped() const { return _stopped; }
    /// The node of the listener being called (nullptr for fixed-priority listeners).
    Node* getListenerNode() const { return _listenerNode; }
    /// Set by the dispatcher before each listener is called.
    void setListenerNode(Node* node) { _listenerNode = node; }

private:
    Type _type;
    bool _stopped = false;
    Node* _listenerNode = nullptr;
};

/// Touches that changed together, in one phase.
class TouchEvent : public Event {
public:
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    /// An event of `phase` for `touches` (not retained: the dispatcher holds them).
    TouchEvent(Phase phase, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _phase(phase), _touches(std::move(touches)) {}
    /// What happened to the touches.
    Phase getPhase() const { return _phase; }
    /// The touches concerned.
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    Phase _phase;
    std::vector<Touch*> _touches;
};

/// A key going down or up.
class KeyEvent : public Event {
public:
    using KeyCode = engine::KeyCode;
    /// `key` went down (pressed) or up.
    KeyEvent(KeyCode key, bool pressed) : Event(Type::KEY), _key(key), _pressed(pressed) {}
    /// Which key.
    KeyCode getKeyCode() const { return _key; }
    /// True when it went down.
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

/// An event the game sends by name.
class NamedEvent : public Event {
public:
    /// An event named `name` carrying `userData` (not owned).
    explicit NamedEvent(std::string name, void* userData = nullptr)
        : Event(Type::NAMED), _name(std::move(name)), _userData(userData) {}
    /// Its name.
    const std::string& getEventName() const { return _name; }
    /// What the sender attached (not owned).
    void* getUserData() const { return _userData; }

private:
    std::string _name;
    void* _userData;
};

} // namespace engine
