#pragma once
// The Facebook game request (an invitation to friends), over the native bridge.

#include <functional>

#include "core/Value.h"

namespace engine {
class Node;
}

class OrvFacebook {
public:
    /// Gets the Java side's answer map (the continue dialog reads "data" and "listRequest").
    using Completion = std::function<void(const engine::ValueMap& answer)>;

    /// The singleton, made on first use.
    static OrvFacebook* getInstance();
    /// Drops the singleton and its pending completion (tests).
    static void destroyInstance();

    /// Sends "facebookSendRequest" with `params` unchanged and keeps `completion` (replacing any
    /// waiting one) for the answer. Without a running scene nothing is sent. `node` is not used.
    void sendRequest(const engine::Value& params, engine::Node* node, Completion completion);
    /// Bridge handler of "facebookSendRequestSuccess": a map answer goes to the completion, once.
    void sendRequestSuccess(engine::Node* node, const engine::Value& value);
    /// Whether a completion waits for an answer.
    bool hasPendingCompletion() const { return bool(_completion); }

private:
    OrvFacebook() = default;
    Completion _completion;
};
