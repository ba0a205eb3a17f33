/*
 * Plays one of two layout animations and follows it with a callback and the curtain's own removal.
 * Both directions share play(), which times these steps by the animation's length; closeOver()
 * creates, attaches and closes a curtain in one call. Without a layout the steps still run, with
 * zero delay.
 */
#include "shell/TranScene.h"

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "assets/Factory.h"
#include "core/Log.h"
#include "ui/Timeline.h"
#include "utils/VisibleRect.h"

using namespace engine;

bool TranScene::init() {
    Node* layout = Factory::share()->getNodeCSB("cos/transcene.csb");
    if (!layout) {
        log("curtain: cos/transcene.csb is missing; screens change without a curtain");
        return true;
    }
    layout->setPosition(VisibleRect::center());
    addChild(layout);
    _timeline = dynamic_cast<Timeline*>(layout->getUserObject());
    return true;
}

float TranScene::goIn(std::function<void()> callback) { return play("fadeOut", std::move(callback)); }

float TranScene::goOut(std::function<void()> callback) { return play("fadeIn", std::move(callback)); }

float TranScene::play(const char* animation, std::function<void()> callback) {
    float duration = 0;
    if (_timeline) {
        auto info = _timeline->findAnimation(animation);
        // Frame indices become seconds at 60 frames per second, so frames 10 to 40 give 0.5.
        duration = float(info.endIndex - info.startIndex) / 60.0f;
        _timeline->play(animation, false);
    }
    std::vector<FiniteAction*> steps{Delay::create(duration)};
    if (callback) steps.push_back(Call::create(std::move(callback)));
    // Removal is last, so the curtain is still attached when the callback starts.
    steps.push_back(RemoveFromParent::create());
    runAction(Sequence::create(steps));
    return duration;
}

void TranScene::closeOver(Node* parent, int depth, std::function<void()> leave) {
    TranScene* curtain = parent ? TranScene::create() : nullptr;
    if (!curtain) {
        if (leave) leave();
        return;
    }
    parent->addChild(curtain, depth);
    curtain->goOut(std::move(leave));
}
