#pragma once
// The base of every actor of a level (the hero, enemies, bricks, items): a reference-counted object
// beside its skeleton node, with a table of text attributes through which the world and the actors
// pass facts, two state strings, the names of the current and previous animation, and four tables
// that sort every touching physics contact by the side of the actor where it happens.
//
// The skeleton node carries the actor's body and has the actor as its user object, so the world
// finds the actor behind a shape by going shape → body → node → user object (fromShape).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"
#include "physics/PhysicsShape.h"
#include "utils/Conversions.h"

namespace engine {
class Clip;
class Node;
class PhysicsContact;
struct PhysicsContactData;
class PhysicsShape;
class SkeletonAnimation;
} // namespace engine

class WorldGame;

class ObjectExt : public engine::RefCounted {
public:
    /// The kind of actor (32-bit; set by each subclass's init).
    enum Type : int32_t { TYPE_PLAYER = 0, TYPE_BRICK = 1, TYPE_ITEM = 2, TYPE_ENEMY = 3 };

    /// A contact table: the contact's data record (its address names the contact from begin to
    /// separate) → the other party's shape (not retained: a shape lives until its contacts separate).
    using ContactTable = std::map<const engine::PhysicsContactData*, engine::PhysicsShape*>;

    ~ObjectExt() override;

    // ---- hooks (in this order after the destructor) ----------------------------------------------
    /// A contact with `own` (one of this actor's shapes) begins; the contact goes ahead only when
    /// both parties return true. The base accepts it.
    virtual bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                                engine::PhysicsContact& contact);
    /// Never called by the world; the base does nothing.
    virtual void onContactPostSolve(ObjectExt* other, engine::PhysicsContact& contact);
    /// A contact ended (`other` is null when the other party is no actor); the base forgets it in
    /// every table.
    virtual void onContactEnd(ObjectExt* other, engine::PhysicsContact& contact);
    /// The actor's overlap box in the space of the skeleton node's parent (the map); base: zero.
    virtual engine::Rect boundingBox();
    /// Where an automatic sword swing starts (the hero's); base: zero.
    virtual engine::Rect boundingBoxAutoAttack();
    /// Where the sword hits (the hero's); base: zero.
    virtual engine::Rect boundingBoxWeapon();
    /// Where the sword can hit this actor (an enemy's); base: zero.
    virtual engine::Rect boundingBoxUnderAttack();
    /// The per-frame step, dt in seconds; base: nothing.
    virtual void update(const float& dt);
    /// Clears both animation names and the animation state, keeps the node (not retained: the scene
    /// graph owns it) and the world (not owned); true.
    virtual bool init(engine::SkeletonAnimation* node, WorldGame* world);
    virtual const std::string& getTransformState() const { return transformState; }
    virtual void setTransformState(const std::string& state) { transformState = state; }
    virtual const std::string& getAnimationState() const { return animationState; }
    virtual void setAnimationState(const std::string& state) { animationState = state; }
    /// The world that owns this actor (not owned).
    virtual WorldGame* getWorldGame() const { return world; }
    virtual void setWorldGame(WorldGame* w) { world = w; }
    virtual const std::string& getAnimationNameOld() const { return animationNameOld; }
    virtual void setAnimationNameOld(const std::string& name) { animationNameOld = name; }
    virtual const std::string& getAnimationNameNew() const { return animationNameNew; }
    virtual void setAnimationNameNew(const std::string& name) { animationNameNew = name; }
    /// The skeleton node (not owned: the scene graph holds it).
    virtual engine::SkeletonAnimation* getSpineNode() const { return spineNode; }
    virtual void setSpineNode(engine::SkeletonAnimation* node) { spineNode = node; }
    virtual Type getType() const { return type; }
    virtual void setType(Type t) { type = t; }

    // ---- animations --------------------------------------------------------------------------------
    /// Plays `name` on track 0 now (with a 0.2 s cross-fade from the previous animation when `mix`
    /// and the skeleton has it); the track entry (owned by the node), or nullptr when the skeleton
    /// has no such animation.
    engine::Clip* setSpineAnimation(const std::string& name, const bool& loop, bool mix);
    /// As setSpineAnimation, but queued behind the current entry (it starts when that cycle ends).
    engine::Clip* addSpineAnimation(const std::string& name, const bool& loop, bool mix);

    // ---- contacts ----------------------------------------------------------------------------------
    /// Sorts a beginning contact of `own` into one side table (or none) by its points and normal.
    void matchContactPosition(engine::PhysicsShape* own, engine::PhysicsShape* other, engine::PhysicsContact& contact);
    /// The other shapes of one table, in key order.
    std::vector<engine::PhysicsShape*> getShapeCollisionTop() const { return shapesOf(contactsTop); }
    std::vector<engine::PhysicsShape*> getShapeCollisionBot() const { return shapesOf(contactsBottom); }
    std::vector<engine::PhysicsShape*> getShapeCollisionLeft() const { return shapesOf(contactsLeft); }
    std::vector<engine::PhysicsShape*> getShapeCollisionRight() const { return shapesOf(contactsRight); }
    /// Bottom, left, right and top joined in that order (a shape may come once per contact).
    std::vector<engine::PhysicsShape*> getAllShapeCollision() const;
    /// Left, right and top joined in that order.
    std::vector<engine::PhysicsShape*> getShapeCollision_Top_Left_right() const;
    const ContactTable& getContactsTop() const { return contactsTop; }
    const ContactTable& getContactsBottom() const { return contactsBottom; }
    const ContactTable& getContactsLeft() const { return contactsLeft; }
    const ContactTable& getContactsRight() const { return contactsRight; }

    // ---- attributes --------------------------------------------------------------------------------
    /// Stores the text form of `value` (toStr) under `key`, replacing an earlier value.
    template <class T>
    void pushAttribute(const std::string& key, const T& value) {
        attributes[key] = toStr(value);
    }
    /// The text under `key`, or "" when absent (the key is not added).
    std::string getAttribute(const std::string& key) const;
    /// strTo<bool> of the attribute (false when absent).
    bool getAttributeBool(const std::string& key) const;
    /// strTo<int> of the attribute (0 when absent).
    int getAttributeInt(const std::string& key) const;
    bool hasAttribute(const std::string& key) const { return attributes.count(key) != 0; }
    void eraseAttribute(const std::string& key) { attributes.erase(key); }
    const std::map<std::string, std::string>& getAttributes() const { return attributes; }

    // ---- finding actors ----------------------------------------------------------------------------
    /// The actor whose node this is (its user object, when that is an actor), or nullptr.
    static ObjectExt* fromNode(const engine::Node* node);
    /// The actor behind a shape (shape → body → node → actor), or nullptr.
    static ObjectExt* fromShape(const engine::PhysicsShape* shape);
    /// The name of the node whose body holds the shape ("" when there is none).
    static const std::string& nodeNameOf(const engine::PhysicsShape* shape);
    /// Whether the shape is one of the level's one-way edges (held by the node "nodeEdgeOW").
    static bool isOneWayEdge(const engine::PhysicsShape* shape) { return nodeNameOf(shape) == "nodeEdgeOW"; }

