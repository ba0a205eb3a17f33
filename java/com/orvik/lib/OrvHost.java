package com.orvik.lib;

import com.orvik.ndkwrapper.AndroidNDKHelper;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * A minimal Java side: records what the game sends and answers as the desktop host does. The
 * answers come from a worker thread, as an ad or social SDK's callbacks do, after the delays of
 * the settings. Tests set the settings with configure() and wait for the answers with awaitIdle().
 */
public final class OrvHost {
    private OrvHost() {}

    // Settings (seconds for delays), as the desktop host's settings file has them.
    private static boolean videoAvailable;
    private static double videoLoadDelay;
    private static double videoDuration;
    private static boolean videoWatchToEnd;
    private static int videoRewardValue;
    private static boolean intersAvailable;
    private static double intersLoadDelay;
    private static double intersDuration;
    private static boolean remoteAvailable;
    private static double remoteFetchDelay;
    private static final Map<String, Double> remoteValues = new TreeMap<>();
    private static boolean facebookAnswer;
    private static double facebookDelay;
    private static List<String> facebookFriends = new ArrayList<>();

    // State.
    private static boolean videoLoaded, videoLoading, intersLoaded, intersLoading;
    private static boolean remoteLoaded, remoteFetching, bannerVisible, adOnScreen;
    private static final List<String> received = new ArrayList<>();
    private static final Map<Integer, String> notifications = new TreeMap<>();
    private static final Map<String, Integer> leaderboards = new TreeMap<>();
    private static Map<?, ?> networkIds = new LinkedHashMap<>();

    // Answers: one worker thread, and a count of the answers still to come.
    private static ScheduledExecutorService worker;
    private static int pending;
    private static int generation;

    static {
        reset();
    }

    /** Back to the default settings and an empty state; answers still pending are dropped. */
    public static synchronized void reset() {
        generation++;
        pending = 0;
        OrvHost.class.notifyAll();
        videoAvailable = true;
        videoLoadDelay = 0.5;
        videoDuration = 3;
        videoWatchToEnd = true;
        videoRewardValue = 1;
        intersAvailable = true;
        intersLoadDelay = 0.5;
        intersDuration = 2;
        remoteAvailable = true;
        remoteFetchDelay = 0.5;
        remoteValues.clear();
        remoteValues.put("min_level_to_show_inters", 3.0);
        remoteValues.put("time_show_no_thanks", 2.0);
        remoteValues.put("watch_ad_coin", 100.0);
        remoteValues.put("level_reward_skin", 5.0);
        remoteValues.put("skin_id_rewarded", 2.0);
        remoteValues.put("level_reward_skin2", 10.0);
        remoteValues.put("skin_id_rewarded2", 3.0);
        facebookAnswer = true;
        facebookDelay = 1;
        facebookFriends = new ArrayList<>(Arrays.asList("desktop-friend-1"));
        videoLoaded = videoLoading = intersLoaded = intersLoading = false;
        remoteLoaded = remoteFetching = bannerVisible = adOnScreen = false;
        received.clear();
        notifications.clear();
        leaderboards.clear();
        networkIds = new LinkedHashMap<>();
    }

    /**
     * Sets one setting: "rewardedVideo.available|loadDelay|duration|watchToEnd|rewardValue",
     * "interstitial.available|loadDelay|duration", "remoteConfig.available|fetchDelay",
     * "remoteConfig.value.KEY", "facebook.answer|delay|friends" (friends: comma-separated).
     * Returns false for an unknown key or a value that does not parse.
     */
    public static synchronized boolean configure(String key, String value) {
        try {
            switch (key) {
                case "rewardedVideo.available": videoAvailable = Boolean.parseBoolean(value); return true;
                case "rewardedVideo.loadDelay": videoLoadDelay = Double.parseDouble(value); return true;
                case "rewardedVideo.duration": videoDuration = Double.parseDouble(value); return true;
                case "rewardedVideo.watchToEnd": videoWatchToEnd = Boolean.parseBoolean(value); return true;
                case "rewardedVideo.rewardValue": videoRewardValue = Integer.parseInt(value); return true;
                case "interstitial.available": intersAvailable = Boolean.parseBoolean(value); return true;
                case "interstitial.loadDelay": intersLoadDelay = Double.parseDouble(value); return true;
                case "interstitial.duration": intersDuration = Double.parseDouble(value); return true;
                case "remoteConfig.available": remoteAvailable = Boolean.parseBoolean(value); return true;
                case "remoteConfig.fetchDelay": remoteFetchDelay = Double.parseDouble(value); return true;
                case "facebook.answer": facebookAnswer = Boolean.parseBoolean(value); return true;
                case "facebook.delay": facebookDelay = Double.parseDouble(value); return true;
                case "facebook.friends":
                    facebookFriends = value.isEmpty() ? new ArrayList<>() : new ArrayList<>(Arrays.asList(value.split(",")));
                    return true;
                default:
                    if (key.startsWith("remoteConfig.value.")) {
                        remoteValues.put(key.substring("remoteConfig.value.".length()), Double.parseDouble(value));
                        return true;
                    }
                    return false;
            }
        } catch (NumberFormatException e) {
            return false;
        }
    }

    /** Waits until every pending answer has been handed to the game; false on timeout. */
    public static synchronized boolean awaitIdle(int timeoutMs) {
        long end = System.currentTimeMillis() + timeoutMs;
        while (pending > 0) {
            long left = end - System.currentTimeMillis();
            if (left <= 0) return false;
            try {
                OrvHost.class.wait(left);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return false;
            }
        }
        return true;
    }

