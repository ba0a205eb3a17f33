#pragma once
// The world map's fixed overlay: the coin count, the previous and next page buttons, and the
// buttons to the leaderboards, the tutorial, the skin list and the main menu. The page layer makes
// one; each page load tells it the page (setMapIndex, then setup).

#include <functional>
#include <string>
#include <vector>

#include "scene/Node.h"
#include "ui/Widget.h"

namespace engine {
class Text;
}

class LevelMap_Hud : public engine::Node {
public:
    static LevelMap_Hud* create() { return engine::created(new (std::nothrow) LevelMap_Hud()); }
    /// The three layouts (top, bottom, centre of the visible screen), the handlers, the coin count,
    /// the remote's groups, and an opening curtain.
    bool init() override;
    /// Hands the HUD's buttons to the page's focus scope (Back on the map is the home button).
    void onEnter() override;

    void setMapIndex(int index) { _mapIndex = index; }
    int getMapIndex() const { return _mapIndex; }
    /// The page buttons for the page (no previous page on page 1, no next one from page 3) and the
    /// page remembered in the progress store (in memory until the next save point).
    void setup();
    /// Shows UserData::getCoin() in the coin text. The skin list calls it after a purchase.
    void updateCoin();

    engine::Text* getCoinText() const { return _coinText; }
    void setCoinText(engine::Text* text) { _coinText = text; }
    /// "back_btn" and "next_btn" of the centre layout (owned by it), or nullptr.
    engine::Widget* getBackButton() const { return _backButton; }
    engine::Widget* getNextButton() const { return _nextButton; }

    /// "btn_lb": submits the total score and the total stars, then opens the leaderboards.
    void cb_lb(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "btn_tut": opens the tutorial dialog.
    void cb_tut(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "skin_btn" (name "skin"): opens the skin list; "btn_back" (name "menu"): the curtain closes
    /// into the main menu.
    void cb_ui_bottom(engine::RefCounted* sender, engine::Widget::TouchPhase event, const std::string& name);
    /// "back_btn" / "next_btn": the curtain closes into the previous / next page.
    void cb_backMap(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    void cb_nextMap(engine::RefCounted* sender, engine::Widget::TouchPhase event);

private:
    LevelMap_Hud() = default;
    /// Adds a curtain to the HUD that runs `then` once it has closed.
    void leaveThroughCurtain(std::function<void()> then);
    /// Gives `button` (a child of `layout`) its handler and remembers it for the focus scope.
    engine::Widget* bind(engine::Node* layout, const char* name, engine::Widget::TouchCallback handler);

    engine::Text* _coinText = nullptr;     // owned by the top layout
    engine::Widget* _backButton = nullptr; // owned by the centre layout
    engine::Widget* _nextButton = nullptr; // owned by the centre layout
    engine::Widget* _homeButton = nullptr; // owned by the bottom layout
    int _mapIndex = 1;
    bool _leaving = false; // a curtain is closing towards another screen
    struct Bound {
        engine::Widget* button; // owned by its layout
        engine::Widget::TouchCallback handler;
    };
    std::vector<Bound> _bound;
};
