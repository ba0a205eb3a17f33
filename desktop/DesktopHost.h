#pragma once
// The desktop stand-in for the app's Java side. It answers every bridge request and direct call
// the game makes, as the Java side would: ads that show a placeholder and report back, remote
// configuration from its settings, analytics, log lines, notifications and leaderboard scores
// written to files in the writable path, and a Facebook request answered with success. Answers
// come later, through the engine's scheduler, so that headless runs stay deterministic.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/RefCounted.h"
#include "core/Value.h"
#include "desktop/DesktopHostSettings.h"

namespace engine {
class JniDesktopBackend;
}

namespace desktop {

class DesktopAdPlaceholder;

class DesktopHost {
public:
    /// Files in the writable path.
    static constexpr const char* SETTINGS_FILE = "desktop_host.json";
    static constexpr const char* BRIDGE_LOG = "desktop_host_bridge.log";       ///< every message, both ways
    static constexpr const char* GAME_LOG = "desktop_host_game.log";           ///< "myLog" lines
    static constexpr const char* ANALYTICS_LOG = "desktop_host_analytics.log"; ///< one JSON event a line
    static constexpr const char* NOTIFICATIONS_LOG = "desktop_host_notifications.log";
    static constexpr const char* URLS_LOG = "desktop_host_urls.log";
    static constexpr const char* LEADERBOARDS_FILE = "desktop_host_leaderboards.json"; ///< best score per board

    struct Notification {
        std::string message;
        int delay = 0; ///< seconds from when it was scheduled
        int id = 0;
    };
    enum class AdOnScreen { NONE, INTERSTITIAL, REWARDED_VIDEO };

    /// A host with `settings`; its log files are started afresh and the local leaderboards read.
    explicit DesktopHost(DesktopHostSettings settings);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Registers the Java side's methods (class paths, names, signatures) with `backend`.
    void registerWith(engine::JniDesktopBackend& backend);
    /// The behaviour; changes apply to the next request.
    DesktopHostSettings& settings() { return _settings; }

    // The Java side's methods.
    /// AndroidNDKHelper.ReceiveCppMessage: one request from the game.
    void receiveCppMessage(const std::string& text);
    /// OrvUtils.isRewardAdReady.
    bool isRewardAdReady() const { return _videoLoaded; }
    /// OrvNotification.showNotification: a notification under an id replaces the earlier one.
    void showNotification(const std::string& message, int delay, int id);
    /// OrvFireBase.fetchAndActivate / isLoadedSuccess / getDouble.
    void fetchAndActivate();
    bool isLoadedSuccess() const { return _remoteLoaded; }
    double getDouble(const std::string& key) const;
    /// Opening a URL: recorded, never handed to the system.
    bool open(const std::string& url);

    /// Closes the ad on screen now, as a tap on it does: a video closed early earns nothing.
    void closeAdEarly();

    // What the host has seen and holds.
    const std::vector<std::string>& getReceivedMessages() const { return _received; }
    /// The request names received, in order.
    std::vector<std::string> getReceivedNames() const;
    /// The parameters of the last request of that name (null when none came).
    engine::Value getLastParams(const std::string& name) const;
    int countReceived(const std::string& name) const;
    void clearReceived();
    bool isBannerVisible() const { return _bannerVisible; }
    bool isInterstitialLoaded() const { return _interstitialLoaded; }
    AdOnScreen getAdOnScreen() const { return _adOnScreen; }
    /// The ad unit ids and banner position of the last "setUpAdsNetworkId".
    const engine::ValueMap& getNetworkIds() const { return _networkIds; }
    /// Scheduled notifications by id.
    const std::map<int, Notification>& getNotifications() const { return _notifications; }
    void clearNotifications() { _notifications.clear(); }
    /// Best submitted score per leaderboard name.
    const std::map<std::string, int>& getLeaderboards() const { return _leaderboards; }
    const std::vector<std::string>& getOpenedUrls() const { return _openedUrls; }
    /// The full path of one of the host's files.
    static std::string pathOf(const char* file);

private:
    void handleRequest(const std::string& name, const engine::Value& params);
    /// Sends a callback to the game after `seconds` (0: the next frame).
    void answer(const std::string& name, engine::Value params, double seconds);
    /// Runs `fn` after `seconds` on the main thread; returns the timer key.
    std::string after(double seconds, std::function<void()> fn);
    void appendLog(const char* file, const std::string& line) const;
    /// Starts loading an ad unless it is unavailable, loaded or loading: `loaded` turns true after
    /// `delay` seconds. `loading` and `loaded` are this host's own flags.
    void loadAd(bool available, double delay, bool& loading, bool& loaded);
    void showAd(AdOnScreen kind, double seconds);
    void finishAd(bool closedEarly);
    void saveLeaderboards() const;
    void loadLeaderboards();
    std::string stamp() const;

    DesktopHostSettings _settings;
    std::vector<std::string> _received;
    std::vector<std::pair<std::string, engine::Value>> _requests;
    engine::ValueMap _networkIds;
    bool _bannerVisible = false;
    bool _videoLoaded = false;
    bool _videoLoading = false;
    bool _interstitialLoaded = false;
    bool _interstitialLoading = false;
    bool _remoteLoaded = false;
    bool _remoteFetching = false;
    AdOnScreen _adOnScreen = AdOnScreen::NONE;
    std::string _adTimerKey;
    engine::Retained<DesktopAdPlaceholder> _placeholder;
    std::map<int, Notification> _notifications;
    std::map<std::string, int> _leaderboards;
    std::vector<std::string> _openedUrls;
    unsigned _nextTimer = 0;
    // Log files that refused a line; they are left alone for the rest of the run.
    mutable std::set<std::string> _refusedLogs;
};

/// Makes the desktop host and installs it: its settings from `settingsPath` ("" = SETTINGS_FILE in
/// the writable path, written with the defaults when missing), its methods as the engine's JNI
/// backend and its URL handler. Replaces an earlier host. Returns the host (owned by the install).
DesktopHost* installDesktopHost(const std::string& settingsPath = "");
/// Removes the installed host, its backend and URL handler.
void uninstallDesktopHost();
/// The installed host, or nullptr.
DesktopHost* getDesktopHost();

} // namespace desktop
