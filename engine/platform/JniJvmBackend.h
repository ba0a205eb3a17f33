#pragma once
// The real JVM backend: static calls through JNI into a running Java VM (the app's on a device,
// an embedded one in the JVM tests). Compiled only where the JDK's jni.h was found.

#if TARBO_HAVE_JNI

#include <jni.h>

#include <memory>
#include <string>

#include "platform/JniBackend.h"

namespace engine {

class JniJvmBackend : public JniBackend {
public:
    /// A backend over `vm` (not owned; the VM must outlive every call).
    explicit JniJvmBackend(JavaVM* vm);
    ~JniJvmBackend() override;
    /// Makes a backend over `vm` and installs it as Jni's backend.
    static std::shared_ptr<JniJvmBackend> install(JavaVM* vm);

    JavaVM* getJavaVM() const { return _vm; }
    /// The calling thread's JNIEnv; a native thread is attached on first use and detached when it
    /// ends. nullptr when the VM refuses.
    JNIEnv* getEnv();
    /// Remembers the class loader that loaded `anchorClassPath`, for lookups from native threads,
    /// whose FindClass only sees the system classes (call it where the app's classes are visible,
    /// as in JNI_OnLoad). Returns whether the class was found.
    bool captureClassLoader(const std::string& anchorClassPath);

    /// Java string → UTF-8 ("" for null).
    static std::string toStdString(JNIEnv* env, jstring text);
    /// UTF-8 → a new local Java string (nullptr when out of memory).
    static jstring newJavaString(JNIEnv* env, const std::string& text);
    /// Clears a pending Java exception; returns its text ("" when none was pending).
    static std::string takeException(JNIEnv* env);

    bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) override;
    std::optional<JniValue> call(const std::string& classPath, const std::string& name, const std::string& signature,
                                 const JniSignature& parsed, const std::vector<JniValue>& args) override;

private:
    /// A local reference to the class, or nullptr (no exception left pending).
    jclass findClass(JNIEnv* env, const std::string& classPath);
    JavaVM* _vm;
    jobject _classLoader = nullptr; // global reference, or none
    jmethodID _loadClass = nullptr;
};

} // namespace engine

#endif // TARBO_HAVE_JNI
