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
    /// Stops and drops every action.
    void removeAllActions();
    /// Stops and drops the actions of `target`.
    void removeAllActionsFromTarget(const Node* target);
    /// Stops and drops one action, wherever it runs.
    void removeAction(Action* action);
    /// Stops and drops the first action of `target` with that tag.
    void removeActionByTag(int tag, const Node* target);
    /// Stops and drops every action of `target` with that tag.
    void removeAllActionsByTag(int tag, const Node* target);
    /// The first running action of `target` with that tag, or nullptr (not retained for the caller).
    Action* getActionByTag(int tag, const Node* target) const;
    /// How many actions `target` runs.
    size_t countActions(const Node* target) const;
    /// Holds the actions of `target` where they are (they take no steps).
    void pauseTarget(const Node* target);
    /// Lets the actions of `target` step again.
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
