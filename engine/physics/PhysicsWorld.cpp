#include "physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>

#include "core/Log.h"
#include "physics/ContactListener.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

namespace {
// Chipmunk's own pre- and post-solve functions of a default handler, put back while no listener
// wants those callbacks so that a step pays nothing for them.
cpCollisionPreSolveFunc g_plainPreSolve = nullptr;
cpCollisionPostSolveFunc g_plainPostSolve = nullptr;

PhysicsShape* shapeOf(const cpShape* s) { return static_cast<PhysicsShape*>(cpShapeGetUserData(s)); }
} // namespace

// ---- contact dispatch -----------------------------------------------------------------------

struct PhysicsWorldCallbacks {
    static cpBool begin(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        CP_ARBITER_GET_SHAPES(arb, a, b);
        PhysicsShape* shapeA = shapeOf(a);
        PhysicsShape* shapeB = shapeOf(b);
        if (!shapeA || !shapeB) return cpTrue;
        // Kinematic against kinematic: Chipmunk would report a touch that can never push anything.
        if (cpBodyGetType(cpShapeGetBody(a)) != CP_BODY_TYPE_DYNAMIC &&
            cpBodyGetType(cpShapeGetBody(b)) != CP_BODY_TYPE_DYNAMIC)
            return cpFalse;
        // Chipmunk has filtered by negative groups and masks; positive groups are decided here.
        if (!PhysicsShape::collides(*shapeA, *shapeB)) return cpFalse;
        if (world->_destroying || !PhysicsShape::reports(*shapeA, *shapeB)) return cpTrue;
        auto* contact = new (std::nothrow) PhysicsContact(world, shapeA, shapeB);
        if (!contact) return cpTrue;
        contact->read(arb);
        cpArbiterSetUserData(arb, contact);
        contact->_phase = PhysicsContact::Phase::BEGIN;
        bool accept = true;
        world->forEachListener([&](ContactListener* l) {
            if (l->onContactBegin) accept = l->onContactBegin(*contact) && accept;
        });
        contact->_phase = PhysicsContact::Phase::NONE;
        return accept;
    }

    static cpBool preSolve(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
        if (!contact || world->_destroying) return cpTrue;
        contact->read(arb);
        contact->_phase = PhysicsContact::Phase::PRESOLVE;
        PhysicsContactPreSolve solve(arb);
        bool accept = true;
        world->forEachListener([&](ContactListener* l) {
            if (l->onContactPreSolve) accept = l->onContactPreSolve(*contact, solve) && accept;
        });
        contact->_phase = PhysicsContact::Phase::NONE;
        return accept;
    }

    static void postSolve(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
        if (!contact || world->_destroying) return;
        contact->read(arb);
        contact->_phase = PhysicsContact::Phase::POSTSOLVE;
        PhysicsContactPostSolve solve(arb);
        world->forEachListener([&](ContactListener* l) {
            if (l->onContactPostSolve) l->onContactPostSolve(*contact, solve);
        });
        contact->_phase = PhysicsContact::Phase::NONE;
    }

    static void separate(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
        if (!contact) return;
        cpArbiterSetUserData(arb, nullptr);
        if (!world->_destroying) {
            contact->_phase = PhysicsContact::Phase::SEPARATE;
            world->forEachListener([&](ContactListener* l) {
                if (l->onContactSeparate) l->onContactSeparate(*contact);
            });
        }
        delete contact;
    }
};

template <class F>
void PhysicsWorld::forEachListener(F&& f) {
    if (_listeners.empty()) return;
    // A callback may add or remove listeners: walk a held copy, skipping those removed meanwhile.
    std::vector<ContactListener*> listeners = _listeners;
    for (ContactListener* l : listeners) l->retain();
    for (ContactListener* l : listeners) {
        if (l->isListening() && std::find(_listeners.begin(), _listeners.end(), l) != _listeners.end()) f(l);
    }
    for (ContactListener* l : listeners) l->release();
}

