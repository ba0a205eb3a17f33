#pragma once
// One thing that happened in a level, as the level world notes it for whoever tells the story of a
// run (the desktop's trace, tests): a death and its cause, a checkpoint taken or missed, a gate
// passed, an enemy stomped or slashed, the win point and the door, and the dialog that opened.

#include <string>

#include "core/Geometry.h"

struct LevelEvent {
    /// The level world's frame in which it happened (WorldGame::getLevelFrame).
    int frame = 0;
    /// "death", "checkpoint", "checkpoint_missed", "gate", "stomp", "slash", "win" or "door".
    std::string kind;
    /// What it was about: a death's cause ("fell", "left_behind", "landed_on_enemy", "deadly_ground",
    /// "enemy"), or for a kill the enemy's name.
    std::string cause;
    /// More about the cause: the deadly segment's or the killing enemy's name; "" when none.
    std::string detail;
    /// The dialog it opened, by class name ("PlayContinue", "LayerGameOver", "LayerGameWin"), or "".
    std::string dialog;
    /// Where it happened, in map space (the hero's feet, or the enemy's position for a kill).
    engine::Vec2 at;
    /// The score shown when it happened.
    int score = 0;
};
