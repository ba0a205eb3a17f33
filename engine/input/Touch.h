#pragma once
// One finger (or the mouse) on the screen, in design points.

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {

class Touch : public RefCounted {
public:
    /// Touch `id` beginning at `location` (design points).
    Touch(int id, const Vec2& location) : _id(id), _start(location), _previous(location), _location(location) {}
    /// The front end's number for the finger (0 for the mouse).
    int getId() const { return _id; }
    /// Where the touch is now, in design points (origin bottom-left).
    Vec2 getLocation() const { return _location; }
    /// Where it was before the last move.
    Vec2 getPreviousLocation() const { return _previous; }
    /// Where it began.
    Vec2 getStartLocation() const { return _start; }
    /// The last move, in design points.
    Vec2 getDelta() const { return _location - _previous; }
    /// Records a move to `location` (the dispatcher calls it).
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _start, _previous, _location;
};

} // namespace engine
