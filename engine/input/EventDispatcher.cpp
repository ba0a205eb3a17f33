/*
 * Turns queued front-end input into events and hands events to registered listeners in a fixed
 * order. Input waits in a queue until deliverQueuedInput() runs; touches then pass through
 * dispatchTouch(), which keeps one Touch object per active id, and everything ends in
 * dispatchEvent(). Each dispatch works on a sorted, retained snapshot of the listeners and asks
 * isListening() before each call, so callbacks may add, remove or pause listeners while it runs.
 * Whoever takes a snapshot has to give it back through releaseAll().
 */
#include "input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "core/Log.h"
#include "core/Resets.h"
#include "input/Touch.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

namespace {
EventDispatcher* g_dispatcher = nullptr;
}

EventDispatcher* EventDispatcher::getInstance() {
    if (!g_dispatcher) {
        g_dispatcher = new EventDispatcher();
        Resets::add(ResetStage::Frame, "engine.events", destroyInstance);
    }
    return g_dispatcher;
}

EventDispatcher* EventDispatcher::findInstance() { return g_dispatcher; }

void EventDispatcher::destroyInstance() {
    EventDispatcher* gone = g_dispatcher;
    // Cleared before the delete, so code that runs during destruction and calls findInstance()
    // gets nullptr and not a half-destroyed dispatcher.
    g_dispatcher = nullptr;
    delete gone;
}

// Listeners go through removeListener() so that their registered flag and claims are reset too.
// Touches still down lose the reference they got when they began.
EventDispatcher::~EventDispatcher() {
    removeAllListeners();
    for (Touch* t : _activeTouches) t->release();
}

// The shared last step of both registration methods, which have already ruled out null and
// registered listeners. The growing order number breaks ties between listeners of equal rank. A
// listener added inside a callback joins from the next snapshot on.
void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->_registered = true;
    listener->_order = ++_nextOrder;
    _listeners.push_back(listener);
}

void EventDispatcher::addListenerForNode(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->_registered) {
        log("events: listener is registered already; clone it to listen twice");
        return;
    }
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A listener added before its node runs starts paused. The node running later is not enough
    // for isListening(); the flag must also be cleared, as resumeListenersOf() does.
    listener->_paused = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addListenerAtPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (listener->_registered) {
        log("events: listener is registered already; clone it to listen twice");
        return;
    }
    if (priority == 0) {
        log("events: fixed priority 0 is reserved for scene-graph listeners; using 1");
        priority = 1;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_paused = false;
    addListener(listener);
}

NamedEventListener* EventDispatcher::addNamedListener(const std::string& name,
                                                      std::function<void(NamedEvent*)> callback) {
    auto* l = NamedEventListener::create(name, std::move(callback));
    addListenerAtPriority(l, 1);
    return l;
}

// The search compares pointers before anything is dereferenced, so null or an unregistered
// listener is ignored. The release comes last because it may destroy the listener.
void EventDispatcher::removeListener(EventListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    listener->_registered = false;
    // Only TOUCH listeners carry claims. Clearing them means a listener that is registered again
    // does not start out owning old touches.
    if (listener->_type == EventListener::Type::TOUCH) static_cast<TouchListener*>(listener)->_claimed.clear();
    listener->_node = nullptr;
    listener->release();
}

namespace {
// A node counts as being under itself.
bool isUnder(const Node* n, const Node* root) {
    for (; n; n = n->getParent())
        if (n == root) return true;
    return false;
}
} // namespace

void EventDispatcher::removeListenersOf(Node* node, bool recursive) {
    // Matches are collected first because removeListener() erases from _listeners, which would
    // invalidate the loop over it.
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners)
        if (l->_node && (l->_node == node || (recursive && isUnder(l->_node, node)))) doomed.push_back(l);
    for (EventListener* l : doomed) removeListener(l);
}

void EventDispatcher::removeNamedListeners(const std::string& name) {
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners)
        if (l->_type == EventListener::Type::NAMED && static_cast<NamedEventListener*>(l)->_eventName == name)
            doomed.push_back(l);
    for (EventListener* l : doomed) removeListener(l);
}

void EventDispatcher::removeAllListeners() {
    std::vector<EventListener*> all(_listeners);
    for (EventListener* l : all) removeListener(l);
}

// Sets a flag on the listeners registered now; one added afterwards is not affected.
// Fixed-priority listeners have no node and are passed over.
void EventDispatcher::pauseListenersOf(Node* node, bool recursive) {
    for (EventListener* l : _listeners)
        if (l->_node && (l->_node == node || (recursive && isUnder(l->_node, node)))) l->_paused = true;
}

