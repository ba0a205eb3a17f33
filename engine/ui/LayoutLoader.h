#pragma once
// Builds node trees and their timelines from layout documents (the ".csb" files: JSON, format in
// docs/formats.md). A broken or missing layout gives nullptr and one log line naming the file and
// the reason; a broken part of a good layout (an unknown type, a missing image, a key frame for a
// node that does not exist) logs and is skipped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Timeline.h"

namespace engine {

class Node;

class LayoutLoader {
public:
    /// The node tree of a layout file (resolved through the search paths); in the release pool, or nullptr.
    static Node* createNode(const std::string& file);
    /// The node tree of a layout's bytes; `name` names the layout in log lines.
    static Node* createNodeFromData(const std::string& bytes, const std::string& name);
    static Node* createNodeFromData(const std::vector<uint8_t>& bytes, const std::string& name);

    /// The timeline of a layout file (not yet run on anything); in the release pool, or nullptr when the
    /// layout cannot be read. A layout without a timeline gives an empty one.
    static Timeline* createTimeline(const std::string& file);
    static Timeline* createTimelineFromData(const std::string& bytes, const std::string& name);
    static Timeline* createTimelineFromData(const std::vector<uint8_t>& bytes, const std::string& name);

    /// The node tree with its timeline run on the root and kept as the root's user object.
    static Node* createNodeWithTimeline(const std::string& file);

    /// The node at `path` (names from `root`, each the first direct child of that name; a list
    /// view's items and a page view's pages are its children), or nullptr.
    static Node* findNodeByPath(Node* root, const std::vector<std::string>& path);
    /// As above for a path written with '/' ("ui/btn_close"; "" is the root).
    static Node* findNodeByPath(Node* root, const std::string& path);

    /// Deepest nesting of nodes accepted; deeper children are dropped with a log line.
    static constexpr int kMaxDepth = 64;
};

} // namespace engine