std::vector<PhysicsWorld*>& PhysicsWorld::liveWorlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

void PhysicsWorld::addContactListener(ContactListener* listener, Node* node) {
    if (!listener) return;
    if (std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end()) {
        log("physics: a contact listener was added to the same world twice; the second is ignored");
        return;
    }
    listener->retain();
    listener->_node = node;
    _listeners.push_back(listener);
}

void PhysicsWorld::removeContactListener(ContactListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    listener->release();
}

void PhysicsWorld::removeContactListenersOf(const Node* node) {
    std::vector<ContactListener*> gone;
    for (ContactListener* l : _listeners)
        if (l->_node == node) gone.push_back(l);
    for (ContactListener* l : gone) removeContactListener(l);
}

void PhysicsWorld::forgetNode(const Node* node) {
    for (PhysicsWorld* w : liveWorlds()) {
        w->removeContactListenersOf(node);
        if (w->_spaceNode == node) w->setSpaceNode(nullptr);
    }
}

// ---- space ----------------------------------------------------------------------------------

void PhysicsWorld::setSpaceNode(Node* node) {
    if (node == _spaceNode) return;
    _spaceNode = node;
    for (PhysicsBody* b : _bodies) b->_synced = false;
}

AffineTransform PhysicsWorld::toPhysicsSpace(const Node* node) const {
    // Up the tree to the space node: only the transforms in between count, so a body under it
    // keeps the exact positions its nodes give, wherever the space node itself stands.
    AffineTransform t = AffineTransform::IDENTITY;
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == _spaceNode) return t;
        t = n->getLocalTransform() * t;
    }
    return _spaceNode ? _spaceNode->getWorldToLocalTransform() * t : t;
}

float PhysicsWorld::rotationInSpace(const Node* node) const {
    float r = 0;
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == _spaceNode) return r;
        r += n->getRotation();
    }
    for (const Node* n = _spaceNode; n; n = n->getParent()) r -= n->getRotation();
    return r;
}

void PhysicsWorld::refreshSolveCallbacks() {
    _wantPreSolve = _wantPostSolve = false;
    for (ContactListener* l : _listeners) {
        if (l->onContactPreSolve) _wantPreSolve = true;
        if (l->onContactPostSolve) _wantPostSolve = true;
    }
    _handler->preSolveFunc = _wantPreSolve ? PhysicsWorldCallbacks::preSolve : g_plainPreSolve;
    _handler->postSolveFunc = _wantPostSolve ? PhysicsWorldCallbacks::postSolve : g_plainPostSolve;
}

// ---- life -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene* scene) : _scene(scene) {
    _space = cpSpaceNew();
    cpSpaceSetUserData(_space, this);
    cpSpaceSetGravity(_space, cpv(0, DEFAULT_GRAVITY_Y));
    _handler = cpSpaceAddDefaultCollisionHandler(_space);
    if (!g_plainPreSolve) {
        g_plainPreSolve = _handler->preSolveFunc;
        g_plainPostSolve = _handler->postSolveFunc;
    }
    _handler->beginFunc = PhysicsWorldCallbacks::begin;
    _handler->separateFunc = PhysicsWorldCallbacks::separate;
    _handler->userData = this;
    liveWorlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Nobody hears the contacts that end because the world goes away.
    _destroying = true;
    _lockDepth = 0;
    removeAllJoints();
    removeAllBodies();
    flush();
    cpSpaceFree(_space);
    for (ContactListener* l : _listeners) l->release();
    auto& worlds = liveWorlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

// ---- settings -------------------------------------------------------------------------------

void PhysicsWorld::setGravity(const Vec2& gravity) { cpSpaceSetGravity(_space, cpv(gravity.x, gravity.y)); }

Vec2 PhysicsWorld::getGravity() const {
    cpVect g = cpSpaceGetGravity(_space);
    return Vec2(float(g.x), float(g.y));
}