void EventDispatcher::resumeListenersOf(Node* node, bool recursive) {
    for (EventListener* l : _listeners)
        if (l->_node && (l->_node == node || (recursive && isUnder(l->_node, node)))) l->_paused = false;
}

std::vector<EventListener*> EventDispatcher::getListeners(EventListener::Type type) const {
    std::vector<EventListener*> out;
    for (EventListener* l : _listeners)
        if (l->_type == type) out.push_back(l);
    return out;
}

// Asked again right before each callback, because an earlier listener in the same dispatch may
// have removed, disabled or paused this one.
bool EventDispatcher::isListening(const EventListener* l) const {
    if (!l->_registered || !l->_enabled || l->_paused) return false;
    if (l->_node && !l->_node->isRunning()) return false;
    return true;
}

namespace {
// Numbers the nodes in drawing order: children of negative depth, then the node, then its other
// children. This relies on the children being sorted by depth, as the first loop stops at the
// first depth of 0 or more. A root with children A (-1), B (0) and C (2) gives A 0, root 1, B 2, C
// 3.
void drawOrder(const Node* node, std::unordered_map<const Node*, size_t>& order, size_t& next) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getDepth() < 0; ++i) drawOrder(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) drawOrder(children[i], order, next);
}
} // namespace

std::vector<EventListener*> EventDispatcher::sortedListeners(EventListener::Type type) const {
    std::vector<EventListener*> low, graph, high;
    for (EventListener* l : _listeners) {
        if (l->_type != type) continue;
        if (l->_node)
            graph.push_back(l);
        else if (l->_fixedPriority < 0)
            low.push_back(l);
        else
            high.push_back(l);
    }
    // Lower numbers come first, and equal priorities keep the order in which they were registered.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->_fixedPriority != b->_fixedPriority) return a->_fixedPriority < b->_fixedPriority;
        return a->_order < b->_order;
    };
    std::stable_sort(low.begin(), low.end(), byPriority);
    std::stable_sort(high.begin(), high.end(), byPriority);
    if (!graph.empty()) {
        std::unordered_map<const Node*, size_t> order;
        size_t next = 0;
        if (_sceneRoot) drawOrder(_sceneRoot, order, next);
        auto rank = [&](const EventListener* l) {
            auto it = order.find(l->_node);
            // Nodes in the tree are shifted up by one, so even the node drawn first (order 0)
            // ranks 1, ahead of nodes outside the tree at 0. Those are sorted last but not
            // dropped; with no scene root all node listeners tie and the newest comes first.
            return it == order.end() ? size_t(0) : it->second + 1;
        };
        // Front to back; among listeners of one node, the one added last first.
        std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            size_t ra = rank(a), rb = rank(b);
            if (ra != rb) return ra > rb;
            return a->_order > b->_order;
        });
    }
    std::vector<EventListener*> out;
    out.reserve(low.size() + graph.size() + high.size());
    out.insert(out.end(), low.begin(), low.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), high.begin(), high.end());
    // These references keep the snapshot's pointers valid even if a callback removes a listener
    // and so drops the dispatcher's own reference.
    for (EventListener* l : out) l->retain();
    return out;
}

void EventDispatcher::releaseAll(std::vector<EventListener*>& listeners) {
    for (EventListener* l : listeners) l->release();
    listeners.clear();
}

// The casts trust the event's type tag, so an event has to be of the class that its type names.
// MULTI_TOUCH listeners have no event type of their own and are served from touch events.
void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled || !event) return;
    switch (event->getType()) {
    case Event::Type::TOUCH: dispatchTouchEvent(static_cast<TouchEvent*>(event)); break;
    case Event::Type::KEY: dispatchKeyEvent(static_cast<KeyEvent*>(event)); break;
    case Event::Type::NAMED: dispatchNamed(static_cast<NamedEvent*>(event)); break;
    }
}

void EventDispatcher::dispatchNamedEvent(const std::string& name, void* userData) {
    // The event lives on the stack and is gone when this returns, so a listener must not keep the
    // pointer.
    NamedEvent e(name, userData);
    dispatchEvent(&e);
}

void EventDispatcher::dispatchNamed(NamedEvent* event) {
    auto listeners = sortedListeners(EventListener::Type::NAMED);
    for (EventListener* l : listeners) {
        auto* c = static_cast<NamedEventListener*>(l);
        // The empty-callback test matters because calling an empty std::function throws.
        if (!isListening(l) || c->_eventName != event->getEventName() || !c->_callback) continue;
        event->setListenerNode(l->_node);
        c->_callback(event);
        if (event->isStopped()) break;
    }
    releaseAll(listeners);
}

