/*
 * Runs engine calls on a real JVM, in builds with JNI enabled. Each call fetches the current
 * thread's environment, attaching the thread if needed, opens a local reference frame, finds the
 * class and method, converts the arguments, calls, and turns a Java exception into nullopt.
 * Classes are sought through FindClass first and then through a class loader captured earlier,
 * since threads attached from native code usually see only system classes. Strings cross as
 * UTF-16, and pending exceptions are cleared before further JNI work.
 */
#include "platform/JniJvmBackend.h"

#if TARBO_HAVE_JNI

#include <algorithm>

#include "core/Log.h"
#include "platform/Jni.h"

namespace engine {

namespace {
// Detaches a thread that this backend attached, when the thread ends.
struct AttachedThread {
    // Stays null on threads the JVM had already attached, so those are not detached here.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread, because attachment belongs to a thread; its destructor runs as that thread ends.
thread_local AttachedThread t_attached;
} // namespace

JniJvmBackend::JniJvmBackend(JavaVM* vm) : _vm(vm) {}

JniJvmBackend::~JniJvmBackend() {
    if (_classLoader) {
        // A global reference is not freed with any frame or thread, so it is deleted by hand,
        // which may attach the current thread.
        if (JNIEnv* env = getEnv()) env->DeleteGlobalRef(_classLoader);
    }
}

std::shared_ptr<JniJvmBackend> JniJvmBackend::install(JavaVM* vm) {
    auto backend = std::make_shared<JniJvmBackend>(vm);
    Jni::setBackend(backend);
    return backend;
}

// A JNIEnv is valid only on its own thread, so it is asked for each time and must not be cached in
// the backend.
JNIEnv* JniJvmBackend::getEnv() {
    if (!_vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; other errors, such as an unsupported
    // version, give nullptr.
    if (rc != JNI_EDETACHED) return nullptr;
    if (_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    t_attached.vm = _vm;
    return env;
}

std::string JniJvmBackend::toStdString(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    jsize len = env->GetStringLength(text);
    std::u16string units(size_t(std::max<jsize>(len, 0)), u'\0');
    // The region call copies the units into our buffer, so there is no pinned string to release
    // afterwards.
    if (len > 0) env->GetStringRegion(text, 0, len, reinterpret_cast<jchar*>(units.data()));
    return Jni::utf16ToUtf8(units);
}

jstring JniJvmBackend::newJavaString(JNIEnv* env, const std::string& text) {
    // NewStringUTF expects modified UTF-8, which encodes characters above U+FFFF differently, so
    // the text goes through UTF-16 instead. The result is a local reference, or null with an
    // exception pending.
    std::u16string units = Jni::utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
}

// Returns an empty string when nothing was thrown, which call reads as success.
std::string JniJvmBackend::takeException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return "";
    jthrowable error = env->ExceptionOccurred();
    // The throwable is fetched before clearing, and cleared before toString is called, since most
    // JNI functions must not run with an exception pending.
    env->ExceptionClear();
    std::string text = "a Java exception";
    if (error) {
        jclass cls = env->GetObjectClass(error);
        jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto s = static_cast<jstring>(env->CallObjectMethod(error, toString));
            if (!env->ExceptionCheck() && s) text = toStdString(env, s);
            // toString may itself throw; that second exception is dropped and the general text
            // stays.
            env->ExceptionClear();
            if (s) env->DeleteLocalRef(s);
        }
        env->ExceptionClear();
        if (cls) env->DeleteLocalRef(cls);
        env->DeleteLocalRef(error);
    }
    return text;
}

jclass JniJvmBackend::findClass(JNIEnv* env, const std::string& classPath) {
    jclass cls = env->FindClass(classPath.c_str());
    if (cls) return cls;
    // A failed FindClass leaves an exception pending, which must go before the loader is tried.
    env->ExceptionClear();
    if (!_classLoader || !_loadClass) return nullptr;
    std::string dotted = classPath;
    // loadClass takes dotted names where FindClass takes slashes: "java/lang/String" becomes
    // "java.lang.String".
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    jstring name = newJavaString(env, dotted);
    if (!name) {
        env->ExceptionClear();
        return nullptr;
    }
    cls = static_cast<jclass>(env->CallObjectMethod(_classLoader, _loadClass, name));
    env->DeleteLocalRef(name);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return cls;
}

// Call this on a thread whose FindClass already sees the app's classes; the loader it stores then
// serves threads that do not.
bool JniJvmBackend::captureClassLoader(const std::string& anchorClassPath) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass anchor = env->FindClass(anchorClassPath.c_str());
    if (!anchor) {
        env->ExceptionClear();
        return false;
    }
    // The anchor is itself a Class object, so its class is java.lang.Class, where getClassLoader
    // is declared.
    jclass classClass = env->GetObjectClass(anchor);
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader ? env->CallObjectMethod(anchor, getLoader) : nullptr;
    env->ExceptionClear();
    if (loader) {
        jclass loaderClass = env->GetObjectClass(loader);
        _loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        env->ExceptionClear();
        // A repeated capture releases the earlier loader before storing the new one.
        if (_classLoader) env->DeleteGlobalRef(_classLoader);
        // The local reference would die when the native call returns, so a global one is kept. It
        // is stored only when loadClass was found, so the two fields are usable together.
        _classLoader = _loadClass ? env->NewGlobalRef(loader) : nullptr;
        env->DeleteLocalRef(loaderClass);
        env->DeleteLocalRef(loader);
    }
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(anchor);
    return true;
}

bool JniJvmBackend::hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) {
    JNIEnv* env = getEnv();
    if (!env || env->PushLocalFrame(8) != JNI_OK) return false;
    bool found = false;
    if (jclass cls = findClass(env, classPath)) {
        found = env->GetStaticMethodID(cls, name.c_str(), signature.c_str()) != nullptr;
        // A missing method raises NoSuchMethodError; here that is just a "no", so it is cleared.
        env->ExceptionClear();
    }
    env->PopLocalFrame(nullptr);
    return found;
}

