#pragma once
// The desktop host's backend: C++ functions registered under the Java side's class paths, method
// names and signatures, answering the engine's static calls as the app's Java side would.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/JniBackend.h"

namespace engine {

class JniDesktopBackend : public JniBackend {
public:
    /// A stand-in method: gets arguments that match its signature, returns a value of its result
    /// kind (none for void).
    using Method = std::function<JniValue(const std::vector<JniValue>& args)>;

    /// Registers `method` under (classPath, name, signature); a second registration replaces the
    /// first. A signature the engine cannot pass is refused (logged, returns false).
    bool registerMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                        Method method);
    void unregisterMethod(const std::string& classPath, const std::string& name, const std::string& signature);

    bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) override;
    std::optional<JniValue> call(const std::string& classPath, const std::string& name, const std::string& signature,
                                 const JniSignature& parsed, const std::vector<JniValue>& args) override;

private:
    static std::string key(const std::string& classPath, const std::string& name, const std::string& signature);
    std::mutex _mutex;
    std::map<std::string, Method> _methods;
};

} // namespace engine
