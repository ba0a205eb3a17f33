#pragma once
// Who answers the engine's static Java calls: a real JVM (JniJvmBackend) or C++ functions
// registered under the same class paths, names and signatures (JniDesktopBackend).

#include <optional>
#include <string>
#include <vector>

#include "platform/JniSignature.h"

namespace engine {

class JniBackend {
public:
    virtual ~JniBackend() = default;
    /// Whether `classPath` (slashes, "com/orvik/lib/OrvUtils") has a static method `name` with
    /// the signature text `signature`.
    virtual bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) = 0;
    /// Calls the static method. The arguments already match `parsed`; the result must be of its
    /// result kind. nullopt when the class or method cannot be found or the call failed.
    virtual std::optional<JniValue> call(const std::string& classPath, const std::string& name,
                                         const std::string& signature, const JniSignature& parsed,
                                         const std::vector<JniValue>& args) = 0;
};

} // namespace engine
