#pragma once
// The main menu: the animated title board and the play button.

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

class MenuLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(MenuLayer)
    /// The layout, the title skeletons, the wiggling play button, the menu music and the curtain.
    bool init() override;

    /// Puts this menu in a new scene that replaces the running one.
    void replaceScene();
    /// The same as the first scene (only when no scene runs yet).
    void runScene();

    /// "play_btn": on touch ended, a click and the curtain closing into the world map (or, on a
    /// first run, the loading screen of level 1).
    void cb_play(engine::Ref* sender, engine::Widget::TouchEventType event);
};
