#pragma once
// Intrusive reference counting and the per-frame release pool.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

/// Base of every engine object that is shared by pointer. A new object has a count of 1.
class RefCounted {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted();

    /// Adds one owner.
    void retain();
    /// Drops one owner; the object is deleted when the count reaches 0.
    void release();
    /// Hands the creator's reference to the release pool, which drops it at the end of the frame.
    RefCounted* releaseLater();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    RefCounted() = default;

private:
    unsigned _referenceCount = 1;
};

/// Objects handed over by releaseLater(); drained at the end of every frame.
class ReleasePool {
public:
    static ReleasePool& getInstance();
    void addObject(RefCounted* object) { _objects.push_back(object); }
    /// Releases every object handed over so far (objects handed over while draining wait for the next drain).
    void clear();
    bool contains(const RefCounted* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<RefCounted*> _objects;
};

/// The creation convention, used by every static create(): `object` comes straight from
/// `new (std::nothrow)` (so it may be nullptr) and `ready` says whether its init step succeeded.
/// A ready object goes to the release pool (the parent that adds it keeps it alive) and is
/// returned; otherwise it is deleted and the result is nullptr.
template <class T>
T* created(T* object, bool ready) {
    if (object && ready) {
        object->releaseLater();
        return object;
    }
    delete object;
    return nullptr;
}

/// As above, with the class's plain init() as the init step.
template <class T>
T* created(T* object) {
    return created(object, object && object->init());
}

/// Owning smart pointer for RefCounted objects (retains on copy, releases on destruction).
template <class T>
class Retained {
public:
    Retained() = default;
    Retained(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    Retained(const Retained& o) : Retained(o._p) {}
    Retained(Retained&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~Retained() {
        if (_p) _p->release();
    }
    Retained& operator=(Retained o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }
    void reset() { *this = Retained(); }

private:
    T* _p = nullptr;
};

} // namespace engine
