#pragma once
// Steps every running action once a frame, target by target in the order targets first got one.

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    /// The process-wide action manager, made on first use.
    static ActionManager* getInstance();
    /// The action manager if it exists (destructors use this so that they never make one).
    static ActionManager* findInstance();
    /// Drops the action manager and what it holds (tests; the next getInstance() makes a new one).
    static void destroyInstance();

    ~ActionManager();
    /// Starts `action` on `target`; both are retained while the action runs.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(const Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t countActions(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    /// One frame: each action of each unpaused target takes one step; finished ones are removed.
    void update(float dt);

private:
    struct Entry {
        Node* target;                 // retained while it has actions
        std::vector<Action*> actions; // retained; nullptr marks a removed slot
        bool paused;
    };
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    void removeSlot(Entry& e, size_t i);
    void prune();

    std::vector<Entry*> _entries;
    bool _updating = false;
};

} // namespace engine
