#pragma once
// Events delivered to listeners.

#include <string>
#include <vector>

#include "input/KeyCode.h"

namespace engine {

class Node;
class Touch;

class Event {
public:
    enum class Type { TOUCH, KEY, NAMED };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    /// No later listener gets this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    /// The node of the listener being called (nullptr for fixed-priority listeners).
    Node* getListenerNode() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class TouchEvent : public Event {
public:
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    TouchEvent(Phase code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _code(code), _touches(std::move(touches)) {}
    Phase getPhase() const { return _code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    Phase _code;
    std::vector<Touch*> _touches;
};

class KeyEvent : public Event {
public:
    using KeyCode = engine::KeyCode;
    KeyEvent(KeyCode key, bool pressed) : Event(Type::KEY), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

class NamedEvent : public Event {
public:
    explicit NamedEvent(std::string name, void* userData = nullptr)
        : Event(Type::NAMED), _name(std::move(name)), _userData(userData) {}
    const std::string& getEventName() const { return _name; }
    void* getUserData() const { return _userData; }

private:
    std::string _name;
    void* _userData;
};

} // namespace engine
