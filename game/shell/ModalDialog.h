#pragma once
// The dialog convention: a modal dialog is a direct child of the running scene under a fixed name,
// found there by have() and put there by addToCurrentScene().

#include <string>

#include "scene/Scene.h"
#include "stage/Stage.h"

/// The fixed child names of the modal dialogs in the running scene.
namespace DialogName {
inline constexpr const char* GAME_WIN = "GameWin";
inline constexpr const char* GAME_OVER = "GameOver";
inline constexpr const char* PLAY_CONTINUE = "PlayContinue";
inline constexpr const char* PAUSE = "PauseLayer";
inline constexpr const char* TUTORIAL = "TutorialLayer";
inline constexpr const char* SKIN = "SkinLayer";
} // namespace DialogName

/// Depth of every dialog in the running scene: above the game layer (0).
inline constexpr int kDialogDepth = 2;

/// True when the running scene has a direct child named `name` (a dialog added anywhere else does not count).
bool isDialogOpen(const char* name);
/// Adds `dialog` to the running scene at the dialog depth under `name`; false (and nothing added)
/// when there is no running scene or no dialog.
bool addDialogToCurrentScene(engine::Node* dialog, const char* name);
/// Makes `dialog` take every touch that none of its own widgets takes, so that nothing under a modal
/// dialog is pressed or dragged while it is open.
void blockTouchesBelow(engine::Node* dialog);

/// The two static operations every dialog class has. `Dialog` names itself with a static constexpr
/// `kChildName` and is made by its static create().
template <class Dialog>
class ModalDialog {
public:
    /// Is this dialog open in the running scene?
    static bool have() { return isDialogOpen(Dialog::kChildName); }
    /// Makes the dialog and adds it to the running scene; returns it (owned by the scene), or nullptr.
    static Dialog* addToCurrentScene() {
        Dialog* d = Dialog::create();
        if (!d || !addDialogToCurrentScene(d, Dialog::kChildName)) return nullptr;
        return d;
    }
};
