#pragma once
// The hero-skin list, opened from the world map: one row per pack of the skin table with its
// picture, title and price; a row's button buys the pack with coins or selects an owned one, and a
// check mark shows the selected pack.

#include <functional>
#include <string>

#include "scene/Node.h"
#include "shell/ModalDialog.h"
#include "ui/Widget.h"

namespace engine {
class ListView;
class Timeline;
} // namespace engine

class SkinLayer : public engine::Node, public ModalDialog<SkinLayer> {
public:
    /// The list's fixed name in the running scene.
    static constexpr const char* kChildName = "SkinLayer";

    static SkinLayer* create() { return engine::created(new (std::nothrow) SkinLayer()); }
    /// The layout, the close button, and a row per pack of the skin table (in table order).
    bool init() override;

    /// The function called after a skin is bought with coins (the world-map HUD's coin refresh).
    void setUpdateCoinFunc(std::function<void()> f) { _updateCoin = std::move(f); }
    const std::function<void()>& getUpdateCoinFunc() const { return _updateCoin; }

    /// Shows the list with its "in" animation.
    void show();
    /// Hides the list (it stays in the scene).
    void hide();

    /// A row's button: on touch ended, selects an owned pack, or buys it when the coins are enough
    /// (coins taken once, pack owned and selected, the coin count refreshed); always saves.
    void cb_buy(engine::RefCounted* sender, engine::Widget::TouchPhase event, engine::Widget* row,
                const std::string& packId);
    /// "close_btn": on touch ended, saves and removes the list.
    void cb_close(engine::RefCounted* sender, engine::Widget::TouchPhase event);

    /// "listview" (owned by the layout), or nullptr.
    engine::ListView* getListView() const { return _list; }

private:
    SkinLayer() = default;
    /// Shows the check mark of `row` only.
    void checkOnly(engine::Widget* row);

    engine::ListView* _list = nullptr;          // owned by the layout
    engine::Retained<engine::Widget> _template; // the row every pack's row is cloned from
    engine::Timeline* _timeline = nullptr;      // the layout's, owned by it
    std::function<void()> _updateCoin;
    bool _closing = false;
};
