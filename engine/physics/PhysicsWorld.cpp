/*
 * Runs the simulation on a Chipmunk space: bodies take their places from their nodes, the space is
 * stepped, and the results go back to the nodes. Membership is kept on two levels: the add and
 * remove methods change the engine's own lists at once, while the apply methods bring the space
 * into line, directly or, while the world is locked, from a queue that flush drains. Chipmunk's
 * contact callbacks find their world through the handler's user data and carry one PhysicsContact
 * per reported touch, from begin to separate, to the listeners.
 */
#include "physics/PhysicsWorld.h"

#include <algorithm>

#include "core/Log.h"
#include "physics/PhysicsInternal.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

namespace {
// Chipmunk's own pre- and post-solve functions of a default handler, put back while no listener
// wants those callbacks so that a step pays nothing for them.
cpCollisionPreSolveFunc g_plainPreSolve = nullptr;
cpCollisionPostSolveFunc g_plainPostSolve = nullptr;

// Gives nullptr for a Chipmunk shape without user data, so callers test the result. Several
// Chipmunk shapes can lead to the same PhysicsShape.
PhysicsShape* shapeOf(const cpShape* s) { return static_cast<PhysicsShape*>(cpShapeGetUserData(s)); }

using BodySide = PhysicsBody::Internal;
using ShapeSide = PhysicsShape::Internal;
using JointSide = PhysicsJoint::Internal;
using ContactSide = PhysicsContact::Internal;
} // namespace

// ---- contact dispatch -----------------------------------------------------------------------

cpBool PhysicsWorld::Internal::begin(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    // Decides once per touch whether the pair collides and whether listeners hear of it. A contact
    // is stored on the arbiter only for a reported pair; the other callbacks take a null there as
    // "nothing to report", which is how unreported pairs still collide at little cost.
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
    auto* contact = ContactSide::make(world, shapeA, shapeB);
    if (!contact) return cpTrue;
    ContactSide::read(contact, arb);
    cpArbiterSetUserData(arb, contact);
    ContactSide::setPhase(contact, PhysicsContact::Phase::BEGIN);
    bool accept = true;
    world->forEachListener([&](ContactListener* l) {
        // The listener is called before `accept` is tested, so one refusal doesn't silence the
        // rest: if the first of two returns false, the second still runs and the result stays
        // false.
        if (l->onContactBegin) accept = l->onContactBegin(*contact) && accept;
    });
    ContactSide::setPhase(contact, PhysicsContact::Phase::NONE);
    return accept;
}

// Runs on each step while the shapes touch. The contact is read again from the arbiter because its
// points change between steps. A false result drops the collision for this step only, whereas
// false from begin drops it until the shapes part.
cpBool PhysicsWorld::Internal::preSolve(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact || world->_destroying) return cpTrue;
    ContactSide::read(contact, arb);
    ContactSide::setPhase(contact, PhysicsContact::Phase::PRESOLVE);
    PhysicsContactPreSolve solve(*contact);
    bool accept = true;
    world->forEachListener([&](ContactListener* l) {
        if (l->onContactPreSolve) accept = l->onContactPreSolve(*contact, solve) && accept;
    });
    ContactSide::setPhase(contact, PhysicsContact::Phase::NONE);
    return accept;
}

void PhysicsWorld::Internal::postSolve(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact || world->_destroying) return;
    ContactSide::read(contact, arb);
    ContactSide::setPhase(contact, PhysicsContact::Phase::POSTSOLVE);
    PhysicsContactPostSolve solve(*contact);
    world->forEachListener([&](ContactListener* l) {
        if (l->onContactPostSolve) l->onContactPostSolve(*contact, solve);
    });
    ContactSide::setPhase(contact, PhysicsContact::Phase::NONE);
}

void PhysicsWorld::Internal::separate(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact) return;
    // The arbiter's pointer is cleared before the contact is destroyed, so nothing can reach it
    // afterwards. Destruction also happens while the world is being torn down, when only the
    // listener calls are skipped; otherwise the contact would leak.
    cpArbiterSetUserData(arb, nullptr);
    if (!world->_destroying) {
        ContactSide::setPhase(contact, PhysicsContact::Phase::SEPARATE);
        world->forEachListener([&](ContactListener* l) {
            if (l->onContactSeparate) l->onContactSeparate(*contact);
        });
    }
    ContactSide::destroy(contact);
}

