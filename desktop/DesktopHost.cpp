/*
 * Plays the app's Java side on the desktop: requests arrive as JSON text through a registered JNI
 * backend, change the host's flags and files, and are answered from the engine's scheduler.
 * receiveCppMessage parses and records a request, handleRequest acts on its name, and replies
 * leave through answer(). Ad shows share one state, _adOnScreen, set by showAd and cleared by
 * finishAd, so one ad runs at a time. Timers and backend callbacks hold a plain pointer to the
 * host, which is why they are cancelled or detached before it is destroyed.
 */
#include "desktop/DesktopHost.h"

#include <jansson.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdlib>
#include <fstream>

#include "core/Files.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "desktop/DesktopAdPlaceholder.h"
#include "platform/Jni.h"
#include "platform/JniDesktopBackend.h"
#include "platform/UrlOpener.h"
#include "scene/Scene.h"
#include "services/NDKHelper.h"
#include "stage/Stage.h"

namespace desktop {

namespace {
std::unique_ptr<DesktopHost> g_host;
// Kept here so that uninstallDesktopHost can tell whether this backend is still the active one.
std::shared_ptr<engine::JniDesktopBackend> g_backend;

// The settings and leaderboards files are left out because their contents must outlive a run.
const char* const kTruncatedAtStart[] = {DesktopHost::BRIDGE_LOG, DesktopHost::GAME_LOG, DesktopHost::ANALYTICS_LOG,
                                         DesktopHost::NOTIFICATIONS_LOG, DesktopHost::URLS_LOG};

// Gives one line of text per value, which keeps the analytics log at one event a line.
// JSON_ENCODE_ANY lets a bare string or number through, which json_dumps otherwise refuses.
std::string compactJson(const engine::Value& value) {
    json_t* j = NDKHelper::getJsonFromValue(value);
    if (!j) return "null";
    char* dumped = json_dumps(j, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY);
    json_decref(j);
    if (!dumped) return "null";
    std::string text(dumped);
    std::free(dumped);
    return text;
}

// A missing key and parameters that are not a map both give the shared Null value, so
// handleRequest needs no checks of its own. The reference points into `params` and must not
// outlive it.
const engine::Value& member(const engine::Value& params, const char* key) {
    if (params.getType() != engine::Value::Type::MAP) return engine::Value::Null;
    const auto& map = params.asValueMap();
    auto it = map.find(key);
    return it == map.end() ? engine::Value::Null : it->second;
}
} // namespace

DesktopHost::DesktopHost(DesktopHostSettings settings) : _settings(std::move(settings)) {
    for (const char* file : kTruncatedAtStart) std::ofstream(pathOf(file), std::ios::trunc);
    loadLeaderboards();
}

DesktopHost::~DesktopHost() {
    // Pending timers capture this host, so they are cancelled before its members go.
    if (auto* scheduler = engine::Scheduler::findInstance()) scheduler->unscheduleAllForTarget(this);
    if (_placeholder) _placeholder->removeFromParent();
}

std::string DesktopHost::pathOf(const char* file) { return engine::Files::getInstance()->getWritablePath() + file; }

std::string DesktopHost::stamp() const {
    auto* stage = engine::Stage::findInstance();
    return "[frame " + std::to_string(stage ? stage->getFrameCount() : 0) + "] ";
}

// Opens and closes the file for each line, so the line is written out when the call returns. If
// the file cannot be opened, the line goes no further and the request being handled carries on.
void DesktopHost::appendLog(const char* file, const std::string& line) const {
    std::ofstream out(pathOf(file), std::ios::app);
    if (!out) {
        engine::log("desktop host: cannot write %s; check that the writable path exists", pathOf(file).c_str());
        return;
    }
    out << stamp() << line << '\n';
}

// Each lambda captures a plain `this`, so the backend must not call them once the host is
// destroyed. The types given to std::get follow the signature: (Ljava/lang/String;II)V means a
// string and two ints, in that order.
void DesktopHost::registerWith(engine::JniDesktopBackend& backend) {
    using engine::JniValue;
    backend.registerMethod(NDKHelper::JAVA_CLASS, NDKHelper::JAVA_RECEIVE_METHOD, NDKHelper::JAVA_RECEIVE_SIGNATURE,
                           [this](const std::vector<JniValue>& a) {
                               receiveCppMessage(std::get<std::string>(a[0]));
                               return JniValue{};
                           });
    backend.registerMethod("com/orvik/lib/OrvUtils", "isRewardAdReady", "()Z",
                           [this](const std::vector<JniValue>&) { return JniValue(isRewardAdReady()); });
    backend.registerMethod("com/orvik/lib/OrvNotification", "showNotification", "(Ljava/lang/String;II)V",
                           [this](const std::vector<JniValue>& a) {
                               showNotification(std::get<std::string>(a[0]), std::get<int>(a[1]), std::get<int>(a[2]));
                               return JniValue{};
                           });
    backend.registerMethod("com/orvik/lib/OrvFireBase", "fetchAndActivate", "()V",
                           [this](const std::vector<JniValue>&) {
                               fetchAndActivate();
                               return JniValue{};
                           });
    backend.registerMethod("com/orvik/lib/OrvFireBase", "isLoadedSuccess", "()Z",
                           [this](const std::vector<JniValue>&) { return JniValue(isLoadedSuccess()); });
    backend.registerMethod(
        "com/orvik/lib/OrvFireBase", "getDouble", "(Ljava/lang/String;)D",
        [this](const std::vector<JniValue>& a) { return JniValue(getDouble(std::get<std::string>(a[0]))); });
}

// Every timer has this host as its target, which lets the destructor cancel them all in one call.
// The counter gives each its own key, desktop_host_0 and then desktop_host_1, so finishAd can
// cancel the ad's timer without touching pending loads or answers.
std::string DesktopHost::after(double seconds, std::function<void()> fn) {
    std::string key = "desktop_host_" + std::to_string(_nextTimer++);
    engine::Scheduler::getInstance()->schedule([fn = std::move(fn)](float) { fn(); }, this, 0, 0, float(seconds), false,
                                               key);
    return key;
}

// The timer keeps its own copy of the name and parameters, since the caller's may be gone when it
// fires. The reply is logged just before the game receives it, so requests made in response come
// after it in the bridge log.
void DesktopHost::answer(const std::string& name, engine::Value params, double seconds) {
    after(seconds, [this, name, params = std::move(params)] {
        std::string text = NDKHelper::buildMessageText(name, params);
        appendLog(BRIDGE_LOG, "<- " + text);
        NDKHelper::receiveMessage(text);
    });
}

// The raw text is stored before parsing, so a malformed message shows up in getReceivedMessages
// but not in getReceivedNames or countReceived.
void DesktopHost::receiveCppMessage(const std::string& text) {
    _received.push_back(text);
    appendLog(BRIDGE_LOG, "-> " + text);
    json_error_t error;
    json_t* root = json_loadb(text.data(), text.size(), 0, &error);
    if (!root) {
        engine::log("desktop host: a request that is not JSON (line %d: %s); ignored", error.line, error.text);
        return;
    }
    json_t* name = json_object_get(root, "calling_method_name");
    if (!name || !json_is_string(name)) {
        engine::log("desktop host: a request without \"calling_method_name\"; ignored");
        json_decref(root);
        return;
    }
    // The name is copied and the parameters converted before json_decref, because the jansson
    // values belong to root.
    std::string method(json_string_value(name), json_string_length(name));
    engine::Value params = NDKHelper::getValueFromJson(json_object_get(root, "calling_method_params"));
    json_decref(root);
    _requests.emplace_back(method, params);
    handleRequest(method, params);
}

// A request that cannot start a load is dropped without a reply. With a delay of 0.5, `loading` is
// true at once and blocks repeats, and half a second later it gives way to `loaded`. The timer
// writes through references to the host's members, which works because the destructor cancels it.
void DesktopHost::loadAd(bool available, double delay, bool& loading, bool& loaded) {
    if (!available || loaded || loading) return;
    loading = true;
    after(delay, [&loading, &loaded] {
        loading = false;
        loaded = true;
    });
}

void DesktopHost::handleRequest(const std::string& name, const engine::Value& params) {
    if (name == "setUpAdsNetworkId") {
        _networkIds = params.asValueMap();
    } else if (name == "showAdmobBanner" || name == "showMopubBanner") {
        _bannerVisible = true;
    } else if (name == "hideAdmobBanner" || name == "hideMopubBanner") {
        _bannerVisible = false;
    } else if (name == "loadAdmobInters" || name == "loadMopubInters") {
        loadAd(_settings.interstitial.available, _settings.interstitial.loadDelay, _interstitialLoading,
               _interstitialLoaded);
    } else if (name == "showAdmobInters" || name == "showMopubInters") {
        if (_adOnScreen != AdOnScreen::NONE) {
            appendLog(BRIDGE_LOG, "   an ad is already on screen; " + name + " ignored");
        } else if (!_interstitialLoaded) {
            // No callback follows here, whereas a rewarded video that is not loaded is answered
            // with isComplete false.
            appendLog(BRIDGE_LOG, "   no interstitial loaded; nothing shown");
        } else {
            // Showing uses up the loaded ad, so the game must request another load before the next
            // show.
            _interstitialLoaded = false;
            showAd(AdOnScreen::INTERSTITIAL, _settings.interstitial.duration);
        }
    } else if (name == "loadAdmobReward" || name == "loadMopubReward") {
        loadAd(_settings.rewardedVideo.available, _settings.rewardedVideo.loadDelay, _videoLoading, _videoLoaded);
    } else if (name == "showAdmobReward" || name == "showMopubReward") {
        if (_adOnScreen != AdOnScreen::NONE) {
            appendLog(BRIDGE_LOG, "   an ad is already on screen; " + name + " ignored");
        } else if (!_videoLoaded) {
            // As an ad network reports a failed show: closed, nothing earned.
            engine::ValueMap result{{"isComplete", engine::Value(false)}, {"rewardValue", engine::Value(0)}};
            answer("showRewardAdComplete", engine::Value(std::move(result)), 0);
        } else {
            _videoLoaded = false;
            showAd(AdOnScreen::REWARDED_VIDEO, _settings.rewardedVideo.duration);
        }
    } else if (name == "myLog") {
        appendLog(GAME_LOG, member(params, "logType").asString() + ": " + member(params, "logMessage").asString());
    } else if (name == "logEvent") {
        appendLog(ANALYTICS_LOG, compactJson(params));
    } else if (name == "submitScore") {
        const std::string board = member(params, "leaderBoardName").asString();
        const int score = member(params, "score").asInt();
        auto it = _leaderboards.find(board);
        // A board's first score is stored whatever its value; later ones must beat the best. With
        // 120 stored, 90 or 120 changes nothing and 150 rewrites the file.
        if (it == _leaderboards.end() || score > it->second) {
            _leaderboards[board] = score;
            saveLeaderboards();
        }
    } else if (name == "showLeaderBoard") {
        std::string line = "desktop host: leaderboards:";
        for (const auto& [board, best] : _leaderboards) line += " " + board + " " + std::to_string(best) + ";";
        if (_leaderboards.empty()) line += " none yet";
        engine::logLine(line);
    } else if (name == "facebookSendRequest") {
        if (!_settings.facebook.answer) {
            appendLog(BRIDGE_LOG, "   facebook request left unanswered (settings)");
            return;
        }
        engine::ValueVector list;
        for (const auto& f : _settings.facebook.friends) list.emplace_back(f);
        // The friends are taken from the settings now, so changing them during the delay does not
        // affect this answer.
        engine::ValueMap result{{"data", engine::Value(member(params, "data").asString())},
                                {"to", engine::Value(member(params, "to").asString())},
                                {"listRequest", engine::Value(std::move(list))}};
        answer("facebookSendRequestSuccess", engine::Value(std::move(result)), _settings.facebook.delay);
    } else {
        appendLog(BRIDGE_LOG, "   unknown request " + name + "; ignored");
    }
}

// The state is set first, so further show requests are refused from here on. Either the timer or a
// tap ends the ad, and both go through finishAd.
void DesktopHost::showAd(AdOnScreen kind, double seconds) {
    _adOnScreen = kind;
    auto placeholderKind = kind == AdOnScreen::REWARDED_VIDEO ? DesktopAdPlaceholder::Kind::REWARDED_VIDEO
                                                              : DesktopAdPlaceholder::Kind::INTERSTITIAL;
    // A tap is handled on the next frame, outside the touch dispatch that removes the placeholder.
    _placeholder = DesktopAdPlaceholder::create(placeholderKind, [this] { after(0, [this] { closeAdEarly(); }); });
    auto* scene = engine::Stage::getInstance()->getRunningScene();
    // Without a running scene nothing is drawn, but the ad still counts as on screen and its timer
    // still ends it.
    if (_placeholder && scene) scene->addChild(_placeholder.get(), DesktopAdPlaceholder::Z_ORDER);
    _adTimerKey = after(seconds, [this] { finishAd(false); });
}

void DesktopHost::closeAdEarly() { finishAd(true); }

void DesktopHost::finishAd(bool closedEarly) {
    if (_adOnScreen == AdOnScreen::NONE) return;
    const AdOnScreen kind = _adOnScreen;
    _adOnScreen = AdOnScreen::NONE;
    // After a tap the ad's timer is still pending and could otherwise cut a later ad short.
    if (auto* scheduler = engine::Scheduler::findInstance()) scheduler->unschedule(_adTimerKey, this);
    if (_placeholder) {
        _placeholder->removeFromParent();
        _placeholder.reset();
    }
    if (kind == AdOnScreen::REWARDED_VIDEO) {
        // The reward is earned only when the timer ended the video and watchToEnd is on.
        // rewardValue is sent either way, so isComplete decides: with the defaults, a tap after
        // one second answers false and 1.
        const bool complete = !closedEarly && _settings.rewardedVideo.watchToEnd;
        engine::ValueMap result{{"isComplete", engine::Value(complete)},
                                {"rewardValue", engine::Value(_settings.rewardedVideo.rewardValue)}};
        answer("showRewardAdComplete", engine::Value(std::move(result)), 0);
    } else {
        answer("interstitialDidDismissScreenComplete", engine::Value(), 0);
    }
}

// Nothing is displayed or timed here. Two calls with id 7 leave one map entry, the later one, but
// two log lines.
void DesktopHost::showNotification(const std::string& message, int delay, int id) {
    _notifications[id] = Notification{message, delay, id};
    appendLog(NOTIFICATIONS_LOG,
              "id=" + std::to_string(id) + " delay=" + std::to_string(delay) + "s text=\"" + message + "\"");
}

// Loads once per host: while a fetch runs or after the values are active, further calls do
// nothing.
void DesktopHost::fetchAndActivate() {
    if (!_settings.remoteConfig.available || _remoteLoaded || _remoteFetching) return;
    _remoteFetching = true;
    after(_settings.remoteConfig.fetchDelay, [this] {
        _remoteFetching = false;
        _remoteLoaded = true;
    });
}

// Gives 0 both before the values are active and for an unknown key; isLoadedSuccess tells the two
// apart. Values come from the live settings, so edits made through settings() show at once after
// loading.
double DesktopHost::getDouble(const std::string& key) const {
    if (!_remoteLoaded) return 0;
    auto it = _settings.remoteConfig.values.find(key);
    return it == _settings.remoteConfig.values.end() ? 0 : it->second;
}

bool DesktopHost::open(const std::string& url) {
    _openedUrls.push_back(url);
    appendLog(URLS_LOG, url);
    engine::log("desktop host: would open %s", url.c_str());
    return true;
}

std::vector<std::string> DesktopHost::getReceivedNames() const {
    std::vector<std::string> names;
    for (const auto& [name, params] : _requests) names.push_back(name);
    return names;
}

engine::Value DesktopHost::getLastParams(const std::string& name) const {
    for (auto it = _requests.rbegin(); it != _requests.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return engine::Value();
}

int DesktopHost::countReceived(const std::string& name) const {
    int n = 0;
    for (const auto& r : _requests) n += r.first == name;
    return n;
}

// Forgets only the recorded requests; ad state, pending timers, notifications and scores stay.
void DesktopHost::clearReceived() {
    _received.clear();
    _requests.clear();
}

void DesktopHost::loadLeaderboards() {
    const std::string path = pathOf(LEADERBOARDS_FILE);
    auto* files = engine::Files::getInstance();
    if (!files->exists(path)) return;
    rapidjson::Document doc;
    std::string text = files->readText(path);
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("desktop host: %s: not a JSON object of scores; starting with empty leaderboards", path.c_str());
        return;
    }
    const rapidjson::Document& scores = doc;
    for (const auto& m : scores.GetObject()) {
        // Only integers that fit an int are taken, so a board with 12.5 or a string is skipped.
        if (m.value.IsInt()) _leaderboards[m.name.GetString()] = m.value.GetInt();
    }
}

void DesktopHost::saveLeaderboards() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    for (const auto& [board, best] : _leaderboards) {
        w.Key(board.c_str(), rapidjson::SizeType(board.size()));
        w.Int(best);
    }
    w.EndObject();
    engine::Files::getInstance()->writeText(std::string(buffer.GetString()) + "\n", pathOf(LEADERBOARDS_FILE));
}

