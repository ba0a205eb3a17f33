package com.orvik.ndkwrapper;

import com.orvik.lib.OrvHost;
import java.util.Map;

/** The Java end of the native bridge: requests from the game come in, callbacks go back. */
public final class AndroidNDKHelper {
    private AndroidNDKHelper() {}

    /** The game's incoming entry point (the message text). */
    private static native void CPPNativeCallHandler(String json);

    /** A request from the game: {"calling_method_name": ..., "calling_method_params": ...}. */
    public static void ReceiveCppMessage(String json) {
        OrvHost.record(json);
        Object message;
        try {
            message = Json.parse(json);
        } catch (IllegalArgumentException e) {
            System.err.println("AndroidNDKHelper: a request that is not JSON: " + e.getMessage());
            return;
        }
        if (!(message instanceof Map)) return;
        Map<?, ?> map = (Map<?, ?>) message;
        Object name = map.get("calling_method_name");
        if (!(name instanceof String)) return;
        OrvHost.handleRequest((String) name, map.get("calling_method_params"));
    }

    /** Sends a callback to the game, on the calling thread. `params` may be null (no parameters). */
    public static void sendMessageToNative(String name, Object params) {
        Map<String, Object> message = new java.util.LinkedHashMap<>();
        message.put("calling_method_name", name);
        if (params != null) message.put("calling_method_params", params);
        CPPNativeCallHandler(Json.write(message));
    }

    /** Hands raw text to the game on the calling thread (tests drive odd messages through it). */
    public static void sendRawToNative(String json) {
        CPPNativeCallHandler(json);
    }
}
