package com.orvik.lib;

/** Remote configuration: fetched once, then read by key. */
public final class OrvFireBase {
    private OrvFireBase() {}

    /** Fetches the remote values and activates them (they become readable a little later). */
    public static void fetchAndActivate() {
        OrvHost.fetchAndActivate();
    }

    /** Whether the remote values have been fetched and activated. */
    public static boolean isLoadedSuccess() {
        return OrvHost.isLoadedSuccess();
    }

    /** The remote value of `key`; 0 when it is unknown or not loaded yet. */
    public static double getDouble(String key) {
        return OrvHost.getDouble(key);
    }
}