void PhysicsWorld::setSpeed(float speed) {
    if (!(speed >= 0)) {
        log("physics: world speed %g refused; use 0 or more (0 freezes the world)", speed);
        return;
    }
    _speed = speed;
}

void PhysicsWorld::setSubsteps(int substeps) {
    if (substeps < 1) {
        log("physics: %d substeps refused; using 1", substeps);
        substeps = 1;
    }
    _substeps = substeps;
}

void PhysicsWorld::setIterations(int iterations) {
    if (iterations < 1) {
        log("physics: %d solver iterations refused; using 1", iterations);
        iterations = 1;
    }
    cpSpaceSetIterations(_space, iterations);
}

int PhysicsWorld::getIterations() const { return cpSpaceGetIterations(_space); }

// ---- stepping -------------------------------------------------------------------------------

void PhysicsWorld::update(float dt) {
    if (_autoStep) {
        step(dt);
        return;
    }
    // Frozen: nothing advances, but bodies still stand where their nodes are (for queries).
    for (PhysicsBody* b : _bodies) b->syncFromNode(false);
}

void PhysicsWorld::step(float dt) {
    for (PhysicsBody* b : _bodies) b->syncFromNode(false);
    if (dt > 0 && _speed > 0) {
        refreshSolveCallbacks();
        cpFloat h = cpFloat(dt) * _speed / _substeps;
        for (int i = 0; i < _substeps; ++i) {
            ++_lockDepth;
            cpSpaceStep(_space, h);
            --_lockDepth;
            _indexStale = false; // the step placed every shape
            flush();
        }
    }
    // Node setters are virtual; hold the bodies in case one of them changes the world.
    std::vector<Retained<PhysicsBody>> bodies(_bodies.begin(), _bodies.end());
    for (auto& b : bodies)
        if (b->_world == this) b->syncToNode();
}

// ---- structural changes ---------------------------------------------------------------------

void PhysicsWorld::later(std::function<void()> op) { _pending.push_back(std::move(op)); }

void PhysicsWorld::flush() {
    if (_lockDepth > 0 || _flushing) return;
    _flushing = true;
    while (!_pending.empty()) {
        std::vector<std::function<void()>> ops;
        ops.swap(_pending);
        for (auto& op : ops) op();
    }
    _flushing = false;
}

namespace {
void detachShape(PhysicsShape* s) {
    for (cpShape* c : s->getCPShapes()) cpShapeSetBody(c, nullptr);
}
} // namespace

void PhysicsWorld::applyBody(PhysicsBody* body) {
    bool want = body->_world == this;
    if (want && !body->_spaceWorld) {
        ++_lockDepth;
        body->applyKind();
        cpSpaceAddBody(_space, body->_cpBody);
        body->_spaceWorld = this;
        for (PhysicsShape* s : body->_shapes) {
            if (s->_inSpace) continue;
            for (cpShape* c : s->_cpShapes) cpSpaceAddShape(_space, c);
            s->_inSpace = true;
        }
        --_lockDepth;
        for (PhysicsJoint* j : std::vector<PhysicsJoint*>(body->_joints)) applyJoint(j);
    } else if (!want && body->_spaceWorld == this) {
        ++_lockDepth;
        std::vector<cpConstraint*> constraints;
        cpBodyEachConstraint(
            body->_cpBody,
            [](cpBody*, cpConstraint* c, void* out) { static_cast<std::vector<cpConstraint*>*>(out)->push_back(c); },
            &constraints);
        for (cpConstraint* c : constraints) {
            cpSpaceRemoveConstraint(_space, c);
            if (auto* j = static_cast<PhysicsJoint*>(cpConstraintGetUserData(c))) j->_inSpace = false;
        }
        // Every shape Chipmunk holds for the body, also those already taken off it in this step.
        std::vector<Retained<PhysicsShape>> shapes;
        cpBodyEachShape(
            body->_cpBody,
            [](cpBody*, cpShape* c, void* out) {
                auto& v = *static_cast<std::vector<Retained<PhysicsShape>>*>(out);
                PhysicsShape* s = shapeOf(c);
                if (s && std::find(v.begin(), v.end(), s) == v.end()) v.emplace_back(s);
            },
            &shapes);
        for (auto& s : shapes) {
            // Removing a shape ends its contacts: separate callbacks run here.
            for (cpShape* c : s->_cpShapes)
                if (cpSpaceContainsShape(_space, c)) cpSpaceRemoveShape(_space, c);
            s->_inSpace = false;
        }
        cpSpaceRemoveBody(_space, body->_cpBody);
        body->_spaceWorld = nullptr;
        --_lockDepth;
        for (auto& s : shapes) {
            if (!s->_onBody && s->_body == body) {
                detachShape(s.get());
                s->_body = nullptr;
                s->release(); // the body's reference, kept while the shape was leaving
            }
        }
        // A body that moved to another world during our step joins it now.
        if (body->_world && body->_world != this) body->_world->applyBody(body);
    }
}

