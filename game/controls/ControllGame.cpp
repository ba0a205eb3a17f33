/*
 * Turns button touches and direct calls into commands for the current hero. The buttons go through
 * the cb_ handlers, which map touch phases to the same public actions that other code calls, so
 * both routes meet the same checks. Each action needs a stepping physics world and a hero set with
 * setPlayer(), and otherwise does nothing. The single instance is built by share() and taken down
 * by destroyInstance(), which is registered with Resets.
 */
#include "controls/ControllGame.h"

#include "actors/Player.h"
#include "assets/Factory.h"
#include "core/Log.h"
#include "core/Resets.h"
#include "physics/PhysicsWorld.h"
#include "shell/GameLayer.h"
#include "utils/NodeUtils.h"
#include "utils/VisibleRect.h"

using namespace engine;

ControllGame* ControllGame::_instance = nullptr;

ControllGame* ControllGame::share() {
    if (!_instance) {
        _instance = new (std::nothrow) ControllGame();
        if (_instance && !_instance->init()) {
            delete _instance;
            _instance = nullptr;
        }
        // Registered only after init() succeeded, once for each instance made.
        if (_instance) engine::Resets::add(engine::ResetStage::Game, "game.hero-controller", destroyInstance);
    }
    return _instance;
}

void ControllGame::destroyInstance() {
    if (!_instance) return;
    // The node leaves its parent first, then release() gives up the reference held since share().
    // Clearing the pointer lets share() build a new one.
    _instance->removeFromParent();
    _instance->release();
    _instance = nullptr;
}

bool ControllGame::init() {
    if (!Node::init()) return false;
    Node* layout = Factory::getNodeCSB("cos/controll.csb");
    if (!layout) {
        log("controller: cos/controll.csb is missing; the level is played by touch alone");
        // Still a success: returning false would make share() delete the controller, and the plain
        // calls work without buttons.
        return true;
    }
    layout->setPosition(VisibleRect::bottom());
    addChild(layout);
    // A button missing from the layout is logged and skipped, so the others still get their
    // handlers.
    auto wire = [layout](const char* path, Widget::TouchCallback callback) {
        if (auto* button = dynamic_cast<Widget*>(getNodeByPath(layout, path)))
            button->onTouch(std::move(callback));
        else
            log("controller: cos/controll.csb has no %s", path);
    };
    wire("ui/left/left_btn", [this](RefCounted* s, Widget::TouchPhase p) { cb_move(s, p, -1); });
    wire("ui/left/right_btn", [this](RefCounted* s, Widget::TouchPhase p) { cb_move(s, p, 1); });
    wire("ui/right/jump_btn", [this](RefCounted* s, Widget::TouchPhase p) { cb_jump(s, p); });
    wire("ui/right/fire_btn", [this](RefCounted* s, Widget::TouchPhase p) { cb_attack(s, p); });
    return true;
}

// The null test comes first, so having no physics world counts as not playing.
bool ControllGame::playing() { return GameLayer::_physicsWorld && GameLayer::_physicsWorld->isAutoStep(); }

void ControllGame::moveLeft() {
    if (playing() && player) player->setTransformState("move_left");
}

void ControllGame::moveRight() {
    if (playing() && player) player->setTransformState("move_right");
}

void ControllGame::stand(const int& dir) {
    if (!playing() || !player) return;
    // Only the direction being released is stopped. If left is held and right is then pressed, the
    // state is "move_right"; letting go of left calls stand(-1), which matches neither case, so
    // the hero keeps running right.
    if ((dir < 0 && player->getTransformState() == "move_left") ||
        (dir > 0 && player->getTransformState() == "move_right"))
        player->setTransformState("idle");
}

void ControllGame::jump() {
    if (playing() && player) player->setIsJump(true);
}

void ControllGame::stopJump() {
    if (playing() && player) player->stopJump();
}

void ControllGame::attack() {
    if (playing() && player) player->setAnimationAttack();
}

void ControllGame::cb_move(RefCounted*, Widget::TouchPhase phase, float direction) {
    switch (phase) {
    case Widget::TouchPhase::BEGAN:
        if (direction < 0)
            moveLeft();
        else if (direction > 0)
            moveRight();
        break;
    case Widget::TouchPhase::MOVED: break;
    case Widget::TouchPhase::ENDED:
    // A cancelled touch counts as a release, otherwise the hero would run on with no finger down.
    case Widget::TouchPhase::CANCELED: stand(int(direction)); break;
    }
}

void ControllGame::cb_jump(RefCounted*, Widget::TouchPhase phase) {
    switch (phase) {
    case Widget::TouchPhase::BEGAN: jump(); break;
    case Widget::TouchPhase::MOVED: break;
    case Widget::TouchPhase::ENDED:
    case Widget::TouchPhase::CANCELED: stopJump(); break;
    }
}

void ControllGame::cb_attack(RefCounted*, Widget::TouchPhase phase) {
    if (phase == Widget::TouchPhase::BEGAN) attack();
}
