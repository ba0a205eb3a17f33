#pragma once
// Device utilities reached through a singleton: for now, rating the game in the store.

class OrvUtils {
public:
    /// The singleton, made on first use (which seeds the C random generator with the time).
    static OrvUtils* getInstance();
    /// Opens the app's page in the store so that the player can rate it.
    void rateGame();

private:
    OrvUtils();
};