template <class F>
void PhysicsWorld::forEachListener(F&& f) {
    if (_listeners.empty()) return;
    // A callback may add or remove listeners: walk a held copy, skipping those removed meanwhile.
    std::vector<ContactListener*> listeners = _listeners;
    // Each listener is held for the whole walk, since a callback may drop its last other
    // reference. One added during the walk isn't in the copy and first hears the next event.
    for (ContactListener* l : listeners) l->retain();
    for (ContactListener* l : listeners) {
        if (l->isListening() && std::find(_listeners.begin(), _listeners.end(), l) != _listeners.end()) f(l);
    }
    for (ContactListener* l : listeners) l->release();
}

// The register of existing worlds, filled by the constructor and emptied by the destructor;
// forgetNode uses it to reach worlds that the node itself doesn't know.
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
    ContactListener::Internal::node(listener) = node;
    _listeners.push_back(listener);
}

void PhysicsWorld::removeContactListener(ContactListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    listener->release();
}

void PhysicsWorld::removeContactListenersOf(const Node* node) {
    // Collected first, because removeContactListener erases from the very list being walked.
    std::vector<ContactListener*> gone;
    for (ContactListener* l : _listeners)
        if (l->getNode() == node) gone.push_back(l);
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
    // Positions are relative to the space node, so each body's last sync no longer holds once that
    // node changes.
    for (PhysicsBody* b : _bodies) PhysicsBody::Internal::of(b).synced = false;
}

// Maps the node's local space to the space node's. With the space node at x = 100 and the body's
// node its child at x = 5, the walk stops at the space node and gives 5, without adding and
// subtracting 100 and the rounding that brings. A node outside that subtree goes up to the root
// and then through the space node's inverse; without a space node the result is the plain world
// transform.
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

// Same walk for angles. For a node outside the space node's subtree, the full sum to the root is
// reduced by the space node's own sum: 30 + 10 against 15 gives 25. The result isn't wrapped to
// one turn.
float PhysicsWorld::rotationInSpace(const Node* node) const {
    float r = 0;
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == _spaceNode) return r;
        r += n->getRotation();
    }
    for (const Node* n = _spaceNode; n; n = n->getParent()) r -= n->getRotation();
    return r;
}

// Called once at the start of a step, before its substeps, so a solve callback set or added during
// the step may not be heard until the next one.
void PhysicsWorld::refreshSolveCallbacks() {
    _wantPreSolve = _wantPostSolve = false;
    for (ContactListener* l : _listeners) {
        if (l->onContactPreSolve) _wantPreSolve = true;
        if (l->onContactPostSolve) _wantPostSolve = true;
    }
    _internal->handler->preSolveFunc = _wantPreSolve ? Internal::preSolve : g_plainPreSolve;
    _internal->handler->postSolveFunc = _wantPostSolve ? Internal::postSolve : g_plainPostSolve;
}

// ---- life -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene* scene) : _internal(std::make_unique<Internal>()), _scene(scene) {
    cpSpace* space = _internal->space = cpSpaceNew();
    cpSpaceSetUserData(space, this);
    cpSpaceSetGravity(space, cpv(0, DEFAULT_GRAVITY_Y));
    cpCollisionHandler* handler = _internal->handler = cpSpaceAddDefaultCollisionHandler(space);
    // Taken from the first world's handler before anything is replaced in it, then shared by all
    // worlds. Reading it later could pick up this class's own functions instead of Chipmunk's.
    if (!g_plainPreSolve) {
        g_plainPreSolve = handler->preSolveFunc;
        g_plainPostSolve = handler->postSolveFunc;
    }
    handler->beginFunc = Internal::begin;
    handler->separateFunc = Internal::separate;
    handler->userData = this;
    liveWorlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Nobody hears the contacts that end because the world goes away.
    _destroying = true;
    // With the lock cleared, the removals below take effect at once instead of being queued.
    // Joints go before bodies, and flush then runs leftover operations, which hold a pointer to
    // this world, while the space still exists.
    _lockDepth = 0;
    removeAllJoints();
    removeAllBodies();
    flush();
    cpSpaceFree(_internal->space);
    for (ContactListener* l : _listeners) l->release();
    auto& worlds = liveWorlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

// ---- settings -------------------------------------------------------------------------------

void PhysicsWorld::setGravity(const Vec2& gravity) { cpSpaceSetGravity(_internal->space, cpv(gravity.x, gravity.y)); }

