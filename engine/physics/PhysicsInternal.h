#pragma once
// The physics layer's own side of its objects: the Chipmunk objects behind them, and what the
// classes of this folder (and the node that carries a body) change in one another. Only engine code
// includes this header; the game works through the public headers alone.

#include <chipmunk/chipmunk.h>

#include <functional>
#include <new>
#include <vector>

#include "core/Geometry.h"
#include "physics/ContactListener.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"

namespace engine {

struct PhysicsBody::Internal {
    /// The internal side of a body.
    static Internal& of(const PhysicsBody* body) { return *body->_internal; }
    explicit Internal(PhysicsBody& owner) : self(owner) {}

    /// The node now carrying the body (Node calls it), or nullptr; the next sync places the body.
    void setNode(Node* carrier);
    /// The node joined the running scene: the body joins that scene's world.
    void onNodeEnter();
    /// The node left the running scene: the body leaves its world.
    void onNodeExit();
    /// Moves the body to its node when the node (or an ancestor) moved since the last sync.
    void syncFromNode(bool force);
    /// Puts the node where the body is when the body moved since the last sync.
    void syncToNode();
    /// Makes the Chipmunk body's type agree with the body's kind (velocities are kept).
    void applyKind();
    /// The transform from the node's parent to the world's space (the space node's, or the scene's).
    AffineTransform parentToSpace() const;
    /// A node's rotation in the world's space (degrees, clockwise positive).
    float rotationInSpace(const Node* n) const;
    /// A static body's shapes follow it into the world's index (after the step when inside one).
    void reindexStatic();
    /// Mass and moment again from the shapes (a shape's density changed).
    void updateMass() { self.updateMass(); }

    PhysicsBody& self;
    cpBody* handle = nullptr;           // owned
    std::vector<PhysicsJoint*> joints;  // not retained: the world holds joints
    Node* node = nullptr;               // not retained: the node holds the body
    PhysicsWorld* world = nullptr;      // the world it belongs to
    PhysicsWorld* spaceWorld = nullptr; // the world whose Chipmunk space holds it now
    // Last synced state, to tell who moved: the node's position and rotation in the world's space, and
    // the body's.
    bool synced = false;
    Vec2 nodeWorldPosition;
    float nodeWorldRotation = 0;
    double bodyX = 0, bodyY = 0, bodyAngle = 0;
};

struct PhysicsShape::Internal {
    /// The internal side of a shape.
    static Internal& of(const PhysicsShape* shape) { return *shape->_internal; }
    /// Takes ownership of a Chipmunk shape made with no body.
    static void adopt(PhysicsShape* shape, cpShape* handle);
    /// Area in square points, unrounded (the body's mass is spread by it).
    static double area(const PhysicsShape* shape) { return shape->_area; }
    /// Hands the shape's group and masks to its Chipmunk shapes.
    static void applyFilter(PhysicsShape* shape) { shape->applyFilter(); }

    std::vector<cpShape*> handles; // owned; an edge chain has one per segment
    PhysicsBody* body = nullptr;   // not retained: the body owns its shapes
    bool onBody = false;           // listed in body's shapes (false while leaving it)
    bool inSpace = false;          // its Chipmunk shapes are in a world's space
};

struct PhysicsJoint::Internal {
    /// The internal side of a joint.
    static Internal& of(const PhysicsJoint* joint) { return *joint->_internal; }
    /// Takes ownership of the constraint and retains both bodies; false without a constraint.
    static bool init(PhysicsJoint* joint, PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint);
    /// Refuses (with a log line) a missing body or the same body twice; otherwise brings both
    /// bodies' places up to date with their nodes, so that anchors can be read from them.
    static bool checkBodies(const char* kind, PhysicsBody* a, PhysicsBody* b);

    cpConstraint* handle = nullptr; // owned
    PhysicsWorld* world = nullptr;
    bool inSpace = false;
};

struct PhysicsWorld::Internal {
    /// The internal side of a world.
    static Internal& of(const PhysicsWorld* world) { return *world->_internal; }
    /// A shape joined or left a body of `world`: its space follows (now, or after the step).
    static void shapeChanged(PhysicsWorld* world, PhysicsShape* shape) { world->shapeChanged(shape); }
    /// A body of `world` changed kind: its Chipmunk body follows (now, or after the step).
    static void kindChanged(PhysicsWorld* world, PhysicsBody* body) { world->kindChanged(body); }
    /// Runs `op` now, or at the end of the step when the world is locked.
    static void later(PhysicsWorld* world, std::function<void()> op) { world->later(std::move(op)); }

    // Chipmunk's collision handler of the world's space calls these (data is the world).
    static cpBool begin(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    static cpBool preSolve(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    static void postSolve(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    static void separate(cpArbiter* arb, cpSpace* space, cpDataPointer data);

    cpSpace* space = nullptr;              // owned
    cpCollisionHandler* handler = nullptr; // the space's default handler
    bool indexStale = false;               // bodies followed their nodes since the last step
};

struct PhysicsContact::Internal {
    /// The internal side of a contact.
    static Internal& of(const PhysicsContact* contact) { return *contact->_internal; }
    /// A contact between two shapes of `world` (retained by it), or nullptr.
    static PhysicsContact* make(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b) {
        return new (std::nothrow) PhysicsContact(world, a, b);
    }
    /// Ends a contact after its separate callback.
    static void destroy(PhysicsContact* contact) { delete contact; }
    /// Marks the callback being run.
    static void setPhase(PhysicsContact* contact, Phase phase) { contact->_phase = phase; }
    /// Takes the contact's points and normal from the arbiter of this step, and keeps the arbiter
    /// for the callbacks that follow.
    static void read(PhysicsContact* contact, cpArbiter* arb);

    cpArbiter* arbiter = nullptr; // the arbiter of the step being reported
};

struct ContactListener::Internal {
    /// The node the listener hears for (the world sets and clears it).
    static Node*& node(ContactListener* listener) { return listener->_node; }
};

} // namespace engine
