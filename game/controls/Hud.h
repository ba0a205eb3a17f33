#pragma once
// The heads-up display of a level: the score, the coin counter, the three dumpling-star slots, the
// pause button, and a thin bar along the top that fills as the hero gets from the start to the door.
// The game layer makes one per level and gives it the carried score and the stars already owned;
// the level world adds score, coins and stars while the hero plays. Back (Escape) pauses as the
// pause button does.

#include <string>
#include <utility>
#include <vector>

#include "scene/Node.h"
#include "ui/Widget.h"

namespace engine {
class ColorLayer;
class Text;
} // namespace engine

class WorldGame;

class Hud : public engine::Node {
public:
    static Hud* create() { return engine::created(new (std::nothrow) Hud()); }
    /// Loads "cos/hud.csb" at the top centre of the visible screen: score 0, the stored coins, the
    /// pause button, three empty star slots, and the empty progress bar.
    bool init() override;
    /// Fills the progress bar to where the hero stands (dt unused).
    void update(float dt) override;

    // ---- accessors (in this order after the node's) --------------------------------------------------
    /// The level world (not owned; set by the game layer once the world exists).
    virtual WorldGame* getWorldGame() const { return world; }
    virtual void setWorldGame(WorldGame* w) { world = w; }
    /// The "coin_text" widget of the layout (owned by it), or nullptr.
    virtual engine::Text* getCoinText() const { return coinText; }
    virtual void setCoinText(engine::Text* text) { coinText = text; }
    /// The "lb_score" widget of the layout (owned by it), or nullptr.
    virtual engine::Text* getScoreText() const { return scoreText; }
    virtual void setScoreText(engine::Text* text) { scoreText = text; }
    virtual int getCoinValue() const { return coinValue; }
    virtual void setCoinValue(int coins) { coinValue = coins; }
    virtual int getScoreValue() const { return scoreValue; }
    virtual void setScoreValue(int score) { scoreValue = score; }

    /// Adds n to the score and shows it.
    void plusScore(const int& n);
    /// One coin more, shown.
    void plusCoin();
    /// The coin value becomes the stored coins again, shown.
    void updateCoin();
    /// Lights slot `index` (0–2) with the timeline animation `animation` when it is still empty; a
    /// lit slot stays as it is. An index outside 0–2 is logged and ignored.
    void eatStar(const int& index, std::string animation);
    /// Whether slot `index` is lit (false outside 0–2).
    bool haveEnableStar(const int& index) const;
    /// The three slots' states ("enable" or "disable"), in slot order.
    std::vector<std::string> getStars() const;
    /// "btn_pause": the press feel; on release, while the level is being played, the pause dialog.
    void cb_pause(engine::RefCounted* sender, engine::Widget::TouchPhase phase);
    /// Opens the pause dialog when the level is being played (started, the hero alive, not won) and
    /// no pause or tutorial is open yet; whether it opened one.
    bool pauseIfPlaying();

    /// How far the hero has come from the start point to the door, 0 … 1 (0 without a world).
    float getLevelProgress() const;
    /// Width of the full progress bar, in points.
    static constexpr float kProgressBarWidth = 1240;
    /// The bar's filled part (a child of the display), or nullptr.
    engine::ColorLayer* getProgressFill() const { return progressFill; }

private:
    Hud() = default;
    void showScore();
    void showCoins();
    /// Whether the pause button may pause now: play has started, the hero lives, the level is not won.
    bool mayPause() const;
    void buildProgressBar();

    WorldGame* world = nullptr;
    engine::Text* coinText = nullptr;
    engine::Text* scoreText = nullptr;
    int coinValue = 0;
    int scoreValue = 0;
    engine::ColorLayer* progressFill = nullptr; // a child of the bar's track
    /// (state, the slot's "cos/banh_bao.csb" node) for the three slots; the layout owns the nodes.
    std::vector<std::pair<std::string, engine::Node*>> starSlots;
};