Vec2 PhysicsWorld::getGravity() const {
    cpVect g = cpSpaceGetGravity(_internal->space);
    return Vec2(float(g.x), float(g.y));
}

void PhysicsWorld::setSpeed(float speed) {
    // Written as a negated test so that NaN is refused too: it fails every comparison. The old
    // speed stays in force.
    if (!(speed >= 0)) {
        log("physics: world speed %g refused; use 0 or more (0 freezes the world)", speed);
        return;
    }
    _speed = speed;
}

void PhysicsWorld::setSubsteps(int substeps) {
    // At least 1, because step divides by this number.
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
    cpSpaceSetIterations(_internal->space, iterations);
}

int PhysicsWorld::getIterations() const { return cpSpaceGetIterations(_internal->space); }

// ---- stepping -------------------------------------------------------------------------------

void PhysicsWorld::update(float dt) {
    if (_autoStep) {
        step(dt);
        return;
    }
    // Frozen: nothing advances, but bodies still stand where their nodes are (for queries).
    for (PhysicsBody* b : _bodies) BodySide::of(b).syncFromNode(false);
}

void PhysicsWorld::step(float dt) {
    for (PhysicsBody* b : _bodies) BodySide::of(b).syncFromNode(false);
    if (dt > 0 && _speed > 0) {
        refreshSolveCallbacks();
        // Speed scales the simulated time and the substeps share it: dt 1/60 at speed 2 with 4
        // substeps gives h = 1/120, so the four together cover 1/30.
        cpFloat h = cpFloat(dt) * _speed / _substeps;
        for (int i = 0; i < _substeps; ++i) {
            // Chipmunk forbids structural changes inside a step, so the lock makes callbacks queue
            // theirs. Flushing after each substep lets the next one already see them.
            ++_lockDepth;
            cpSpaceStep(_internal->space, h);
            --_lockDepth;
            _internal->indexStale = false; // the step placed every shape
            flush();
        }
    }
    // Node setters are virtual; hold the bodies in case one of them changes the world.
    std::vector<Retained<PhysicsBody>> bodies(_bodies.begin(), _bodies.end());
    for (auto& b : bodies)
        if (b->getWorld() == this) BodySide::of(b.get()).syncToNode();
}

// ---- structural changes ---------------------------------------------------------------------

void PhysicsWorld::later(std::function<void()> op) { _pending.push_back(std::move(op)); }

// Runs queued changes in the order they were made. An operation may queue more, for example when a
// removal triggers a separate callback; those land in the fresh `_pending` and are taken by the
// next round, so the vector being walked never changes. `_flushing` turns nested calls into
// no-ops, leaving the outer loop to finish.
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
// Call only once the shape has left the space: Chipmunk refuses to change the body of an active
// shape.
void detachShape(PhysicsShape* s) {
    for (cpShape* c : ShapeSide::of(s).handles) cpShapeSetBody(c, nullptr);
}
} // namespace

