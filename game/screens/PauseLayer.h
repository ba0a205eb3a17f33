#pragma once
// The pause dialog: it stops the level's physics (and with it the level's rules), turns the music
// down, and offers to resume, to read the how-to-play pages, or to go back to the world map. While
// it is open nothing else restarts the physics.

#include "scene/Layer.h"
#include "shell/ModalDialog.h"
#include "ui/Widget.h"

namespace engine {
class Timeline;
}

class PauseLayer : public engine::Layer, public ModalDialog<PauseLayer> {
public:
    /// The dialog's fixed name in the running scene.
    static constexpr const char* kChildName = DialogName::PAUSE;
    /// Music volume while paused, and after resuming.
    static constexpr float kPausedMusicVolume = 0.1f;
    static constexpr float kPlayingMusicVolume = 0.5f;

    static PauseLayer* create() { return engine::created(new (std::nothrow) PauseLayer()); }
    /// The layout as "csb", the buttons; the game's physics world stops stepping, the music turns down.
    bool init() override;

    /// "btn_resume": on release, the music back up, the physics stepping again, the dialog gone.
    void cb_resume(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "btn_menu": on release, the music back up and the world map behind a closing curtain (the
    /// whole game scene goes, so the physics stays stopped).
    void cb_menu(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "btn_tutorial": on release, the how-to-play pages over the dialog.
    void cb_tutorial(engine::RefCounted* sender, engine::Widget::TouchPhase event);

    /// The layout's timeline (owned by the layout; kept, not played), or nullptr.
    engine::Timeline* getTimeline() const { return _timeline; }

private:
    PauseLayer() = default;
    engine::Timeline* _timeline = nullptr;
    bool _leaving = false;
};
