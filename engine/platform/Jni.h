#pragma once
// The engine's JNI utilities: static Java methods looked up by class path, name and signature and
// called with booleans, ints, doubles and strings. The game calls this one API; the backend behind
// it is a real JVM on a device (and in the JVM tests) or the desktop host's C++ stand-ins.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/JniBackend.h"
#include "platform/JniSignature.h"

namespace engine {

class Jni {
public:
    /// Installs the backend that answers every later call (nullptr: none, every lookup fails).
    static void setBackend(std::shared_ptr<JniBackend> backend);
    /// The installed backend, or nullptr. Shared: a call in flight keeps it alive.
    static std::shared_ptr<JniBackend> getBackend();

    /// Whether the static method exists on the installed backend.
    static bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature);

    /// Looks the method up and calls it. nullopt when there is no backend, the signature cannot be
    /// passed, the arguments do not fit it, or the method is missing or fails. The first failure
    /// of each method is logged once.
    static std::optional<JniValue> call(const std::string& classPath, const std::string& name,
                                        const std::string& signature, const std::vector<JniValue>& args);

    /// Typed shorthands; the result is the empty value (false, 0, 0.0, "") when the call fails.
    /// callVoid returns whether the method was found and called.
    template <class... A>
    static bool callVoid(const std::string& cls, const std::string& name, const std::string& sig, const A&... args) {
        return call(cls, name, sig, {arg(args)...}).has_value();
    }
    template <class... A>
    static bool callBool(const std::string& cls, const std::string& name, const std::string& sig, const A&... args) {
        return get<bool>(call(cls, name, sig, {arg(args)...}), false);
    }
    template <class... A>
    static int callInt(const std::string& cls, const std::string& name, const std::string& sig, const A&... args) {
        return get<int>(call(cls, name, sig, {arg(args)...}), 0);
    }
    template <class... A>
    static double callDouble(const std::string& cls, const std::string& name, const std::string& sig,
                             const A&... args) {
        return get<double>(call(cls, name, sig, {arg(args)...}), 0.0);
    }
    template <class... A>
    static std::string callString(const std::string& cls, const std::string& name, const std::string& sig,
                                  const A&... args) {
        return get<std::string>(call(cls, name, sig, {arg(args)...}), std::string());
    }

    /// String conversion between the engine's UTF-8 and Java's UTF-16. Invalid UTF-8 bytes and
    /// unpaired surrogates become U+FFFD, so every text survives the trip as valid text.
    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const std::u16string& text);
    /// The text with every invalid UTF-8 sequence replaced by U+FFFD.
    static std::string sanitizeUtf8(const std::string& text);

    /// Forgets which failures were already logged, so each is logged once more.
    static void resetFailureLog();

private:
    static JniValue arg(bool v) { return v; }
    static JniValue arg(int v) { return v; }
    static JniValue arg(double v) { return v; }
    static JniValue arg(const char* v) { return std::string(v ? v : ""); }
    static JniValue arg(const std::string& v) { return v; }
    template <class T>
    static T get(const std::optional<JniValue>& v, T fallback) {
        if (v) {
            if (const T* p = std::get_if<T>(&*v)) return *p;
        }
        return fallback;
    }
};

} // namespace engine