void EventDispatcher::dispatchKeyEvent(KeyEvent* event) {
    auto listeners = sortedListeners(EventListener::Type::KEY);
    for (EventListener* l : listeners) {
        if (!isListening(l)) continue;
        auto* k = static_cast<KeyListener*>(l);
        event->setListenerNode(l->_node);
        if (event->isPressed()) {
            // A listener without a handler for this direction is passed over, and the event goes
            // on to the next one.
            if (k->onKeyPressed) k->onKeyPressed(event->getKeyCode(), event);
        } else if (k->onKeyReleased) {
            k->onKeyReleased(event->getKeyCode(), event);
        }
        if (event->isStopped()) break;
    }
    releaseAll(listeners);
}

// Runs in two passes. TOUCH listeners first get each touch singly; one that returns true for BEGAN
// claims the touch, and later phases reach claimants only. Touches that were not swallowed then go
// together to the MULTI_TOUCH listeners, which make no claims.
void EventDispatcher::dispatchTouchEvent(TouchEvent* event) {
    using Code = TouchEvent::Phase;
    // A copy, since swallowed touches are taken out of it while the event's own list is still
    // being walked.
    std::vector<Touch*> remaining = event->getTouches();

    auto oneByOne = sortedListeners(EventListener::Type::TOUCH);
    for (Touch* touch : event->getTouches()) {
        bool swallowed = false;
        for (EventListener* l : oneByOne) {
            auto* t = static_cast<TouchListener*>(l);
            auto claimed = std::find(t->_claimed.begin(), t->_claimed.end(), touch);
            bool isClaimant = claimed != t->_claimed.end();
            // A claim survives moves that its listener misses: paused during MOVED and resumed in
            // time, it still gets ENDED.
            if (!isListening(l)) {
                // A listener that went away loses its claim when the touch ends.
                if (isClaimant && (event->getPhase() == Code::ENDED || event->getPhase() == Code::CANCELLED))
                    t->_claimed.erase(claimed);
                continue;
            }
            event->setListenerNode(l->_node);
            bool handled = false;
            switch (event->getPhase()) {
            case Code::BEGAN:
                if (t->onTouchBegan && t->onTouchBegan(touch, event)) {
                    // The callback may have removed its own listener, whose claims are then
                    // already cleared; adding one now would leave a stale pointer for a later
                    // registration.
                    if (t->_registered) t->_claimed.push_back(touch);
                    handled = true;
                }
                break;
            case Code::MOVED:
                if (isClaimant) {
                    if (t->onTouchMoved) t->onTouchMoved(touch, event);
                    handled = true;
                }
                break;
            case Code::ENDED:
            case Code::CANCELLED:
                if (isClaimant) {
                    // Drop the claim first: the callback may remove the listener.
                    t->_claimed.erase(std::find(t->_claimed.begin(), t->_claimed.end(), touch));
                    auto& cb = event->getPhase() == Code::ENDED ? t->onTouchEnded : t->onTouchCancelled;
                    if (cb) cb(touch, event);
                    handled = true;
                }
                break;
            }
            // Swallowing takes both a claim and the flag. It hides this touch from the remaining
            // listeners of both passes, while the event's other touches carry on. A claimant that
            // does not swallow lets the touch continue to the next listener.
            if (handled && t->_swallow) {
                swallowed = true;
                break;
            }
            if (event->isStopped()) break;
        }
        if (swallowed) std::erase(remaining, touch);
        // Stopping reaches further than swallowing: the remaining touches are skipped, and so is
        // the second pass.
        if (event->isStopped()) break;
    }
    // Released before the early return below, so that both ways out give the snapshot back.
    releaseAll(oneByOne);

    if (remaining.empty() || event->isStopped()) return;
    // Sorted only now, so MULTI_TOUCH listeners added by the first pass's callbacks already take
    // part.
    auto allAtOnce = sortedListeners(EventListener::Type::MULTI_TOUCH);
    for (EventListener* l : allAtOnce) {
        if (!isListening(l)) continue;
        auto* a = static_cast<MultiTouchListener*>(l);
        event->setListenerNode(l->_node);
        switch (event->getPhase()) {
        case Code::BEGAN:
            if (a->onTouchesBegan) a->onTouchesBegan(remaining, event);
            break;
        case Code::MOVED:
            if (a->onTouchesMoved) a->onTouchesMoved(remaining, event);
            break;
        case Code::ENDED:
            if (a->onTouchesEnded) a->onTouchesEnded(remaining, event);
            break;
        case Code::CANCELLED:
            if (a->onTouchesCancelled) a->onTouchesCancelled(remaining, event);
            break;
        }
        if (event->isStopped()) break;
    }
    releaseAll(allAtOnce);
}

