#pragma once
// Direct, synchronous calls into the app's Java side, and the store page. Every call looks its
// Java method up anew and falls back to its default when the method is missing.

#include <string>

class OrvPlatform {
public:
    static constexpr const char* UTILS_CLASS = "com/orvik/lib/OrvUtils";
    static constexpr const char* NOTIFICATION_CLASS = "com/orvik/lib/OrvNotification";
    static constexpr const char* FIREBASE_CLASS = "com/orvik/lib/OrvFireBase";

    /// The singleton, made on first use (which seeds the C random generator with the time).
    static OrvPlatform* getInstance();

    /// Whether a rewarded video is loaded and can be shown now; false without the Java side.
    bool isRewardAdReady();
    /// Schedules a local notification: its text, the delay in seconds from now, its id.
    void showNotification(const std::string& message, int delay, int id);
    /// Asks the remote configuration to fetch and activate its values.
    void fbremote_fetchAndActive();
    /// Whether the remote values have been fetched and activated; false without the Java side.
    bool fbremote_isLoadedSuccess();
    /// The remote value of `key` as a double; 0 without the Java side.
    double fbremote_getDouble(const std::string& key);
    /// Opens the app's page in the store ("market://details?id=" + the package id).
    void rate();
    /// The URL rate() opens.
    static std::string storeUrl();

private:
    OrvPlatform();
};
