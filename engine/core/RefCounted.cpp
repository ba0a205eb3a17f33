/*
 * Keeps the owner count in the object itself; releaseLater() only lists the object, and the
 * matching release() comes when the pool is cleared.
 */
#include "core/RefCounted.h"

#include <algorithm>
#include <cassert>

namespace engine {

RefCounted::~RefCounted() = default;

void RefCounted::retain() { ++_referenceCount; }

void RefCounted::release() {
    assert(_referenceCount > 0 && "release() on an object that was already freed");
    // The object must come from new, and a caller may not touch it after giving up its own
    // reference.
    if (--_referenceCount == 0) delete this;
}

RefCounted* RefCounted::releaseLater() {
    ReleasePool::getInstance().addObject(this);
    return this;
}

ReleasePool& ReleasePool::getInstance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::clear() {
    std::vector<RefCounted*> objects;
    objects.swap(_objects);
    for (RefCounted* o : objects) o->release();
}

bool ReleasePool::contains(const RefCounted* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace engine
