#pragma once
// The continue dialog, opened when the hero dies after a checkpoint. It offers three ways to go on
// from the last checkpoint (a rewarded video, a Facebook invitation, 50 coins); the close button
// gives up and shows the game-over dialog. Going on starts a new game scene on the same level from
// the checkpoint, with the score and stars the player had there.
//
// Two allowances live for the whole process: a video and an invitation can each buy a continue
// while their flag is set. Every fresh start of a level (score 0) sets both; a continue paid by an
// invitation clears that one.

#include "scene/Node.h"
#include "shell/ModalDialog.h"
#include "ui/Widget.h"

namespace engine {
class Timeline;
}

class WorldGame;

class PlayContinue : public engine::Node, public ModalDialog<PlayContinue> {
public:
    /// The dialog's fixed name in the running scene.
    static constexpr const char* kChildName = DialogName::PLAY_CONTINUE;
    /// Coins a continue costs.
    static constexpr int kPrice = 50;

    /// A rewarded video may still buy a continue.
    static bool _canWatch;
    /// An invitation may still buy a continue.
    static bool _canInvited;

    static PlayContinue* create() { return engine::created(new (std::nothrow) PlayContinue()); }
    /// The layout as "rootNode", the price, the buttons (a spent allowance's button disabled), the
    /// character, and the sound "fall".
    bool init() override;
    /// Shows the dialog as it enters the scene.
    void onEnter() override;

    /// The level that was lost (not owned; it stays under the dialog).
    WorldGame* getWorldGame() const { return _world; }
    void setWorldGame(WorldGame* world) { _world = world; }
    /// Saves the player's progress.
    void setup();

    /// Plays "in" once.
    void show();
    /// Plays "out" once; returns its length in seconds, so that callers act once it has ended.
    float hide();
    /// Between show() and hide().
    bool isShown() const { return _shown; }

    /// "watch_btn": on release, a rewarded video; watched to the end, the level goes on from the
    /// checkpoint. Without a video the "no video" notice flashes.
    void cb_watch(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "invite_btn": on release, a Facebook invitation; once it is answered, the level goes on from
    /// the checkpoint and invitations are spent for this run.
    void cb_invite(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "buy_btn": on release, with at least kPrice coins, they are paid and the level goes on from
    /// the checkpoint; with fewer nothing happens.
    void cb_buy(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// "btn_close": on release, the dialog closes into the game-over dialog.
    void cb_close(engine::RefCounted* sender, engine::Widget::TouchPhase event);

    /// A new game scene of the lost level, from its checkpoint (score, stars, rectangle).
    void restartFromCheckpoint();

private:
    PlayContinue() = default;
    engine::Widget* button(const char* name) const;
    /// Hides the dialog, then runs `then` once "out" has ended (once per dialog).
    void leave(std::function<void()> then);

    WorldGame* _world = nullptr;           // not owned
    engine::Node* _root = nullptr;         // "rootNode", a child
    engine::Timeline* _timeline = nullptr; // owned by the layout
    bool _shown = false;
    bool _leaving = false;
};
