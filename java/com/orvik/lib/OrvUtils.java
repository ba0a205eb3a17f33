package com.orvik.lib;

/** Device queries the game makes directly. */
public final class OrvUtils {
    private OrvUtils() {}

    /** Whether a rewarded video is loaded and can be shown now. */
    public static boolean isRewardAdReady() {
        return OrvHost.isRewardAdReady();
    }
}
