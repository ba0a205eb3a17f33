#pragma once
// The reward-skin dialog: after chosen levels the level-complete dialog offers one hero skin for
// watching a rewarded video. Watched to the end, the skin is owned and worn at once and the dialog
// closes by itself into what the player had chosen before (the map, the next level or a replay).

#include "scene/Node.h"
#include "ui/Widget.h"

namespace engine {
class SkeletonAnimation;
}

class NodeRewardSkin : public engine::Node {
public:
    /// The dialog's name in the running scene.
    static constexpr const char* kChildName = "NodeRewardSkin";
    /// What happens once the dialog has closed.
    enum PendingAction { TO_WORLD_MAP = 1, TO_NEXT_LEVEL = 2, REPLAY = 3 };

    static NodeRewardSkin* create() { return engine::created(new (std::nothrow) NodeRewardSkin()); }
    /// The layout as "rootNode", the turning glow, the two buttons.
    bool init() override;

    /// Opens the dialog in the running scene (depth 11) offering pack `skin` (clamped to 1 … 6), to
    /// do `action` with `level` once closed; nothing when one is open already. Returns the dialog
    /// (owned by the scene), or nullptr.
    static NodeRewardSkin* addToScene(int skin, int action, int level);

    /// The offered pack: clamped to 1 … 6; its skeleton, loaded from its own files, plays "idle2"
    /// in "spineNode" as "spine".
    void setSkin(int skin);
    int getSkin() const { return _skin; }
    int getAction() const { return _action; }
    int getLevel() const { return _level; }
    /// Set once the reward is earned: the menu button no longer closes the dialog.
    bool isBusy() const { return _busy; }

    /// A curtain closes over the dialog, then the pending action runs.
    void close();
    /// "menu_btn": on touch ended, closes unless the reward is being granted.
    void cb_menu(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "watch_btn": on touch ended, shows a rewarded video (or flashes "no video").
    void cb_watch(engine::RefCounted* sender, engine::Widget::TouchPhase event);

    /// The offered skin's skeleton, or nullptr.
    engine::SkeletonAnimation* getSpine() const;

private:
    NodeRewardSkin() = default;
    /// The video was watched to the end.
    void onRewardEarned();
    void grantSkin();

    int _skin = 1;
    int _action = TO_WORLD_MAP;
    int _level = 0;
    bool _busy = false;
    bool _closing = false;
    bool _granted = false;
    engine::Node* _root = nullptr; // "rootNode", owned by this dialog
};
