#pragma once
// The hero's controller: a node (a process-wide singleton) wrapping a layout of four buttons
// (left, right, jump, fire) that offers the same actions as plain calls. In the game scene it is
// present but hidden, so its buttons take no touches; the level world calls it instead (moveRight
// when a level starts, jump on a touch, stopJump when the touch ends).
//
// Every action does nothing unless the level's physics world steps on its own (it is stopped while
// play is frozen or paused).

#include "scene/Node.h"
#include "ui/Widget.h"

class Player;

class ControllGame : public engine::Node {
public:
    /// The controller, made and initialised on first use; it lives until the process ends (or
    /// destroyInstance()).
    static ControllGame* share();
    /// Drops the controller, taking it out of its parent (tests: the next share() makes a new one).
    static void destroyInstance();
    /// Loads "cos/controll.csb" at the bottom centre of the visible screen and wires its buttons.
    bool init() override;

    /// The hero it drives (not owned; set by the level world for every level).
    Player* getPlayer() const { return player; }
    void setPlayer(Player* hero) { player = hero; }

    /// Transform state "move_left".
    void moveLeft();
    /// Transform state "move_right".
    void moveRight();
    /// dir < 0 stops a move left, dir > 0 a move right (state "idle"); 0 does nothing.
    void stand(const int& dir);
    /// Asks for a jump.
    void jump();
    /// Cuts the hero's rise short.
    void stopJump();
    /// A sword swing, when the hero holds the sword.
    void attack();

    /// "left_btn" (−1) and "right_btn" (+1): began moves, ended or cancelled stands.
    void cb_move(engine::RefCounted* sender, engine::Widget::TouchPhase phase, float direction);
    /// "jump_btn": began jumps, ended or cancelled stops the jump.
    void cb_jump(engine::RefCounted* sender, engine::Widget::TouchPhase phase);
    /// "fire_btn": began attacks.
    void cb_attack(engine::RefCounted* sender, engine::Widget::TouchPhase phase);

private:
    ControllGame() = default;
    /// Whether the level's physics world steps (the actions' precondition).
    static bool playing();

    Player* player = nullptr; // not owned
    static ControllGame* _instance;
};
