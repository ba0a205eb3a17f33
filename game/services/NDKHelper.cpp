/*
 * Converts between the game's values and JSON text and routes each incoming message to one
 * registered handler. A request goes from sendMessageWithParams through buildMessageText and
 * getJsonFromValue into a static Java method. A reply goes from receiveMessage to handleMessage,
 * which finds a record in selectorList and converts the parameters with getValueFromJson. The
 * registry and the parse-error sink are shared by the whole process and have no lock, so
 * registering and dispatching belong on one thread. A handler must be registered before its reply
 * arrives, because a message without a matching record is dropped.
 */
#include "services/NDKHelper.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/Log.h"
#include "core/Resets.h"
#include "platform/Jni.h"

std::vector<NDKCallbackNode> NDKHelper::selectorList;

namespace {
// The bool exists for its initialiser: the comma expression lists the bridge's reset during static
// initialisation and then yields true.
[[maybe_unused]] const bool g_bridgeListed = (engine::Resets::add(engine::ResetStage::Services, "game.bridge",
                                                                  [] {
                                                                      NDKHelper::clearSelectors();
                                                                      NDKHelper::setParseErrorSink(nullptr);
                                                                  }),
                                              true);
} // namespace

namespace {

std::function<void(const std::string&)>& parseErrorSink() {
    // Built on the first call, so it can be used whatever the order in which static objects are
    // initialised.
    static std::function<void(const std::string&)> sink;
    return sink;
}

struct JsonDeleter {
    // A JsonPtr owns exactly one reference. A value handed to one of the "_new" functions belongs
    // to its container and must not be wrapped as well.
    void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// Jansson refuses strings that are not valid UTF-8, which would silently drop a member or the
// whole message; such bytes travel as U+FFFD instead.
json_t* makeString(const std::string& text) {
    std::string valid = engine::Jni::sanitizeUtf8(text);
    // The explicit length keeps a NUL byte inside the text, where json_string would stop.
    return json_stringn(valid.data(), valid.size());
}

// Removes the record at `index` the way the registry always has: the last record takes its place.
void removeAt(std::vector<NDKCallbackNode>& list, size_t index) {
    // Removing index 1 from [A, B, C, D] gives [A, D, C]. The order matters because handleMessage
    // runs the first record with a matching name. The test avoids moving the last record onto
    // itself.
    if (index + 1 != list.size()) list[index] = list.back();
    list.pop_back();
}

} // namespace

void sendMessageWithParams(const std::string& methodName, engine::Value params) {
    std::string text = NDKHelper::buildMessageText(methodName, params);
    if (text.empty()) return;
    engine::Jni::callVoid(NDKHelper::JAVA_CLASS, NDKHelper::JAVA_RECEIVE_METHOD, NDKHelper::JAVA_RECEIVE_SIGNATURE,
                          text);
}

// A call with "showAdmobBanner" and a null value gives {"calling_method_name":"showAdmobBanner"}.
// The "_new" setters take over the reference even when they fail, so nothing here releases the
// members.
std::string NDKHelper::buildMessageText(const std::string& methodName, const engine::Value& params) {
    if (methodName.empty()) return "";
    JsonPtr message(json_object());
    if (!message) return "";
    json_object_set_new(message.get(), "calling_method_name", makeString(methodName));
    if (!params.isNull()) {
        if (json_t* p = getJsonFromValue(params)) json_object_set_new(message.get(), "calling_method_params", p);
    }
    // Escaping everything beyond ASCII gives bytes that are the same in UTF-8 and in JNI's
    // modified UTF-8.
    char* dumped = json_dumps(message.get(), JSON_COMPACT | JSON_ENSURE_ASCII);
    if (!dumped) return "";
    std::string text(dumped);
    // Jansson allocated this buffer and the caller has to free it, hence the copy into a string
    // first.
    std::free(dumped);
    return text;
}

// Recurses through vectors and maps. The caller owns the returned reference and must release it or
// hand it to a container.
json_t* NDKHelper::getJsonFromValue(const engine::Value& value) {
    using T = engine::Value::Type;
    switch (value.getType()) {
    case T::INTEGER: return json_integer(json_int_t(value.asInt()));
    case T::DOUBLE: return json_real(value.asDouble()); // nullptr for NaN and infinities: left out
    case T::BOOLEAN: return json_boolean(value.asBool());
    case T::STRING: return makeString(value.asString());
    case T::VECTOR: {
        json_t* array = json_array();
        if (!array) return nullptr;
        for (const auto& element : value.asValueVector()) {
            // A skipped element closes the gap: if the middle one of three cannot be converted,
            // the third arrives at index 1.
            if (json_t* j = getJsonFromValue(element)) json_array_append_new(array, j);
        }
        return array;
    }
    case T::MAP: {
        json_t* object = json_object();
        if (!object) return nullptr;
        for (const auto& [key, member] : value.asValueMap()) {
            json_t* j = getJsonFromValue(member);
            if (!j) continue;
            std::string validKey = engine::Jni::sanitizeUtf8(key);
            // Two keys that become equal once sanitised share one member, and the one visited
            // later wins.
            json_object_setn_new(object, validKey.data(), validKey.size(), j);
        }
        return object;
    }
    case T::NONE:
    case T::BYTE:
    case T::UNSIGNED:
    case T::FLOAT:
    case T::INT_KEY_MAP: break;
    }
    return nullptr;
}

// Copies everything, so the result outlives the JSON tree. Null members and elements are kept as
// null values here, unlike in getJsonFromValue. An integer of 3000000000 wraps to -1294967296.
engine::Value NDKHelper::getValueFromJson(const json_t* json) {
    if (!json) return engine::Value();
    switch (json_typeof(json)) {
    case JSON_OBJECT: {
        engine::ValueMap map;
        const char* key;
        const json_t* member;
        // The cast is there because Jansson's iteration functions take a non-const object; the
        // loop changes nothing.
        json_object_foreach(const_cast<json_t*>(json), key, member) { map[key] = getValueFromJson(member); }
        return engine::Value(std::move(map));
    }
    case JSON_ARRAY: {
        engine::ValueVector vec;
        vec.reserve(json_array_size(json));
        size_t index;
        const json_t* element;
        json_array_foreach(json, index, element) { vec.push_back(getValueFromJson(element)); }
        return engine::Value(std::move(vec));
    }
    case JSON_STRING: return engine::Value(std::string(json_string_value(json), json_string_length(json)));
    // The game's integers are 32 bits: larger values keep their low 32 bits.
    case JSON_INTEGER: return engine::Value(static_cast<int>(static_cast<uint32_t>(json_integer_value(json))));
    case JSON_REAL: return engine::Value(json_real_value(json));
    case JSON_TRUE: return engine::Value(true);
    case JSON_FALSE: return engine::Value(false);
    case JSON_NULL: break;
    }
    return engine::Value();
}

void NDKHelper::addSelector(const char* group, const char* name, NDKCallbackNode::Selector selector,
                            engine::Node* target) {
    removeSelectorInGroup(group, name); // a name is registered once per group: the new one replaces it
    // Null becomes "" here and in removeSelectorInGroup alike, so a record added with null can be
    // removed with null.
    selectorList.emplace_back(group ? group : "", name ? name : "", std::move(selector), target);
}

void NDKHelper::removeSelectorInGroup(const char* group, const char* name) {
    const std::string g = group ? group : "";
    const std::string n = name ? name : "";
    // Stopping at the first match is enough, because addSelector keeps each pair of group and name
    // unique.
    for (size_t i = 0; i < selectorList.size(); ++i) {
        if (selectorList[i].getName() == n && selectorList[i].getGroup() == g) {
            removeAt(selectorList, i);
            return;
        }
    }
}

void NDKHelper::handleMessage(json_t* methodName, json_t* methodParams) {
    if (!methodName || !json_is_string(methodName)) return;
    const std::string name(json_string_value(methodName), json_string_length(methodName));
    // Points into selectorList, so it must not be used once the handler has run: adding or
    // removing a record can move or overwrite what it points to.
    const NDKCallbackNode* record = nullptr;
    for (const auto& r : selectorList) {
        // The group is not compared. When two groups register the same name, only the record
        // nearer the front runs.
        if (r.getName() == name) {
            record = &r;
            break;
        }
    }
    if (!record) return;
    // Copies: the handler usually unregisters itself, which overwrites its record.
    NDKCallbackNode::Selector selector = record->getSelector();
    engine::Node* target = record->getTarget();
    engine::Value params = getValueFromJson(methodParams);
    engine::log("function name %s", name.c_str());
    // A record with an empty handler still counts as the match, and no later record is tried.
    if (selector) selector(target, params);
    engine::log("chua rash %s", name.c_str());
}

void NDKHelper::receiveMessage(const std::string& text) {
    json_error_t error;
    // With no flags set, Jansson accepts only an object or an array at the top level and rejects
    // text after it.
    JsonPtr root(json_loadb(text.data(), text.size(), 0, &error));
    if (!root) {
        char line[256 + JSON_ERROR_TEXT_LENGTH];
        std::snprintf(line, sizeof line, "error: on line %d: %s\n", error.line, error.text);
        if (parseErrorSink())
            parseErrorSink()(line);
        else
            std::fputs(line, stderr);
        return;
    }
    // Both lookups return borrowed references, valid while root lives. An array at the top level
    // gives nullptr for both, which handleMessage ignores.
    handleMessage(json_object_get(root.get(), "calling_method_name"),
                  json_object_get(root.get(), "calling_method_params"));
}

void NDKHelper::setParseErrorSink(std::function<void(const std::string& line)> sink) {
    parseErrorSink() = std::move(sink);
}
