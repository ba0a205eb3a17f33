/*
 * Keeps one heap-allocated entry per target, holding its retained actions in the order they were
 * added, and steps them from update(). Removing an action nulls its slot instead of erasing it, so
 * indexes stay valid while update() walks the lists. prune() then erases the nulled slots, frees
 * entries left without actions and releases their targets; removals made during update() leave
 * that to its end.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "core/Resets.h"
#include "scene/Node.h"

namespace engine {

namespace {
ActionManager* g_actionManager = nullptr;
}

ActionManager* ActionManager::getInstance() {
    if (!g_actionManager) {
        g_actionManager = new ActionManager();
        Resets::add(ResetStage::Frame, "engine.actions", destroyInstance);
    }
    return g_actionManager;
}

ActionManager* ActionManager::findInstance() { return g_actionManager; }

void ActionManager::destroyInstance() {
    ActionManager* gone = g_actionManager;
    // Cleared before the delete, so findInstance() gives nullptr to code that runs while the
    // destructor stops actions and releases nodes.
    g_actionManager = nullptr;
    delete gone;
}

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) {
    for (Entry* e : _entries)
        if (e->target == target) return e;
    return nullptr;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    return const_cast<ActionManager*>(this)->find(target);
}

// `paused` counts only when this call creates the entry; a target that already has one keeps its
// current flag.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        e = new Entry{target, {}, paused};
        // One retain per entry, however many actions it holds; prune() gives it back.
        target->retain();
        _entries.push_back(e);
    }
    action->retain();
    e->actions.push_back(action);
    action->start(target);
}

void ActionManager::removeSlot(Entry& e, size_t i) {
    Action* a = e.actions[i];
    if (!a) return;
    // Cleared before stop() and release(), so a call back into the manager from either finds the
    // slot empty and cannot release the action twice.
    e.actions[i] = nullptr;
    a->stop();
    a->release();
}

void ActionManager::prune() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        Entry* e = *it;
        std::erase(e->actions, nullptr);
        if (e->actions.empty()) {
            it = _entries.erase(it);
            // Read out before the entry is deleted. The release comes last because it may destroy
            // the node, which by then is no longer listed.
            Node* t = e->target;
            delete e;
            t->release();
        } else {
            ++it;
        }
    }
}

void ActionManager::removeAllActions() {
    // Walks a copy of the list, since stopping or releasing an action can run code that adds a
    // target and so invalidates iterators into _entries.
    for (Entry* e : std::vector<Entry*>(_entries))
        for (size_t i = 0; i < e->actions.size(); ++i) removeSlot(*e, i);
    if (!_updating) prune();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (Entry* e = find(target)) {
        for (size_t i = 0; i < e->actions.size(); ++i) removeSlot(*e, i);
        if (!_updating) prune();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* e : _entries) {
        for (size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i] == action) {
                removeSlot(*e, i);
                if (!_updating) prune();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Entry* e = find(target)) {
        for (size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i] && e->actions[i]->getTag() == tag) {
                removeSlot(*e, i);
                break;
            }
        }
        if (!_updating) prune();
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    if (Entry* e = find(target)) {
        for (size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] && e->actions[i]->getTag() == tag) removeSlot(*e, i);
        if (!_updating) prune();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Entry* e = find(target))
        for (Action* a : e->actions)
            if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::countActions(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    // Nulled slots are skipped, so the count is right even in the middle of update().
    return size_t(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    _updating = true;
    // Targets and actions added during the walk wait for the next frame.
    size_t entryCount = _entries.size();
    for (size_t ei = 0; ei < entryCount; ++ei) {
        // Entries are heap objects, so this pointer holds even if a step adds a target and
        // _entries reallocates.
        Entry* e = _entries[ei];
        if (e->paused) continue;
        size_t count = e->actions.size();
        for (size_t i = 0; i < count; ++i) {
            Action* a = e->actions[i];
            if (!a) continue;
            // Keeps the action alive through its own step, which may remove it and drop the
            // manager's reference.
            a->retain();
            a->step(dt);
            // The step may have removed the action (or every action of the target).
            if (i < e->actions.size() && e->actions[i] == a && a->isDone()) removeSlot(*e, i);
            a->release();
            // A step that pauses its own target also holds back the target's later actions in this
            // frame.
            if (e->paused) break;
        }
    }
    _updating = false;
    prune();
}

} // namespace engine
