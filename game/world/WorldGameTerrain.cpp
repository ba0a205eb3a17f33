// The level's ground as physics: every terrain segment can carry an edge shape on one of the two
// holder bodies, and has one only while the hero (or a walking enemy) is on or near it, so the
// physics world stays small however long the level is.
#include "world/WorldGame.h"

#include <algorithm>

#include "actors/ObjectExt.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsShape.h"
#include "scene/Node.h"
#include "tilemap/TileMap.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {
// The edge lies this far below its polyline, with a border as thick, so that its upper surface is
// the polyline itself.
constexpr float kEdgeBorder = 10;
// A body rising faster than this passes up through a one-way edge.
constexpr float kOneWayRiseSpeed = 5;

bool touchesAny(const Rect& rect, const std::vector<Rect>& boxes) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Rect& box) { return rect.intersects(box); });
}

float risingSpeed(const PhysicsShape* shape) {
    PhysicsBody* body = shape ? shape->getBody() : nullptr;
    return body ? body->getVelocity().y : 0;
}
} // namespace

void WorldGame::activateSegment(TerrainMapData* segment) {
    Node* holder = segment->name == "ow" ? nodeEdgeOW : nodeEdge;
    PhysicsBody* body = holder ? holder->getPhysicsBody() : nullptr;
    if (!body) return;
    const Vec2 ends[2] = {segment->points.first - Vec2(0, kEdgeBorder), segment->points.second - Vec2(0, kEdgeBorder)};
    PhysicsEdgeChain* edge = PhysicsEdgeChain::create(ends, 2, PhysicsMaterial(0, 0, 1), kEdgeBorder);
    if (!edge) return;
    edge->setGroup(-2);
    edge->setContactTestBitmask(PhysicsShape::ALL_BITS);
    segment->shape = body->addShape(edge);
}

void WorldGame::deactivateSegment(TerrainMapData* segment) {
    if (!segment->shape) return;
    if (PhysicsBody* body = segment->shape->getBody()) body->removeShape(segment->shape);
    segment->shape = nullptr;
}

void WorldGame::buildTerrainShape() {
    if (!tileMap) return;
    Rect reach = VisibleRect::getVisibleRect();
    reach.origin = tileMap->toLocal(reach.origin - Vec2(kTerrainMargin, kTerrainMargin));
    reach.size = Size(reach.size.width + 2 * kTerrainMargin, reach.size.height + 2 * kTerrainMargin);
    const std::vector<Rect> boxes = actorBoxes();
    if (boxes.empty()) return;

    std::vector<TerrainMapData*> selected;
    for (auto& segment : idleTerrain)
        if (segment->rect.intersects(reach) && touchesAny(segment->rect, boxes)) selected.push_back(segment.get());
    for (TerrainMapData* segment : selected) {
        activateSegment(segment);
        auto it = std::find_if(idleTerrain.begin(), idleTerrain.end(),
                               [segment](const Retained<TerrainMapData>& s) { return s.get() == segment; });
        activeTerrain.push_back(*it);
        idleTerrain.erase(it);
    }
}

void WorldGame::removeTerrainShapeOutOfSence() {
    const std::vector<Rect> boxes = actorBoxes();
    // One segment a frame: shapes fade out over a few frames after the actors have left.
    auto it = std::find_if(activeTerrain.begin(), activeTerrain.end(),
                           [&](const Retained<TerrainMapData>& s) { return !touchesAny(s->rect, boxes); });
    if (it == activeTerrain.end()) return;
    deactivateSegment(it->get());
    idleTerrain.push_back(*it);
    activeTerrain.erase(it);
}

bool WorldGame::passesOneWay(const PhysicsContact& contact) {
    const PhysicsShape* a = contact.getShapeA();
    const PhysicsShape* b = contact.getShapeB();
    if (ObjectExt::isOneWayEdge(a) && risingSpeed(b) > kOneWayRiseSpeed) return false;
    if (ObjectExt::isOneWayEdge(b) && risingSpeed(a) > kOneWayRiseSpeed) return false;
    return true;
}
