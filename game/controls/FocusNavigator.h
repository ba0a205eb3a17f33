#pragma once
// Keys without a pointer: the arrows and a remote's or controller's D-pad move the focus, Enter (or
// the D-pad's centre) presses the focused button, Back (Escape) does the screen's back. The keys go
// to the scope that entered the running scene last (FocusScope); scopes below it wait until it
// leaves. The focus frame appears with the first navigation key of a run and stays on from then on,
// so players who only touch never see it.
//
// This sits beside ControllTivi, which keeps its own groups and hears the same keys from the menu and
// the game layer.

#include <vector>

#include "core/RefCounted.h"
#include "input/KeyCode.h"

namespace engine {
class KeyListener;
}

class FocusScope;

class FocusNavigator {
public:
    /// The navigator, made on first use.
    static FocusNavigator* share();
    /// Drops the navigator (tests: the next share() starts a fresh run with the frame hidden).
    static void destroyInstance();

    /// The scope that takes the keys now (the one that entered last), or nullptr.
    FocusScope* getActiveScope() const { return _scopes.empty() ? nullptr : _scopes.back(); }
    /// Handles one key press; true when it was a navigation key and the active scope used it.
    bool handleKey(engine::KeyCode key);
    /// Whether the focus frame is shown (after the first navigation key of the run).
    bool isShowingFocus() const { return _showing; }

    /// A scope joined the running scene (FocusScope::onEnter); it takes the keys.
    void enter(FocusScope* scope);
    /// A scope left it; the one below takes the keys again.
    void leave(FocusScope* scope);

private:
    FocusNavigator() = default;
    ~FocusNavigator();
    void listen();

    std::vector<FocusScope*> _scopes; // not owned: each removes itself when it leaves
    engine::Retained<engine::KeyListener> _listener;
    bool _showing = false;
    static FocusNavigator* _instance;
};
