/*
 * Keeps a table of C++ functions keyed by class path, name and signature, and answers engine calls
 * from it. Registration, lookup and removal share one mutex, which is released before a registered
 * function runs. Argument checks and the check of a non-void result's kind are left to Jni::call.
 */
#include "platform/JniDesktopBackend.h"

#include "core/Log.h"

namespace engine {

std::string JniDesktopBackend::key(const std::string& classPath, const std::string& name,
                                   const std::string& signature) {
    return classPath + "." + name + signature;
}

bool JniDesktopBackend::registerMethod(const std::string& classPath, const std::string& name,
                                       const std::string& signature, Method method) {
    // Jni::call refuses such a signature too, so an entry under it could not be reached from
    // there.
    if (!JniSignature::parse(signature)) {
        log("jni desktop: %s.%s%s: signature not supported; not registered", classPath.c_str(), name.c_str(),
            signature.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _methods[key(classPath, name, signature)] = std::move(method);
    return true;
}

void JniDesktopBackend::unregisterMethod(const std::string& classPath, const std::string& name,
                                         const std::string& signature) {
    std::lock_guard<std::mutex> lock(_mutex);
    _methods.erase(key(classPath, name, signature));
}

bool JniDesktopBackend::hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _methods.find(key(classPath, name, signature));
    // An empty function counts as missing, matching the test in call.
    return it != _methods.end() && it->second;
}

std::optional<JniValue> JniDesktopBackend::call(const std::string& classPath, const std::string& name,
                                                const std::string& signature, const JniSignature& parsed,
                                                const std::vector<JniValue>& args) {
    Method method;
    {
        // The lock covers the lookup alone: the mutex is not recursive, so a function that
        // registers or calls another would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _methods.find(key(classPath, name, signature));
        if (it == _methods.end() || !it->second) return std::nullopt;
        method = it->second; // a copy: the method may re-register itself while it runs
    }
    JniValue result = method(args);
    // Whatever a void function returns is dropped, so the answer has the kind Jni::call expects.
    if (parsed.result == JniSignature::Kind::VOID) return JniValue{};
    return result;
}

} // namespace engine
