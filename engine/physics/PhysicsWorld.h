#pragma once
// The physics world of a scene, over a Chipmunk space.
//
// Stepping: each frame the scene calls update(dt). Bodies first follow nodes that moved; then, when
// automatic stepping is on, the world advances dt × speed in `substeps` equal Chipmunk steps
// (contact callbacks run inside them); then nodes take their bodies' positions. With automatic
// stepping off the world does not advance (the game's pause flag).
//
// Space: bodies, shapes, contact points, joint anchors, gravity and queries are in the scene's space,
// or in the space of a chosen node (setSpaceNode): then moving, turning or scaling that node or its
// ancestors moves no body, so a camera that moves a level's map leaves the physics alone and the
// map's ground can be static.
//
// Contacts go to the world's own contact listeners that are listening (see ContactListener), in the
// order they were added.
//
// Changes made while the world is locked (inside a step or a contact callback) — adding or removing
// bodies, shapes and joints, changing a body's kind — take effect at the end of that step, in the
// order they were made. The objects involved are kept alive until then.

#include <functional>
#include <memory>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {

class Node;
class Scene;
class PhysicsBody;
class PhysicsShape;
class PhysicsJoint;
class PhysicsContact;
class ContactListener;

class PhysicsWorld {
public:
    static constexpr float DEFAULT_GRAVITY_Y = -98;

    /// A world for `scene` (which owns it; the scene may be nullptr for a world used alone).
    explicit PhysicsWorld(Scene* scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- settings --------------------------------------------------------------------------------
    /// Points per second² of physics time; (0, −98) by default.
    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const;
    /// Physics seconds per frame second (1 by default); 0 freezes the world.
    void setSpeed(float speed);
    float getSpeed() const { return _speed; }
    /// Chipmunk steps per frame (1 by default, at least 1).
    void setSubsteps(int substeps);
    int getSubsteps() const { return _substeps; }
    /// The automatic-stepping switch (on by default): off, update() advances nothing.
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    /// Solver iterations per Chipmunk step (10 by default).
    void setIterations(int iterations);
    int getIterations() const;

    // ---- space -----------------------------------------------------------------------------------
    /// Works in `node`'s space (not retained; forgotten when the node dies), or in the scene's for
    /// nullptr (the default). Bodies on nodes outside that node are placed through world space.
    /// Every body reads its node's place again at the next step.
    void setSpaceNode(Node* node);
    Node* getSpaceNode() const { return _spaceNode; }
    /// The transform from `node`'s own space to the world's space.
    AffineTransform toPhysicsSpace(const Node* node) const;
    /// `node`'s rotation in the world's space, in degrees, clockwise positive.
    float rotationInSpace(const Node* node) const;

    // ---- stepping --------------------------------------------------------------------------------
    /// The frame's physics step (called by the scene): follow nodes, step when automatic stepping is
    /// on, move nodes. dt in frame seconds.
    void update(float dt);
    /// Advances one frame of dt now, whatever the automatic-stepping switch says.
    void step(float dt);
    /// True inside a step or a contact callback: structural changes wait for the end of the step.
    bool isLocked() const { return _lockDepth > 0; }

    // ---- bodies and joints -----------------------------------------------------------------------
    /// Adds a body (retained; taken from any other world). Bodies on nodes join by themselves.
    void addBody(PhysicsBody* body);
    /// Takes a body out with its joints (released).
    void removeBody(PhysicsBody* body);
    void removeAllBodies();
    /// Bodies in the order they joined.
    const std::vector<PhysicsBody*>& getBodies() const { return _bodies; }
    /// The first body with that tag, or nullptr.
    PhysicsBody* getBody(int tag) const;
    /// Adds a joint (retained). Both its bodies must be in this world; otherwise false and a log line.
    bool addJoint(PhysicsJoint* joint);
    /// Takes a joint out (released).
    void removeJoint(PhysicsJoint* joint);
    void removeAllJoints();
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }

    // ---- contact listeners -------------------------------------------------------------------------
    /// Adds a listener (retained) that hears this world's contacts; with a node, only while that
    /// node runs and is not paused (the node is not retained: its listeners go when it dies).
    void addContactListener(ContactListener* listener, Node* node = nullptr);
    /// Takes a listener out (released); it hears nothing more, even within the current step.
    void removeContactListener(ContactListener* listener);
    void removeContactListenersOf(const Node* node);
    const std::vector<ContactListener*>& getContactListeners() const { return _listeners; }
    /// Takes the node's listeners out of every world (a node calls it as it dies).
    static void forgetNode(const Node* node);

    // ---- queries ---------------------------------------------------------------------------------
    /// Shapes that contain the point (in the world's space), each once (not retained).
    std::vector<PhysicsShape*> getShapesAtPoint(const Vec2& point);
    /// The first of them, or nullptr.
    PhysicsShape* getShapeAtPoint(const Vec2& point);
    /// Calls func for each shape at the point until it returns false.
    void queryPoint(const std::function<bool(PhysicsWorld&, PhysicsShape&)>& func, const Vec2& point);

    /// The scene that owns the world, or nullptr.
    Scene* getScene() const { return _scene; }

    /// The physics layer's own side of the world (its Chipmunk space and the contact callbacks):
    /// physics/PhysicsInternal.h, for the engine's code alone.
    struct Internal;

private:
    // Structural changes: the caller changes the logical state; these make the Chipmunk space agree,
    // now or (when locked) at the end of the step.
    void applyBody(PhysicsBody* body);
    void applyShape(PhysicsShape* shape);
    void applyJoint(PhysicsJoint* joint);
    void applyKind(PhysicsBody* body);
    void later(std::function<void()> op);
    void flush();
    /// A shape joined or left a body of this world.
    void shapeChanged(PhysicsShape* shape);
    void kindChanged(PhysicsBody* body);
    void refreshIndex();
    void refreshSolveCallbacks();
    /// Calls f for each listener that is listening, in order, on a held copy of the list.
    template <class F>
    void forEachListener(F&& f);
    static std::vector<PhysicsWorld*>& liveWorlds();

    std::unique_ptr<Internal> _internal; // never null
    Scene* _scene;
    Node* _spaceNode = nullptr; // not retained: cleared by forgetNode when it dies
    bool _wantPreSolve = false;
    bool _wantPostSolve = false;
    float _speed = 1;
    int _substeps = 1;
    bool _autoStep = true;
    int _lockDepth = 0;
    bool _flushing = false;
    bool _destroying = false;
    std::vector<PhysicsBody*> _bodies;  // retained
    std::vector<PhysicsJoint*> _joints; // retained
    std::vector<std::function<void()>> _pending;
    std::vector<ContactListener*> _listeners; // retained
};

} // namespace engine
