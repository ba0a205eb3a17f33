#include "shell/ModalDialog.h"

#include "core/Log.h"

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