// Compares where the body should be (`world`) with where it is (`spaceWorld`) and closes the gap,
// so it may run late or twice. A body added and removed within one step finds nothing to do; one
// removed and added back simply stays in the space.
void PhysicsWorld::applyBody(PhysicsBody* body) {
    BodySide& side = BodySide::of(body);
    bool want = side.world == this;
    if (want && !side.spaceWorld) {
        ++_lockDepth;
        side.applyKind();
        cpSpaceAddBody(_internal->space, side.handle);
        side.spaceWorld = this;
        for (PhysicsShape* s : body->getShapes()) {
            ShapeSide& shape = ShapeSide::of(s);
            if (shape.inSpace) continue;
            for (cpShape* c : shape.handles) cpSpaceAddShape(_internal->space, c);
            shape.inSpace = true;
        }
        --_lockDepth;
        // Joints whose bodies were not yet both in the space get their chance now; applyJoint
        // skips those still waiting for the other body.
        for (PhysicsJoint* j : std::vector<PhysicsJoint*>(side.joints)) applyJoint(j);
    } else if (!want && side.spaceWorld == this) {
        ++_lockDepth;
        // Chipmunk is asked rather than `side.joints`, which removeBody has already emptied.
        // Constraints are gathered first and removed afterwards, so Chipmunk's list isn't changed
        // while it is being walked.
        std::vector<cpConstraint*> constraints;
        cpBodyEachConstraint(
            side.handle,
            [](cpBody*, cpConstraint* c, void* out) { static_cast<std::vector<cpConstraint*>*>(out)->push_back(c); },
            &constraints);
        for (cpConstraint* c : constraints) {
            cpSpaceRemoveConstraint(_internal->space, c);
            if (auto* j = static_cast<PhysicsJoint*>(cpConstraintGetUserData(c))) JointSide::of(j).inSpace = false;
        }
        // Every shape Chipmunk holds for the body, also those already taken off it in this step.
        std::vector<Retained<PhysicsShape>> shapes;
        cpBodyEachShape(
            side.handle,
            [](cpBody*, cpShape* c, void* out) {
                auto& v = *static_cast<std::vector<Retained<PhysicsShape>>*>(out);
                PhysicsShape* s = shapeOf(c);
                // A shape made of several Chipmunk shapes turns up once for each; it is wanted
                // only once.
                if (s && std::find(v.begin(), v.end(), s) == v.end()) v.emplace_back(s);
            },
            &shapes);
        for (auto& s : shapes) {
            // Removing a shape ends its contacts: separate callbacks run here.
            ShapeSide& shape = ShapeSide::of(s.get());
            for (cpShape* c : shape.handles)
                if (cpSpaceContainsShape(_internal->space, c)) cpSpaceRemoveShape(_internal->space, c);
            shape.inSpace = false;
        }
        cpSpaceRemoveBody(_internal->space, side.handle);
        side.spaceWorld = nullptr;
        --_lockDepth;
        // Shapes taken off the body during the step kept it as their `body` so that separate
        // callbacks could still ask for it. Those have now run, so the link and the reference are
        // dropped. A shape operation still in the queue then finds `body` null and returns, which
        // keeps the release from happening twice.
        for (auto& s : shapes) {
            ShapeSide& shape = ShapeSide::of(s.get());
            if (!shape.onBody && shape.body == body) {
                detachShape(s.get());
                shape.body = nullptr;
                s->release(); // the body's reference, kept while the shape was leaving
            }
        }
        // A body that moved to another world during our step joins it now.
        if (side.world && side.world != this) side.world->applyBody(body);
    }
}

// A shape enters the space only when it is on its body and that body is in the space; otherwise
// applyBody brings it in later. `inSpace` guards against adding it twice when applyBody came
// first.
void PhysicsWorld::applyShape(PhysicsShape* shape) {
    ShapeSide& side = ShapeSide::of(shape);
    PhysicsBody* body = side.body;
    if (!body) return;
    bool want = side.onBody && BodySide::of(body).spaceWorld == this;
    if (want && !side.inSpace) {
        ++_lockDepth;
        for (cpShape* c : side.handles) cpSpaceAddShape(_internal->space, c);
        side.inSpace = true;
        --_lockDepth;
    } else if (!want && side.inSpace && BodySide::of(body).spaceWorld == this) {
        ++_lockDepth;
        for (cpShape* c : side.handles)
            if (cpSpaceContainsShape(_internal->space, c)) cpSpaceRemoveShape(_internal->space, c);
        side.inSpace = false;
        --_lockDepth;
    }
    if (!side.onBody && !side.inSpace && side.body == body) {
        detachShape(shape);
        side.body = nullptr;
        shape->release(); // the body's reference, kept while the shape was leaving
    }
}

// A constraint needs both of its bodies in this space. If bodies and joint are all added during
// one step, the second body's applyBody already inserts the joint, and the joint's own queued call
// then finds `inSpace` set and does nothing.
void PhysicsWorld::applyJoint(PhysicsJoint* joint) {
    JointSide& side = JointSide::of(joint);
    bool want = side.world == this && BodySide::of(joint->getBodyA()).spaceWorld == this &&
                BodySide::of(joint->getBodyB()).spaceWorld == this;
    if (want && !side.inSpace) {
        cpSpaceAddConstraint(_internal->space, side.handle);
        side.inSpace = true;
    } else if (!want && side.inSpace && cpConstraintGetSpace(side.handle) == _internal->space) {
        cpSpaceRemoveConstraint(_internal->space, side.handle);
        side.inSpace = false;
    }
}

void PhysicsWorld::applyKind(PhysicsBody* body) { BodySide::of(body).applyKind(); }

