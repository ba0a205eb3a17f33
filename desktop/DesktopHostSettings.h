#pragma once
// How the desktop host behaves in place of the app's Java side: whether ads are available and
// how long they take, whether a video is watched to the end, the remote values, the Facebook
// answer. Read from a small JSON file so that every branch of the dialogs can be reached by hand.

#include <map>
#include <string>
#include <vector>

namespace desktop {

struct DesktopHostSettings {
    struct RewardedVideo {
        bool available = true;  ///< false: a load request never makes a video ready
        double loadDelay = 0.5; ///< seconds from a load request until a video is ready
        double duration = 3.0;  ///< seconds the placeholder is shown
        bool watchToEnd = true; ///< false: the video is closed early (no reward)
        int rewardValue = 1;    ///< the "rewardValue" answered
    } rewardedVideo;
    struct Interstitial {
        bool available = true;
        double loadDelay = 0.5;
        double duration = 2.0;
    } interstitial;
    struct RemoteConfig {
        bool available = true;   ///< false: the values never load
        double fetchDelay = 0.5; ///< seconds from the fetch until the values are active
        std::map<std::string, double> values;
    } remoteConfig;
    struct Facebook {
        bool answer = true; ///< false: the request is never answered
        double delay = 1.0;
        std::vector<std::string> friends{"desktop-friend-1"}; ///< the answer's "listRequest"
    } facebook;

    /// The defaults, with remote values that make the remote-driven features visible.
    static DesktopHostSettings defaults();
    /// Reads a settings file over the defaults: missing members keep their default; a file that
    /// cannot be parsed, or a member of the wrong type, is logged (naming the file) and ignored.
    static DesktopHostSettings load(const std::string& path);
    /// Reads settings from JSON text; `origin` names the text in log lines.
    static DesktopHostSettings parse(const std::string& text, const std::string& origin);
    /// The settings as an indented JSON document (what load() reads).
    std::string toJson() const;
};

} // namespace desktop
