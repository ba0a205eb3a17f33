#pragma once
// Intrusive reference counting and the per-frame release pool.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

/// Base of every engine object that is shared by pointer. A new object has a count of 1.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    /// Adds one owner.
    void retain();
    /// Drops one owner; the object is deleted when the count reaches 0.
    void release();
    /// Hands the creator's reference to the release pool, which drops it at the end of the frame.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

/// Objects handed over by autorelease(); drained at the end of every frame.
class ReleasePool {
public:
    static ReleasePool& getInstance();
    void addObject(Ref* object) { _objects.push_back(object); }
    /// Releases every object handed over so far (objects handed over while draining wait for the next drain).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

/// The creation convention: allocate without throwing, run init(args...), and on success hand the
/// object to the release pool (the parent that adds it keeps it alive); on failure delete it, nullptr.
template <class T, class... Args>
T* createWithInit(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// Owning smart pointer for Ref objects (retains on copy, releases on destruction).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() {
        if (_p) _p->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }
    void reset() { *this = RefPtr(); }

private:
    T* _p = nullptr;
};

} // namespace engine

/// Declares `static T* create()` following the creation convention.
#define ENGINE_CREATE_FUNC(T)                                                                                          \
    static T* create() {                                                                                               \
        T* object = new (std::nothrow) T();                                                                            \
        if (object && object->init()) {                                                                                \
            object->autorelease();                                                                                     \
            return object;                                                                                             \
        }                                                                                                              \
        delete object;                                                                                                 \
        return nullptr;                                                                                                \
    }