// The retained shape and body are captured to stay alive until the queue runs. The body is never
// named in the operation, but applyShape reaches it through the shape.
void PhysicsWorld::shapeChanged(PhysicsShape* shape) {
    Retained<PhysicsShape> s(shape);
    Retained<PhysicsBody> b(ShapeSide::of(shape).body);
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
    // The body counts as a member at once, so getBody finds it even during a step; only its entry
    // into the space may wait. A body in another world is moved, not refused.
    if (!body) return;
    BodySide& side = BodySide::of(body);
    if (side.world == this) return;
    if (side.world) side.world->removeBody(body);
    body->retain();
    _bodies.push_back(body);
    side.world = this;
    side.syncFromNode(true);
    Retained<PhysicsBody> b(body);
    if (isLocked()) {
        later([this, b] { applyBody(b.get()); });
        return;
    }
    if (side.spaceWorld && side.spaceWorld != this) {
        // Still leaving another world's space during its step; that world hands it over.
        return;
    }
    applyBody(body);
    flush();
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body) return;
    BodySide& side = BodySide::of(body);
    if (side.world != this) return;
    // Joints go first, as each needs both bodies in the world; during a step their operations are
    // thus queued ahead of the body's. The list is copied because removeJoint edits it.
    for (PhysicsJoint* j : std::vector<PhysicsJoint*>(side.joints)) removeJoint(j);
    Retained<PhysicsBody> b(body);
    side.world = nullptr;
    _bodies.erase(std::find(_bodies.begin(), _bodies.end(), body));
    body->release();
    if (isLocked()) {
        // Keep the node too: separate callbacks at the end of the step may still ask for it.
        Retained<Node> node(body->getNode());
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
    // With duplicate tags, the body added earliest wins.
    for (PhysicsBody* b : _bodies)
        if (b->getTag() == tag) return b;
    return nullptr;
}

bool PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint) return false;
    JointSide& side = JointSide::of(joint);
    if (side.world == this) return true;
    if (side.world) {
        log("physics: addJoint refused: the joint is in another world; remove it there first");
        return false;
    }
    // Membership is tested, not presence in the space, so a joint can be added in the same step as
    // its bodies. True then means accepted, though the constraint may enter the space later.
    if (joint->getBodyA()->getWorld() != this || joint->getBodyB()->getWorld() != this) {
        log("physics: addJoint refused: both bodies must be in this world first "
            "(attach them to nodes of the running scene)");
        return false;
    }
    joint->retain();
    _joints.push_back(joint);
    side.world = this;
    BodySide::of(joint->getBodyA()).joints.push_back(joint);
    BodySide::of(joint->getBodyB()).joints.push_back(joint);
    Retained<PhysicsJoint> j(joint);
    if (isLocked())
        later([this, j] { applyJoint(j.get()); });
    else
        applyJoint(joint);
    return true;
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint) {
    if (!joint || JointSide::of(joint).world != this) return;
    JointSide& side = JointSide::of(joint);
    // Holds the joint past the release below, which may drop the last other reference, until
    // applyJoint has taken its constraint out of the space.
    Retained<PhysicsJoint> j(joint);
    std::erase(BodySide::of(joint->getBodyA()).joints, joint);
    std::erase(BodySide::of(joint->getBodyB()).joints, joint);
    _joints.erase(std::find(_joints.begin(), _joints.end(), joint));
    side.world = nullptr;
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
    if (!_internal->indexStale || isLocked()) return;
    for (PhysicsBody* b : _bodies)
        if (BodySide::of(b).spaceWorld == this) cpSpaceReindexShapesForBody(_internal->space, BodySide::of(b).handle);
    _internal->indexStale = false;
}

std::vector<PhysicsShape*> PhysicsWorld::getShapesAtPoint(const Vec2& point) {
    // The query distance of 0 limits hits to shapes that contain the point, and the filter lets
    // all groups and masks through. The returned pointers aren't retained, so they hold only until
    // something changes the world.
    refreshIndex();
    std::vector<PhysicsShape*> shapes;
    ++_lockDepth;
    cpSpacePointQuery(
        _internal->space, cpv(point.x, point.y), 0, CP_SHAPE_FILTER_ALL,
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
    // The search is finished before `func` runs, so `func` may change the world. The found shapes
    // are held meanwhile, and one that `func` removes is still visited later in the loop.
    // Returning false ends the walk.
    std::vector<PhysicsShape*> found = getShapesAtPoint(point);
    std::vector<Retained<PhysicsShape>> shapes(found.begin(), found.end());
    for (auto& s : shapes)
        if (!func(*this, *s)) break;
}

} // namespace engine
