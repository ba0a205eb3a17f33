// Incoming bridge messages: any text the Java side could hand to the game. Parses, dispatches to
// handlers like the game's (which read maps, unregister themselves and send requests back), and
// writes the received value out again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <jansson.h>

#include "core/Log.h"
#include "platform/Jni.h"
#include "platform/JniDesktopBackend.h"
#include "services/NDKHelper.h"

namespace {

void onAnswer(engine::Node*, const engine::Value& value) {
    if (value.getType() == engine::Value::Type::MAP) {
        const auto& map = value.asValueMap();
        auto it = map.find("isComplete");
        if (it != map.end()) (void)it->second.asBool();
    }
    // Round trip: what came in must be writable again.
    if (json_t* j = NDKHelper::getJsonFromValue(value)) {
        char* text = json_dumps(j, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY);
        std::free(text);
        json_decref(j);
    }
    sendMessageWithParams("loadAdmobReward", engine::Value());
    NDKHelper::removeSelectorInGroup("Fuzz", "showRewardAdComplete");
}

bool setUp() {
    engine::setLogSink([](const std::string&) {});
    NDKHelper::setParseErrorSink([](const std::string&) {});
    auto backend = std::make_shared<engine::JniDesktopBackend>();
    backend->registerMethod(NDKHelper::JAVA_CLASS, NDKHelper::JAVA_RECEIVE_METHOD, NDKHelper::JAVA_RECEIVE_SIGNATURE,
                            [](const std::vector<engine::JniValue>&) { return engine::JniValue{}; });
    engine::Jni::setBackend(backend);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setUp();
    (void)ready;
    NDKHelper::clearSelectors();
    NDKHelper::addSelector("Fuzz", "showRewardAdComplete", onAnswer, nullptr);
    NDKHelper::addSelector("Other", "showRewardAdComplete", nullptr, nullptr);
    NDKHelper::addSelector("Fuzz", "facebookSendRequestSuccess", onAnswer, nullptr);
    NDKHelper::receiveMessage(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
