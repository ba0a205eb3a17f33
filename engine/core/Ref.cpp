/*
 * Counts owners inside each object and lets a pool hold references that clear() drops later in one
 * go.
 */
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
    assert(_referenceCount > 0 && "release() on an object that was already freed");
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::getInstance().addObject(this);
    return this;
}

ReleasePool& ReleasePool::getInstance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::clear() {
    std::vector<Ref*> objects;
    // The swap empties the pool first, so a destructor that calls autorelease() grows _objects and
    // not the list being walked.
    objects.swap(_objects);
    for (Ref* o : objects) o->release();
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace engine