protected:
    /// How a walking actor stands: a box on the skeleton's node over a wheel of its own.
    struct BoxOnWheel {
        const engine::Vec2* corners; // the box's four corners, about the feet (points)
        engine::Vec2 offset;         // the box's offset from the node, and the wheel's from the feet
        float wheelRadius;
        engine::PhysicsMaterial boxMaterial, wheelMaterial;
        int group; // the collision group both bodies share
        const char* wheelName;
        bool wheelTurns;
    };
    /// Gives the skeleton node the box and makes `wheelNode` (a new child of the node's parent,
    /// replacing the old one; the scene owns it) with the wheel; both bodies join the level's
    /// physics at once, pinned centre to centre, since a joint needs them there before the scene
    /// runs. Stops where a body cannot be made.
    void buildBoxOnWheel(const BoxOnWheel& shape, engine::Node*& wheelNode);

    ObjectExt() = default;
    /// Stores the contact under its record in `table` (an existing entry gets the new shape).
    static void record(ContactTable& table, engine::PhysicsContact& contact, engine::PhysicsShape* other);
    static std::vector<engine::PhysicsShape*> shapesOf(const ContactTable& table);
    /// setSpineAnimation's first two steps: the names move on and the cross-fade is registered.
    void prepareAnimation(const std::string& name, bool mix);

    std::map<std::string, std::string> attributes;
    ContactTable contactsTop;
    ContactTable contactsBottom;
    ContactTable contactsLeft;
    ContactTable contactsRight;
    std::string transformState;
    std::string animationState;
    WorldGame* world = nullptr;
    std::string animationNameOld;
    std::string animationNameNew;
    engine::SkeletonAnimation* spineNode = nullptr;
    Type type = TYPE_PLAYER;
};
