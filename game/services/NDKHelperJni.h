#pragma once
// The bridge's native entry point, called by the Java side with each incoming message.

#if TARBO_HAVE_JNI
#include <jni.h>

/// AndroidNDKHelper.CPPNativeCallHandler(String): hands the message to the bridge on the engine's
/// main thread (at once when called there, otherwise at the start of the next frame).
extern "C" JNIEXPORT void JNICALL Java_com_orvik_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env,
                                                                                                  jclass cls,
                                                                                                  jstring json);
#endif
