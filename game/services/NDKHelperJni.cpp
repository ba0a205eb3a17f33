#include "services/NDKHelperJni.h"

#if TARBO_HAVE_JNI

#include "core/Log.h"
#include "core/Scheduler.h"
#include "platform/JniJvmBackend.h"
#include "services/NDKHelper.h"
#include "stage/Stage.h"

extern "C" JNIEXPORT void JNICALL Java_com_orvik_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jclass,
                                                                                                  jstring json) {
    if (!json) {
        engine::log("bridge: CPPNativeCallHandler called with a null message; ignored");
        return;
    }
    std::string text = engine::JniJvmBackend::toStdString(env, json);
    auto* stage = engine::Stage::findInstance();
    // Handlers change game state and scene nodes, so they run on the main thread only. A Java side
    // that answers from an SDK thread is queued onto the next frame instead of racing it.
    if (!stage || stage->isMainThread()) {
        NDKHelper::receiveMessage(text);
        return;
    }
    engine::Scheduler::getInstance()->runOnMainThread([text = std::move(text)] { NDKHelper::receiveMessage(text); });
}

#endif // TARBO_HAVE_JNI
