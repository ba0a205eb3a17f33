#pragma once
// A running scene with a physics world, and small builders for the bodies the tests drop around.

#include <functional>
#include <vector>

#include "EngineFixture.h"

namespace tarbo::test {

/// What a contact listener heard, in order.
struct ContactLog {
    struct Entry {
        engine::PhysicsShape* a;
        engine::PhysicsShape* b;
        const engine::PhysicsContactData* key; // the record's address, as the game keys its tables
        engine::PhysicsContactData data;       // a copy of the record at that moment
    };
    std::vector<Entry> begins;
    std::vector<Entry> separates;
    int preSolves = 0;
    int postSolves = 0;

    /// Begins between these two shapes (either order).
    int beginsBetween(const engine::PhysicsShape* x, const engine::PhysicsShape* y) const {
        int n = 0;
        for (const Entry& e : begins)
            if ((e.a == x && e.b == y) || (e.a == y && e.b == x)) ++n;
        return n;
    }
};

class PhysicsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        _physicsScene = engine::Scene::createWithPhysics();
        engine::Stage::getInstance()->replaceScene(_physicsScene);
        frames(1);
    }

    engine::Scene* physicsScene() const { return _physicsScene; }
    engine::PhysicsWorld* world() const { return _physicsScene->getPhysicsWorld(); }

    /// The game's settings: five times faster than frame time, ten steps a frame.
    void gameSettings() {
        world()->setSpeed(5);
        world()->setSubsteps(10);
    }

    /// A node at `position` under `parent` (the physics scene by default) carrying `body`.
    engine::Node* place(engine::PhysicsBody* body, const engine::Vec2& position, engine::Node* parent = nullptr) {
        auto* node = engine::Node::create();
        node->setPosition(position);
        node->setPhysicsBody(body);
        (parent ? parent : _physicsScene)->addChild(node);
        return node;
    }

    /// Level ground: a kinematic holder with a horizontal edge whose upper surface lies at `surfaceY`
    /// from x0 to x1 (the game's terrain segment: border 10, drawn 10 below the line).
    engine::PhysicsShape* ground(float surfaceY, float x0 = -2000, float x1 = 20000, engine::Node* parent = nullptr) {
        auto* body = engine::PhysicsBody::create();
        body->setDynamic(false);
        auto* edge = engine::PhysicsEdgeSegment::create({x0, surfaceY - 10}, {x1, surfaceY - 10},
                                                        engine::PhysicsMaterial(0, 0, 1), 10);
        edge->setContactTestBitmask(engine::PhysicsShape::ALL_BITS);
        body->addShape(edge);
        place(body, {0, 0}, parent);
        return edge;
    }

    /// A listener on `node` (the physics scene by default) that records into `log`; `begin`
    /// decides begins (accept all when empty).
    engine::ContactListener* listen(ContactLog& log, std::function<bool(engine::PhysicsContact&)> begin = {},
                                    engine::Node* node = nullptr) {
        auto* l = engine::ContactListener::create();
        l->onContactBegin = [&log, begin](engine::PhysicsContact& c) {
            log.begins.push_back({c.getShapeA(), c.getShapeB(), c.getContactData(), *c.getContactData()});
            return begin ? begin(c) : true;
        };
        l->onContactSeparate = [&log](engine::PhysicsContact& c) {
            log.separates.push_back({c.getShapeA(), c.getShapeB(), c.getContactData(), *c.getContactData()});
        };
        _physicsScene->getPhysicsWorld()->addContactListener(l, node ? node : _physicsScene);
        return l;
    }

private:
    engine::Scene* _physicsScene = nullptr;
};

} // namespace tarbo::test
