/*
 * Looks up nodes by stepping through the scene tree, tests points against them and runs a short
 * notice animation. Both lookups stop at the first step that yields null and return that null.
 */
#include "utils/NodeUtils.h"

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "stage/Stage.h"

engine::Node* getNodeByPath(engine::Node* root, const std::string& path) {
    engine::Node* node = root;
    size_t at = 0;
    if (!path.empty() && path[0] == '/') {
        node = root ? root->getScene() : nullptr;
        if (!node) {
            auto* stage = engine::Stage::findInstance();
            node = stage ? stage->getRunningScene() : nullptr;
        }
        at = 1;
    }
    while (node && at <= path.size()) {
        // "/a//b" yields the parts "a", "" and "b". A lone "/" yields one empty part and so
        // returns the scene itself.
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        node = part == ".." ? node->getParent() : node->getChildByName(part);
    }
    return node;
}

engine::Node* getNodeByTagsPath(engine::Node* root, const std::vector<int>& tags) {
    engine::Node* node = root;
    for (size_t i = 0; node && i < tags.size(); ++i) node = node->getChildByTag(tags[i]);
    return node;
}

bool checkPointInNode(const engine::Node* node, const engine::Vec2& worldPoint) {
    if (!node) return false;
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // The bounding box is in the parent's space, so the point must be converted there before
    // comparing.
    engine::Vec2 p = node->getParent() ? node->getParent()->toLocal(worldPoint) : worldPoint;
    engine::Rect box = node->getBoundingBox();
    return p.x > box.getMinX() && p.x < box.getMaxX() && p.y > box.getMinY() && p.y < box.getMaxY();
}

void flashBriefly(engine::Node* node) {
    using namespace engine;
    if (!node) return;
    // Stopping the old actions first lets a repeated call restart the flash, instead of an earlier
    // Hide cutting it short.
    node->stopAllActions();
    node->setVisible(true);
    node->setOpacity(0);
    node->runAction(
        Sequence::create(FadeTo::create(0.5f, 255), Delay::create(0.5f), FadeTo::create(0.5f, 0), Hide::create()));
}