void PhysicsWorld::applyShape(PhysicsShape* shape) {
    PhysicsBody* body = shape->_body;
    if (!body) return;
    bool want = shape->_onBody && body->_spaceWorld == this;
    if (want && !shape->_inSpace) {
        ++_lockDepth;
        for (cpShape* c : shape->_cpShapes) cpSpaceAddShape(_space, c);
        shape->_inSpace = true;
        --_lockDepth;
    } else if (!want && shape->_inSpace && body->_spaceWorld == this) {
        ++_lockDepth;
        for (cpShape* c : shape->_cpShapes)
            if (cpSpaceContainsShape(_space, c)) cpSpaceRemoveShape(_space, c);
        shape->_inSpace = false;
        --_lockDepth;
    }
    if (!shape->_onBody && !shape->_inSpace && shape->_body == body) {
        detachShape(shape);
        shape->_body = nullptr;
        shape->release(); // the body's reference, kept while the shape was leaving
    }
}

void PhysicsWorld::applyJoint(PhysicsJoint* joint) {
    bool want = joint->_world == this && joint->_bodyA->_spaceWorld == this && joint->_bodyB->_spaceWorld == this;
    if (want && !joint->_inSpace) {
        cpSpaceAddConstraint(_space, joint->_constraint);
        joint->_inSpace = true;
    } else if (!want && joint->_inSpace && cpConstraintGetSpace(joint->_constraint) == _space) {
        cpSpaceRemoveConstraint(_space, joint->_constraint);
        joint->_inSpace = false;
    }
}

void PhysicsWorld::applyKind(PhysicsBody* body) { body->applyKind(); }

void PhysicsWorld::shapeChanged(PhysicsShape* shape) {
    Retained<PhysicsShape> s(shape);
    Retained<PhysicsBody> b(shape->_body);
    if (isLocked()) {
        later([this, s, b] { applyShape(s.get()); });
        return;
    }
    applyShape(shape);
    flush();
}

void PhysicsWorld::kindChanged(PhysicsBody* body) {
    Retained<PhysicsBody> b(body);
    if (isLocked()) {
        later([this, b] { applyKind(b.get()); });
        return;
    }
    applyKind(body);
    flush();
}

// ---- bodies and joints ----------------------------------------------------------------------

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body || body->_world == this) return;
    if (body->_world) body->_world->removeBody(body);
    body->retain();
    _bodies.push_back(body);
    body->_world = this;
    body->syncFromNode(true);
    Retained<PhysicsBody> b(body);
    if (isLocked()) {
        later([this, b] { applyBody(b.get()); });
        return;
    }
    if (body->_spaceWorld && body->_spaceWorld != this) {
        // Still leaving another world's space during its step; that world hands it over.
        return;
    }
    applyBody(body);
    flush();
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->_world != this) return;
    for (PhysicsJoint* j : std::vector<PhysicsJoint*>(body->_joints)) removeJoint(j);
    Retained<PhysicsBody> b(body);
    body->_world = nullptr;
    _bodies.erase(std::find(_bodies.begin(), _bodies.end(), body));
    body->release();
    if (isLocked()) {
        // Keep the node too: separate callbacks at the end of the step may still ask for it.
        Retained<Node> node(body->_node);
        later([this, b, node] { applyBody(b.get()); });
        return;
    }
    applyBody(body);
    flush();
}

