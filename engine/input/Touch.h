#pragma once
// One finger (or the mouse) on the screen, in design points.

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {

class Touch : public RefCounted {
public:
    Touch(int id, const Vec2& location) : _id(id), _start(location), _previous(location), _location(location) {}
    int getId() const { return _id; }
    /// Where the touch is now, in design points (origin bottom-left).
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _start, _previous, _location;
};

} // namespace engine