    /** Every request text received since the last reset, one a line. */
    public static synchronized String received() {
        return String.join("\n", received);
    }

    /** The notification scheduled under `id` as "text|delay", or "" when none. */
    public static synchronized String notification(int id) {
        String n = notifications.get(id);
        return n == null ? "" : n;
    }

    /** The best score submitted to a leaderboard, 0 when none. */
    public static synchronized int bestScore(String board) {
        Integer best = leaderboards.get(board);
        return best == null ? 0 : best;
    }

    public static synchronized boolean isBannerVisible() {
        return bannerVisible;
    }

    /** Keeps one request text, as received. */
    public static synchronized void record(String json) {
        received.add(json);
    }

    static synchronized boolean isRewardAdReady() {
        return videoLoaded;
    }

    static synchronized void showNotification(String message, int delay, int id) {
        notifications.put(id, message + "|" + delay);
    }

    static synchronized void fetchAndActivate() {
        if (!remoteAvailable || remoteLoaded || remoteFetching) return;
        remoteFetching = true;
        later(remoteFetchDelay, () -> {
            remoteFetching = false;
            remoteLoaded = true;
        });
    }

    static synchronized boolean isLoadedSuccess() {
        return remoteLoaded;
    }

    static synchronized double getDouble(String key) {
        if (!remoteLoaded) return 0;
        Double v = remoteValues.get(key);
        return v == null ? 0 : v;
    }

    private static String text(Object params, String key) {
        if (!(params instanceof Map)) return "";
        Object v = ((Map<?, ?>) params).get(key);
        return v == null ? "" : v.toString();
    }

    /** One request from the game. */
    public static synchronized void handleRequest(String name, Object params) {
        switch (name) {
            case "setUpAdsNetworkId":
                networkIds = params instanceof Map ? (Map<?, ?>) params : new LinkedHashMap<>();
                break;
            case "showAdmobBanner": case "showMopubBanner": bannerVisible = true; break;
            case "hideAdmobBanner": case "hideMopubBanner": bannerVisible = false; break;
            case "loadAdmobInters": case "loadMopubInters":
                if (intersAvailable && !intersLoaded && !intersLoading) {
                    intersLoading = true;
                    later(intersLoadDelay, () -> {
                        intersLoading = false;
                        intersLoaded = true;
                    });
                }
                break;
            case "showAdmobInters": case "showMopubInters":
                if (!adOnScreen && intersLoaded) {
                    intersLoaded = false;
                    adOnScreen = true;
                    later(intersDuration, () -> {
                        adOnScreen = false;
                        AndroidNDKHelper.sendMessageToNative("interstitialDidDismissScreenComplete", null);
                    });
                }
                break;
            case "loadAdmobReward": case "loadMopubReward":
                if (videoAvailable && !videoLoaded && !videoLoading) {
                    videoLoading = true;
                    later(videoLoadDelay, () -> {
                        videoLoading = false;
                        videoLoaded = true;
                    });
                }
                break;
            case "showAdmobReward": case "showMopubReward": {
                if (adOnScreen) break;
                boolean shown = videoLoaded;
                videoLoaded = false;
                adOnScreen = shown;
                final boolean complete = shown && videoWatchToEnd;
                final int value = shown ? videoRewardValue : 0;
                later(shown ? videoDuration : 0, () -> {
                    adOnScreen = false;
                    Map<String, Object> result = new LinkedHashMap<>();
                    result.put("isComplete", complete);
                    result.put("rewardValue", value);
                    AndroidNDKHelper.sendMessageToNative("showRewardAdComplete", result);
                });
                break;
            }
            case "submitScore": {
                String board = text(params, "leaderBoardName");
                Object score = params instanceof Map ? ((Map<?, ?>) params).get("score") : null;
                if (score instanceof Number) leaderboards.merge(board, ((Number) score).intValue(), Math::max);
                break;
            }
            case "facebookSendRequest":
                if (facebookAnswer) {
                    Map<String, Object> result = new LinkedHashMap<>();
                    result.put("data", text(params, "data"));
                    result.put("to", text(params, "to"));
                    result.put("listRequest", new ArrayList<>(facebookFriends));
                    later(facebookDelay, () -> AndroidNDKHelper.sendMessageToNative("facebookSendRequestSuccess", result));
                }
                break;
            default:
                // "myLog", "logEvent", "showLeaderBoard": recorded, nothing to answer.
                break;
        }
    }

    /**
     * Runs `task` on the worker thread after `seconds`, holding the class lock. A callback into the
     * game from this thread is only queued there (the game runs it on its main thread), so holding
     * the lock cannot deadlock with the game's calls into this class.
     */
    private static void later(double seconds, Runnable task) {
        if (worker == null) {
            worker = Executors.newSingleThreadScheduledExecutor(r -> {
                Thread t = new Thread(r, "orv-answers");
                t.setDaemon(true);
                return t;
            });
        }
        final int gen = generation;
        pending++;
        worker.schedule(() -> {
            synchronized (OrvHost.class) {
                if (gen != generation) return; // dropped by reset()
                try {
                    task.run();
                } finally {
                    pending--;
                    OrvHost.class.notifyAll();
                }
            }
        }, Math.max(0, (long) (seconds * 1000)), TimeUnit.MILLISECONDS);
    }
}