DesktopHost* installDesktopHost(const std::string& settingsPath) {
    uninstallDesktopHost();
    std::string path = settingsPath.empty() ? DesktopHost::pathOf(DesktopHost::SETTINGS_FILE) : settingsPath;
    auto* files = engine::Files::getInstance();
    // Only the default path is ever written. An explicit settingsPath that does not exist stays
    // missing, and load() falls back to the defaults.
    if (settingsPath.empty() && !files->exists(path)) {
        // A first run leaves a settings file to edit, with every member at its default.
        files->writeText(DesktopHostSettings::defaults().toJson(), path);
    }
    g_host = std::make_unique<DesktopHost>(DesktopHostSettings::load(path));
    g_backend = std::make_shared<engine::JniDesktopBackend>();
    g_host->registerWith(*g_backend);
    engine::Jni::setBackend(g_backend);
    engine::UrlOpener::setHandler([](const std::string& url) { return g_host && g_host->open(url); });
    return g_host.get();
}

// The backend's lambdas and the URL handler reach into the host, so both are detached before it is
// destroyed. Does nothing when no host is installed.
void uninstallDesktopHost() {
    if (!g_host) return;
    // Leaves alone a backend installed after the host's (a JVM, say).
    if (engine::Jni::getBackend() == g_backend) engine::Jni::setBackend(nullptr);
    g_backend.reset();
    engine::UrlOpener::setHandler(nullptr);
    g_host.reset();
}

DesktopHost* getDesktopHost() { return g_host.get(); }

} // namespace desktop