std::optional<JniValue> JniJvmBackend::call(const std::string& classPath, const std::string& name,
                                            const std::string& signature, const JniSignature& parsed,
                                            const std::vector<JniValue>& args) {
    JNIEnv* env = getEnv();
    if (!env) return std::nullopt;
    // Every local reference made below (class, argument and result strings) goes with the frame.
    if (env->PushLocalFrame(jint(args.size() + 8)) != JNI_OK) {
        env->ExceptionClear();
        return std::nullopt;
    }
    std::optional<JniValue> result;
    jclass cls = findClass(env, classPath);
    jmethodID method = cls ? env->GetStaticMethodID(cls, name.c_str(), signature.c_str()) : nullptr;
    if (!method) env->ExceptionClear();
    std::vector<jvalue> jargs(args.size());
    bool argsReady = method != nullptr;
    for (size_t i = 0; argsReady && i < args.size(); ++i) {
        // The union member must match the declared parameter, since Java reads the value by the
        // signature. std::get would throw on a mismatch, so the kinds have to be checked
        // beforehand, as Jni::call does.
        switch (parsed.params[i]) {
        case JniSignature::Kind::BOOLEAN: jargs[i].z = std::get<bool>(args[i]) ? JNI_TRUE : JNI_FALSE; break;
        case JniSignature::Kind::INT: jargs[i].i = std::get<int>(args[i]); break;
        case JniSignature::Kind::DOUBLE: jargs[i].d = std::get<double>(args[i]); break;
        case JniSignature::Kind::STRING:
            jargs[i].l = newJavaString(env, std::get<std::string>(args[i]));
            // A string that could not be created stops the conversion, and the Java method is not
            // called with a null in its place.
            if (!jargs[i].l) argsReady = false;
            break;
        case JniSignature::Kind::VOID: argsReady = false; break;
        }
    }
    if (argsReady) {
        const jvalue* a = jargs.empty() ? nullptr : jargs.data();
        switch (parsed.result) {
        case JniSignature::Kind::VOID:
            env->CallStaticVoidMethodA(cls, method, a);
            // An empty value inside the optional means the void call ran; nullopt would mean
            // failure.
            result = JniValue{};
            break;
        case JniSignature::Kind::BOOLEAN:
            result = JniValue(env->CallStaticBooleanMethodA(cls, method, a) != JNI_FALSE);
            break;
        case JniSignature::Kind::INT: result = JniValue(int(env->CallStaticIntMethodA(cls, method, a))); break;
        case JniSignature::Kind::DOUBLE: result = JniValue(double(env->CallStaticDoubleMethodA(cls, method, a))); break;
        case JniSignature::Kind::STRING: {
            auto s = static_cast<jstring>(env->CallStaticObjectMethodA(cls, method, a));
            // A null Java string becomes an empty one; the text is copied out before the frame
            // frees the reference.
            result = JniValue(toStdString(env, s));
            break;
        }
        }
        // After a throw the returned value means nothing, so the exception is checked before the
        // result is trusted and the result is then dropped.
        std::string thrown = takeException(env);
        if (!thrown.empty()) {
            log("jni: %s.%s%s threw %s", classPath.c_str(), name.c_str(), signature.c_str(), thrown.c_str());
            result.reset();
        }
    } else {
        env->ExceptionClear();
    }
    // Runs on the failed paths as well, so each successful push has its pop.
    env->PopLocalFrame(nullptr);
    return result;
}

} // namespace engine

// On a device the app's library is loaded by System.loadLibrary: take the VM and install the
// backend before the first call, on the Java thread that sees the app's classes.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    auto backend = engine::JniJvmBackend::install(vm);
    // If the anchor class is not found, loading still goes on and lookups rely on FindClass alone.
    backend->captureClassLoader("com/orvik/ndkwrapper/AndroidNDKHelper");
    // The returned number tells the JVM which JNI version the library needs; getEnv asks for the
    // same one.
    return JNI_VERSION_1_6;
}

#endif // TARBO_HAVE_JNI
