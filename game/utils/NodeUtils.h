#pragma once
// Finding nodes by path and testing points against nodes.

#include <string>
#include <vector>

#include "core/Geometry.h"

namespace engine {
class Node;
}

/// Walks a "/"-separated path of child names from `root`: "." stays, ".." goes to the parent, empty
/// parts are skipped, any other part is the direct child of that name. A leading "/" starts at
/// root's scene (the running scene when root is null or not in a scene). nullptr when a step fails.
engine::Node* getNodeByPath(engine::Node* root, const std::string& path);
/// Walks direct children by tag, one tag per level. nullptr when a step fails or root is null.
engine::Node* getNodeByTagsPath(engine::Node* root, const std::vector<int>& tags);
/// False when the node or any ancestor is invisible; else whether the world point p lies strictly
/// inside the node's bounding box (p is taken into the parent's space first).
bool checkPointInNode(const engine::Node* node, const engine::Vec2& worldPoint);
/// Flashes a hidden message: stops its actions, shows it, fades it in over 0.5 s, holds it 0.5 s,
/// fades it out over 0.5 s and hides it again (the dialogs' "no video" notice). Nothing for null.
void flashBriefly(engine::Node* node);
