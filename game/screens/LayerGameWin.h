#pragma once
// The level-complete dialog: the run's score counted up beside the level's best as it stood, the
// dumpling stars collected popping in, a coin reward for a rewarded video (free on level 1), and
// three ways on: the next level, a replay, or the world map. It writes the result (best score,
// stars, the highest completed level) and saves it. After chosen levels the ways on lead through
// the reward-skin dialog first.

#include <vector>

#include "core/RefCounted.h"
#include "scene/Layer.h"
#include "shell/ModalDialog.h"
#include "ui/Widget.h"

namespace engine {
class Text;
class Timeline;
} // namespace engine

class WorldGame;

class LayerGameWin : public engine::Layer, public ModalDialog<LayerGameWin> {
public:
    /// The dialog's fixed name in the running scene.
    static constexpr const char* kChildName = DialogName::GAME_WIN;
    /// What the ways on ask the reward-skin dialog to do once it closes.
    enum LeaveAction { TO_WORLD_MAP = 1, TO_NEXT_LEVEL = 2, REPLAY = 3 };

    static LayerGameWin* create() { return engine::created(new (std::nothrow) LayerGameWin()); }
    /// The layout as "rootNode", its stars, labels and buttons, the cheering hero; plays "in".
    bool init() override;

    /// The finished level (not owned).
    WorldGame* getWorldGame() const { return _world; }
    void setWorldGame(WorldGame* world) { _world = world; }
    int getLevelMap() const { return _level; }
    void setLevelMap(int level) { _level = level; }
    /// The labels "lb_score" and "lb_best" (owned by the layout), or nullptr.
    engine::Text* getScoreText() const { return _scoreText; }
    void setScoreText(engine::Text* text) { _scoreText = text; }
    engine::Text* getBestScoreText() const { return _bestText; }
    void setBestScoreText(engine::Text* text) { _bestText = text; }
    /// The level's best score before this run.
    int getPreviousBest() const { return _previousBest; }
    /// The three star pictures, in order (retained by the dialog).
    const std::vector<engine::Retained<engine::Node>>& getStarImages() const { return _stars; }

    /// Plays "in" once; its length in seconds.
    float show();
    /// Applies the run: the buttons for this level, the score count, the stars, the progress saved,
    /// the completion reported.
    void setup();

    /// "replay_btn", "next_btn", "menu_btn": on release, the level again, the next level, or the
    /// world map (through the reward-skin dialog after its levels, when that skin is not owned).
    void cb_replay(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    void cb_next(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    void cb_menu(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "watch_btn" and "watch_btn_1": on release, the coin reward (a rewarded video first, except on
    /// level 1).
    void cb_watchAd(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "rate_btn": the store's rating page. "ld_btn": a click. "fb_btn": nothing.
    void cb_rate(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    void cb_lb(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    void cb_facebook(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// Sharing on Facebook is not offered: nothing.
    void shareFacebook(const std::string& text);

    /// A button of the layout's "node", or nullptr.
    engine::Widget* getButton(const char* name) const;

private:
    LayerGameWin() = default;
    /// The three ways on share this: the reward-skin detour, the interstitial, the curtain.
    void leave(engine::RefCounted* sender, LeaveAction action);
    /// What `action` does once the curtain is shut.
    void runLeaveAction(LeaveAction action) const;
    /// The coins of the reward fly from `from` (world points) and are added to the player's.
    void payReward(const engine::Vec2& from, bool save);
    /// Back: the world map, or the next level while the map button is hidden.
    void back();

    WorldGame* _world = nullptr; // not owned
    int _level = 0;
    int _previousBest = 0;
    engine::Node* _root = nullptr;         // "rootNode", a child
    engine::Node* _node = nullptr;         // "node", owned by the layout
    engine::Text* _scoreText = nullptr;    // owned by the layout
    engine::Text* _bestText = nullptr;     // owned by the layout
    engine::Timeline* _timeline = nullptr; // owned by the layout
    std::vector<engine::Retained<engine::Node>> _stars;
    bool _leaving = false;
};
