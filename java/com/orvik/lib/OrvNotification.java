package com.orvik.lib;

/** Local notifications; a notification under an id replaces the earlier one. */
public final class OrvNotification {
    private OrvNotification() {}

    /** Schedules `message` to show `delay` seconds from now under `id`. */
    public static void showNotification(String message, int delay, int id) {
        OrvHost.showNotification(message, delay, id);
    }
}
