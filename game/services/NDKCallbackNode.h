#pragma once
// One registered bridge handler: the component that owns it, the callback name it answers, the
// callable and the node passed to it.

#include <functional>
#include <string>

#include "core/Value.h"

namespace engine {
class Node;
}

class NDKCallbackNode {
public:
    /// The handler: gets the record's target and the message's parameters.
    using Selector = std::function<void(engine::Node* target, const engine::Value& params)>;

    NDKCallbackNode(std::string group, std::string name, Selector selector, engine::Node* target)
        : _group(std::move(group)), _name(std::move(name)), _selector(std::move(selector)), _target(target) {}

    /// The owning component, by convention its class name ("OrvAdsManager").
    const std::string& getGroup() const { return _group; }
    /// The callback name handled ("showRewardAdComplete").
    const std::string& getName() const { return _name; }
    /// The handler; may be empty.
    const Selector& getSelector() const { return _selector; }
    /// Passed to the selector; not owned and not retained.
    engine::Node* getTarget() const { return _target; }

private:
    std::string _group;
    std::string _name;
    Selector _selector;
    engine::Node* _target;
};
