/*
 * Sends a game request over the bridge and gives the answer to the one completion that can wait.
 * sendRequest registers the handler and stores the completion before sending; sendRequestSuccess
 * unregisters the handler and passes on a map answer.
 */
#include "services/OrvFacebook.h"

#include "core/Resets.h"
#include "scene/Scene.h"
#include "services/NDKHelper.h"
#include "services/Orvlog.h"
#include "stage/Stage.h"

namespace {
constexpr const char* kGroup = "OrvFacebook";
constexpr const char* kAnswer = "facebookSendRequestSuccess";
OrvFacebook* g_instance = nullptr;
} // namespace

OrvFacebook* OrvFacebook::getInstance() {
    if (!g_instance) {
        g_instance = new OrvFacebook();
        engine::Resets::add(engine::ResetStage::Services, "game.facebook", destroyInstance);
    }
    return g_instance;
}

void OrvFacebook::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
    // The handler captures the deleted object's address and must not outlive it.
    NDKHelper::removeSelectorInGroup(kGroup, kAnswer);
}

void OrvFacebook::sendRequest(const engine::Value& params, engine::Node*, Completion completion) {
    Orvlog::e("OrvFacebook - sendRequest 1");
    auto* stage = engine::Stage::findInstance();
    engine::Scene* scene = stage ? stage->getRunningScene() : nullptr;
    // Leaves before anything is replaced, so an earlier request keeps its handler and completion.
    if (!scene) return;
    Orvlog::e("OrvFacebook - sendRequest 2");
    NDKHelper::addSelector(
        kGroup, kAnswer, [this](engine::Node* node, const engine::Value& value) { sendRequestSuccess(node, value); },
        scene);
    Orvlog::e("OrvFacebook - sendRequest 3");
    // Kept before sending, so that a Java side that answers inside the call still finds it.
    _completion = std::move(completion);
    sendMessageWithParams("facebookSendRequest", params);
    Orvlog::e("OrvFacebook - sendRequest 4");
}

void OrvFacebook::sendRequestSuccess(engine::Node*, const engine::Value& value) {
    NDKHelper::removeSelectorInGroup(kGroup, kAnswer);
    if (value.getType() != engine::Value::Type::MAP || !_completion) return;
    Completion completion = std::move(_completion);
    // Cleared before the call, so a completion that sends another request does not lose the new
    // one.
    _completion = nullptr;
    completion(value.asValueMap());
}