void PhysicsWorld::removeAllBodies() {
    while (!_bodies.empty()) removeBody(_bodies.back());
}

PhysicsBody* PhysicsWorld::getBody(int tag) const {
    for (PhysicsBody* b : _bodies)
        if (b->getTag() == tag) return b;
    return nullptr;
}

bool PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint) return false;
    if (joint->_world == this) return true;
    if (joint->_world) {
        log("physics: addJoint refused: the joint is in another world; remove it there first");
        return false;
    }
    if (joint->_bodyA->_world != this || joint->_bodyB->_world != this) {
        log("physics: addJoint refused: both bodies must be in this world first "
            "(attach them to nodes of the running scene)");
        return false;
    }
    joint->retain();
    _joints.push_back(joint);
    joint->_world = this;
    joint->_bodyA->_joints.push_back(joint);
    joint->_bodyB->_joints.push_back(joint);
    Retained<PhysicsJoint> j(joint);
    if (isLocked())
        later([this, j] { applyJoint(j.get()); });
    else
        applyJoint(joint);
    return true;
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint) {
    if (!joint || joint->_world != this) return;
    Retained<PhysicsJoint> j(joint);
    std::erase(joint->_bodyA->_joints, joint);
    std::erase(joint->_bodyB->_joints, joint);
    _joints.erase(std::find(_joints.begin(), _joints.end(), joint));
    joint->_world = nullptr;
    joint->release();
    if (isLocked())
        later([this, j] { applyJoint(j.get()); });
    else
        applyJoint(joint);
}

void PhysicsWorld::removeAllJoints() {
    while (!_joints.empty()) removeJoint(_joints.back());
}

// ---- queries --------------------------------------------------------------------------------

void PhysicsWorld::refreshIndex() {
    // Bodies that followed their nodes since the last step have stale bounds in Chipmunk's index.
    if (!_indexStale || isLocked()) return;
    for (PhysicsBody* b : _bodies)
        if (b->_spaceWorld == this) cpSpaceReindexShapesForBody(_space, b->_cpBody);
    _indexStale = false;
}

std::vector<PhysicsShape*> PhysicsWorld::getShapesAtPoint(const Vec2& point) {
    refreshIndex();
    std::vector<PhysicsShape*> shapes;
    ++_lockDepth;
    cpSpacePointQuery(
        _space, cpv(point.x, point.y), 0, CP_SHAPE_FILTER_ALL,
        [](cpShape* c, cpVect, cpFloat, cpVect, void* out) {
            auto& v = *static_cast<std::vector<PhysicsShape*>*>(out);
            PhysicsShape* s = shapeOf(c);
            if (s && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
        },
        &shapes);
    --_lockDepth;
    return shapes;
}

PhysicsShape* PhysicsWorld::getShapeAtPoint(const Vec2& point) {
    std::vector<PhysicsShape*> shapes = getShapesAtPoint(point);
    return shapes.empty() ? nullptr : shapes.front();
}

void PhysicsWorld::queryPoint(const std::function<bool(PhysicsWorld&, PhysicsShape&)>& func, const Vec2& point) {
    if (!func) return;
    std::vector<PhysicsShape*> found = getShapesAtPoint(point);
    std::vector<Retained<PhysicsShape>> shapes(found.begin(), found.end());
    for (auto& s : shapes)
        if (!func(*this, *s)) break;
}

} // namespace engine