// ---- queued input --------------------------------------------------------------------------

void EventDispatcher::queueTouchBegan(int id, const Vec2& p) {
    _queue.push_back({false, TouchEvent::Phase::BEGAN, id, p, KeyCode::NONE, false});
}
void EventDispatcher::queueTouchMoved(int id, const Vec2& p) {
    _queue.push_back({false, TouchEvent::Phase::MOVED, id, p, KeyCode::NONE, false});
}
void EventDispatcher::queueTouchEnded(int id, const Vec2& p) {
    _queue.push_back({false, TouchEvent::Phase::ENDED, id, p, KeyCode::NONE, false});
}
void EventDispatcher::queueTouchCancelled(int id, const Vec2& p) {
    _queue.push_back({false, TouchEvent::Phase::CANCELLED, id, p, KeyCode::NONE, false});
}
void EventDispatcher::queueKey(KeyCode key, bool pressed) {
    // Phase, id and location are fillers here, as key and pressed are for touches; isKey tells
    // delivery which fields to read.
    _queue.push_back({true, TouchEvent::Phase::BEGAN, 0, {}, key, pressed});
}

void EventDispatcher::deliverQueuedInput() {
    // No tap is lost: a touch that begins in this batch does not end in it. Its end, and whatever
    // follows it for that touch, waits for the next frame, so the game sees the touch down for at
    // least one frame (a touchpad's tap-to-click sends the press and the release together).
    std::vector<QueuedInput> queue, later;
    // The swap leaves _queue empty, so listeners can queue input during delivery without
    // disturbing the batch being walked.
    queue.swap(_queue);
    std::vector<int> begun, waiting;
    auto has = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    // For one id, began, moved, ended, began splits in two: the first two go out now, the last two
    // wait. On the next call the end finds no start before it in the batch and is delivered. Keys
    // are not held back, so a key queued after a waiting end arrives before it.
    std::erase_if(queue, [&](const QueuedInput& q) {
        if (q.isKey) return false;
        bool ends = q.phase == TouchEvent::Phase::ENDED || q.phase == TouchEvent::Phase::CANCELLED;
        if (has(waiting, q.id) || (ends && has(begun, q.id))) {
            if (!has(waiting, q.id)) waiting.push_back(q.id);
            later.push_back(q);
            return true;
        }
        if (q.phase == TouchEvent::Phase::BEGAN) begun.push_back(q.id);
        return false;
    });
    // Input queued by a listener during delivery comes after what waits.
    _queue = std::move(later);
    for (const auto& q : queue) {
        if (q.isKey) {
            KeyEvent e(q.key, q.pressed);
            dispatchEvent(&e);
        } else {
            dispatchTouch(q.phase, q.id, q.location);
        }
    }
}

void EventDispatcher::dispatchTouch(TouchEvent::Phase phase, int id, const Vec2& location) {
    auto it = std::find_if(_activeTouches.begin(), _activeTouches.end(), [id](Touch* t) { return t->getId() == id; });
    if (phase == TouchEvent::Phase::BEGAN) {
        // An id names at most one active touch, since the later phases find their Touch by id
        // alone.
        if (it != _activeTouches.end()) {
            log("events: touch %d began twice; the second start is ignored", id);
            return;
        }
        // The reference from new belongs to _activeTouches, so there is no extra retain. It is
        // dropped when the touch ends or is cancelled, or by the destructor.
        auto* touch = new Touch(id, location);
        _activeTouches.push_back(touch);
        TouchEvent e(phase, {touch});
        dispatchEvent(&e);
        return;
    }
    if (it == _activeTouches.end()) return; // never began: nothing claimed it
    Touch* touch = *it;
    // The list's reference may be released below, before the listeners are called; this one keeps
    // the touch alive until dispatch is over.
    touch->retain();
    touch->moveTo(location);
    if (phase != TouchEvent::Phase::MOVED) {
        // Taken off the list before dispatch, so getActiveTouchCount() no longer counts this touch
        // inside the ended or cancelled callbacks.
        _activeTouches.erase(it);
        touch->release();
    }
    TouchEvent e(phase, {touch});
    dispatchEvent(&e);
    touch->release();
}

} // namespace engine
