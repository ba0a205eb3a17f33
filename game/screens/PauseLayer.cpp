/*
 * Freezes the level under a dialog and either resumes it or leaves for the map. init() stops the
 * physics stepping and lowers the music, and each way out has to undo what the next screen needs:
 * cb_resume() restores both, cb_menu() just the volume. The two share _leaving, so the first press
 * decides and later ones are ignored. The tutorial opens on top without touching that flag, and
 * the level stays paused beneath it.
 */
#include "screens/PauseLayer.h"

#include "assets/Factory.h"
#include "controls/FocusScope.h"
#include "core/Log.h"
#include "persistence/UserData.h"
#include "physics/PhysicsWorld.h"
#include "screens/LevelMapLayer.h"
#include "screens/TutorialLayer.h"
#include "services/Utils.h"
#include "shell/GameLayer.h"
#include "shell/Sound.h"
#include "shell/TranScene.h"
#include "ui/Timeline.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {
constexpr float kPressFeel = 0.05f;
constexpr int kCurtainDepth = 12;
} // namespace

bool PauseLayer::init() {
    if (!Layer::init()) return false;
    // Play stops first: whatever the layout holds, the level must not run on under the dialog.
    if (GameLayer::_physicsWorld) GameLayer::_physicsWorld->setAutoStep(false);
    Sound::setMusicVolume(kPausedMusicVolume);

    Node* layout = Factory::getNodeCSB("cos/pause.csb");
    if (!layout) {
        log("pause: cos/pause.csb is missing; the pause shows nothing and Back resumes");
        // With no button to press, Back calls the resume handler itself, with a null sender and a
        // made-up ENDED phase. That handler must therefore keep coping with a null sender.
        FocusScope::attachTo(this)->setBackAction([this] { cb_resume(nullptr, Widget::TouchPhase::ENDED); });
        return true;
    }
    layout->setPosition(VisibleRect::center());
    addChild(layout, 0, "csb");
    _timeline = dynamic_cast<Timeline*>(layout->getUserObject());
    blockTouchesBelow(this);
    FocusScope* focus = FocusScope::attachTo(this);
    // Gives touch and focus the same callback, so a button acts alike under a finger and a remote.
    // A button missing from the layout is skipped and yields nullptr.
    auto attach = [&](const char* name, auto handler) -> Widget* {
        auto* button = dynamic_cast<Widget*>(layout->getChildByName(name));
        if (!button) return nullptr;
        Widget::TouchCallback callback = [this, handler](RefCounted* s, Widget::TouchPhase e) {
            (this->*handler)(s, e);
        };
        button->onTouch(callback);
        focus->addButton(button, callback);
        return button;
    };
    Widget* resume = attach("btn_resume", &PauseLayer::cb_resume);
    attach("btn_tutorial", &PauseLayer::cb_tutorial);
    attach("btn_menu", &PauseLayer::cb_menu);
    if (resume) {
        // Focus starts on resume, so confirming at once continues the level, just as Back does.
        focus->setFocus(resume);
        focus->setBackButton(resume);
    }
    return true;
}

void PauseLayer::cb_resume(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event != Widget::TouchPhase::ENDED || _leaving) return;
    _leaving = true;
    if (auto* button = dynamic_cast<Widget*>(sender)) button->setEnabled(false);
    Sound::PlaySoundEffect("click", false);
    Sound::setMusicVolume(kPlayingMusicVolume);
    if (GameLayer::_physicsWorld) GameLayer::_physicsWorld->setAutoStep(true);
    // Removal may drop the last reference to this layer while its own method is still running; the
    // extra one keeps it alive until the return.
    Retained<PauseLayer> keep(this);
    removeFromParent();
}

void PauseLayer::cb_menu(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event != Widget::TouchPhase::ENDED || _leaving) return;
    _leaving = true;
    if (auto* button = dynamic_cast<Widget*>(sender)) button->setEnabled(false);
    Sound::PlaySoundEffect("click", false);
    // The volume is set in Sound, not in this layer, so it would stay lowered on the map if it
    // were not restored here. Physics is left stopped because the level is being abandoned.
    Sound::setMusicVolume(kPlayingMusicVolume);
    TranScene::closeOver(this, kCurtainDepth, [] { LevelMapLayer::replaceScene(UserData::share()->getMapIndex()); });
}

void PauseLayer::cb_tutorial(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event != Widget::TouchPhase::ENDED || _leaving || TutorialLayer::have()) return;
    Sound::PlaySoundEffect("click", false);
    TutorialLayer::addToCurrentScene();
}
