/*
 * Looks up and opens dialogs by child name in the running scene, so whether a dialog is open is
 * read from the scene tree and no separate flag can fall out of step with it.
 */
#include "shell/ModalDialog.h"

#include "core/Log.h"
#include "input/EventDispatcher.h"

bool isDialogOpen(const char* name) {
    engine::Scene* scene = engine::Stage::getInstance()->getRunningScene();
    return scene && scene->getChildByName(name) != nullptr;
}

bool addDialogToCurrentScene(engine::Node* dialog, const char* name) {
    engine::Scene* scene = engine::Stage::getInstance()->getRunningScene();
    if (!scene || !dialog) {
        engine::log("dialog %s: no running scene to open in", name);
        return false;
    }
    scene->addChild(dialog, kDialogDepth, name);
    return true;
}

void blockTouchesBelow(engine::Node* dialog) {
    if (!dialog) return;
    auto* blocker = engine::TouchListener::create();
    // Returning true from onTouchBegan claims the touch; swallowing then keeps it from listeners
    // asked later.
    blocker->setSwallowTouches(true);
    // The dialog's own widgets are drawn after it and so are asked first; what they leave stops here.
    blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::EventDispatcher::getInstance()->addListenerForNode(blocker, dialog);
}
