#pragma once
// The main menu: the animated title board and the play button.

#include "scene/Layer.h"
#include "ui/Widget.h"

class MenuLayer : public engine::Layer {
public:
    static MenuLayer* create() { return engine::created(new (std::nothrow) MenuLayer()); }
    /// The layout, the title skeletons, the wiggling play button, the menu music and the curtain;
    /// by keys Enter plays and Back quits the game.
    bool init() override;

    /// Puts this menu in a new scene that replaces the running one.
    void replaceScene();
    /// The same as the first scene (only when no scene runs yet).
    void runScene();

    /// "play_btn": on touch ended, a click and the curtain closing into the world map (or, on a
    /// first run, the loading screen of level 1).
    void cb_play(engine::RefCounted* sender, engine::Widget::TouchPhase event);
};
