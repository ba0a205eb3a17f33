#pragma once
// The TV-remote navigator. Screens register their buttons with it in groups, and the game layer and
// the menu forward the remote's arrow and Enter keys to it. It keeps its data, but focus operations
// have no effect: arrows and Enter change nothing on screen, and every screen is driven by touch.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/RefCounted.h"

namespace engine {
class Node;
}

class ControllTivi : public engine::RefCounted {
public:
    /// What a button does with the remote's tracking (the values are the screens' own).
    using CTTrackType = int32_t;
    /// What selecting a button does (the values are the screens' own).
    using CTSelectActionType = int32_t;
    /// A button's touch handler, as given by the screen.
    using CTTouchCallback = std::function<void(engine::RefCounted*, int)>;

    /// The buttons of one screen or dialog.
    struct CTGroup {
        std::map<int, CTTrackType> trackTypes;           // per button id
        std::map<int, CTSelectActionType> selectActions; // per button id
        // per button id; stays empty
        std::map<int, std::vector<std::pair<engine::Node*, CTTouchCallback>>> buttons;
        int currentIndex = 0; // position of the focused button
    };

    /// The navigator, made empty on first use; it lives until the process ends (or destroyInstance()).
    static ControllTivi* share();
    /// Drops the navigator (tests: the next share() makes a fresh one).
    static void destroyInstance();

    /// Nothing to set up; true.
    bool init() { return true; }

    /// In the group `currentGroupId` (made when absent): sets the track type of `id` to `type` and
    /// its select action to 1.
    void setTrackType(const int& id, CTTrackType type);
    /// The group `currentGroupId`, made when absent.
    CTGroup& getCurrentGroup() { return groups[currentGroupId]; }

    /// Registers a button with its touch handler under `id`: no effect (focus is not tracked).
    template <class Callback>
    void pushButton(const int& id, engine::Node* button, Callback&& callback) {
        (void)id, (void)button, (void)callback;
    }
    /// Focuses a button: no effect.
    void setCurrentButton(engine::Node* button) { (void)button; }
    /// Empties the current group's buttons: no effect.
    void clearCurrentGroup() {}
    /// Returns to the previous group: no effect.
    void backGroup() {}
    /// Moves the focus up: no effect.
    void selectButtonTop() { observe("selectButtonTop"); }
    /// Moves the focus down: no effect.
    void selectButtonBot() { observe("selectButtonBot"); }
    /// Moves the focus left: no effect.
    void selectButtonLeft() { observe("selectButtonLeft"); }
    /// Moves the focus right: no effect.
    void selectButtonRight() { observe("selectButtonRight"); }
    /// Presses the focused button: no effect.
    void runCallBack() { observe("runCallBack"); }

    /// Hears every focus operation by name (the keys that reached the navigator); diagnostics and tests.
    void setOperationObserver(std::function<void(const char*)> observer) { _observer = std::move(observer); }

    /// The registered groups by group id; the game layer clears it whenever it is made.
    std::map<int, CTGroup> groups;
    /// The group that setTrackType writes to; 0 at first.
    int currentGroupId = 0;

private:
    ControllTivi() = default;
    static ControllTivi* _instance;

private:
    void observe(const char* operation) {
        if (_observer) _observer(operation);
    }
    std::function<void(const char*)> _observer;
};
