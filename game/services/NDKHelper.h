#pragma once
// The native bridge to the app's Java side: named requests out as JSON text, named callbacks in,
// each handed to the handler registered under its name.

#include <jansson.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Value.h"
#include "services/NDKCallbackNode.h"

/// Sends one request to the Java side: {"calling_method_name": name, "calling_method_params": params}
/// as compact ASCII-only JSON through AndroidNDKHelper.ReceiveCppMessage. An empty name sends
/// nothing; a null (or unconvertible) params sends no "calling_method_params". Dropped silently
/// when the Java side is missing.
void sendMessageWithParams(const std::string& methodName, engine::Value params);

class NDKHelper {
public:
    /// The Java bridge class and its entry points.
    static constexpr const char* JAVA_CLASS = "com/orvik/ndkwrapper/AndroidNDKHelper";
    static constexpr const char* JAVA_RECEIVE_METHOD = "ReceiveCppMessage";
    static constexpr const char* JAVA_RECEIVE_SIGNATURE = "(Ljava/lang/String;)V";

    /// Registers a handler for callback `name`; an earlier record of the same group and name is
    /// removed first, so the new one is at the end of the list.
    static void addSelector(const char* group, const char* name, NDKCallbackNode::Selector selector,
                            engine::Node* target);
    /// Removes the handler of that group and name, if any.
    static void removeSelectorInGroup(const char* group, const char* name);
    /// Dispatches an incoming message: the first record with the name runs, synchronously. The
    /// JSON values are borrowed; either may be nullptr.
    static void handleMessage(json_t* methodName, json_t* methodParams);
    /// The incoming path: parses one message text and dispatches it. Text that is not JSON writes
    /// "error: on line N: reason" to the parse-error sink and dispatches nothing. Main thread only.
    static void receiveMessage(const std::string& text);

    /// The variant as JSON (a new reference), or nullptr for kinds the bridge does not carry
    /// (none, byte, unsigned, float, int-keyed map); such members and elements are left out.
    static json_t* getJsonFromValue(const engine::Value& value);
    /// The JSON value as a variant; integers are cut to 32 bits; null or nullptr give the null variant.
    static engine::Value getValueFromJson(const json_t* json);
    /// The wire text of a request: what sendMessageWithParams hands to Java ("" for an empty name).
    static std::string buildMessageText(const std::string& methodName, const engine::Value& params);

    /// The registry, front first.
    static const std::vector<NDKCallbackNode>& getSelectorList() { return selectorList; }
    /// Empties the registry (tests; the game never clears it).
    static void clearSelectors() { selectorList.clear(); }
    /// Where parse errors go; standard error by default. An empty function restores it.
    static void setParseErrorSink(std::function<void(const std::string& line)> sink);

private:
    static std::vector<NDKCallbackNode> selectorList;
};
