#pragma once
// The game-over dialog: the score of a lost level counted up beside the level's best, a crying
// hero, and two ways on: a replay or the world map, both behind an interstitial ad and a curtain.

#include "scene/Layer.h"
#include "shell/ModalDialog.h"
#include "ui/Widget.h"

namespace engine {
class Text;
class Timeline;
} // namespace engine

class WorldGame;

class LayerGameOver : public engine::Layer, public ModalDialog<LayerGameOver> {
public:
    /// The dialog's fixed name in the running scene.
    static constexpr const char* kChildName = DialogName::GAME_OVER;

    static LayerGameOver* create() { return engine::created(new (std::nothrow) LayerGameOver()); }
    /// The layout as "rootNode", the buttons, the crying hero; the sound "gameover", the music off.
    bool init() override;

    /// The lost level (not owned), or nullptr when opened from the continue dialog.
    WorldGame* getWorldGame() const { return _world; }
    void setWorldGame(WorldGame* world) { _world = world; }
    int getLevelMap() const { return _level; }
    void setLevelMap(int level) { _level = level; }
    /// The labels "lb_score" and "lb_best" (owned by the layout), or nullptr.
    engine::Text* getScoreText() const { return _scoreText; }
    void setScoreText(engine::Text* text) { _scoreText = text; }
    engine::Text* getBestScoreText() const { return _bestText; }
    void setBestScoreText(engine::Text* text) { _bestText = text; }

    /// Hides the layout, then after `delay` seconds shows it with the "in" animation; returns when
    /// "in" will have ended (delay + its length, seconds).
    float show(float delay);
    /// The result of the run, saved, and the loss reported to analytics.
    void setup();
    /// "lb_score" counts from 0 to the score of `world` over 1 s, "lb_best" shows the level's best;
    /// nothing for a null world.
    void showResult(WorldGame* world);

    /// "replay_btn": on release, the level again from its start (its replay counter goes up).
    void cb_replay(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "menu_btn": on release, the world map at its saved page.
    void cb_menu(engine::RefCounted* sender, engine::Widget::TouchPhase event);

private:
    LayerGameOver() = default;
    /// Disables the button, clicks and asks for an interstitial; false when a leave is under way.
    bool startLeaving(engine::RefCounted* sender);

    WorldGame* _world = nullptr; // not owned
    int _level = 0;
    engine::Node* _root = nullptr;         // "rootNode", a child
    engine::Text* _scoreText = nullptr;    // owned by the layout
    engine::Text* _bestText = nullptr;     // owned by the layout
    engine::Timeline* _timeline = nullptr; // owned by the layout
    bool _leaving = false;
};
