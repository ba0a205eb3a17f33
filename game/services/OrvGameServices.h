#pragma once
// The platform's leaderboards, over the native bridge.

class OrvGameServices {
public:
    static constexpr const char* LEADERBOARD_HIGHSCORE = "com_tarbo_highscore";
    static constexpr const char* LEADERBOARD_DUMPLINGS = "com_tarbo_topdumplings";
    static constexpr const char* LEADERBOARD_ALL = "All";

    /// The singleton, made on first use.
    static OrvGameServices* getInstance();
    /// Sends "submitScore" {"leaderBoardName", "score"} when score > 0; nothing otherwise.
    void submitScore(const char* leaderBoardName, int score);
    /// Sends "showLeaderBoard" {"leaderBoardName"}: the platform's leaderboard screen.
    void showLeaderBoardIntent(const char* leaderBoardName);

private:
    OrvGameServices() = default;
};
