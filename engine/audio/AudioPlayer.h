#pragma once
// The audio player: starts sounds from files and follows them by id. Ids and states are the same
// whatever backend makes the noise (SDL_mixer on the desktop, silent in tests and headless runs).
// Time is the engine's frame clock, so a headless run hears the same "sounds" every time.

#include <functional>
#include <memory>
#include <string>

#include "audio/AudioBackend.h"

namespace engine {

class AudioPlayer {
public:
    enum class SoundState { ERROR = -1, PLAYING = 1, PAUSED = 2 };
    static constexpr int INVALID_ID = -1;
    static constexpr float TIME_UNKNOWN = -1.0f;
    /// Sounds that may play at once; one more is refused.
    static constexpr int MAX_INSTANCES = 128;

    /// Makes `backend` (owned) play from now on; sounds of the old one are stopped. nullptr means
    /// the silent backend.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    /// The backend in use; the silent one unless another was set.
    static AudioBackend* getBackend();
    /// Stops every sound and drops the backend and every id (shutdown; tests between cases).
    static void shutdown();

    /// Starts a sound file (resolved through Files) at `volume` 0..1; returns its id, or
    /// INVALID_ID after a log line when nothing could be played.
    static int play(const std::string& filePath, bool loop = false, float volume = 1.0f);
    /// Stops a sound; its id is unknown from then on. Unknown ids are ignored.
    static void stop(int audioID);
    static void stopAll();
    /// Pauses a playing sound (its time stands still); unknown ids are ignored.
    static void pause(int audioID);
    static void pauseAll();
    /// Resumes a paused sound; unknown ids are ignored.
    static void resume(int audioID);
    static void resumeAll();
    /// Volume 0..1 of a sound (values outside are clamped); unknown ids are ignored.
    static void setVolume(int audioID, float volume);
    /// The sound's volume, 0 for an unknown id.
    static float getVolume(int audioID);
    static bool isLoop(int audioID);
    /// PLAYING, PAUSED, or ERROR for an id that is unknown, stopped or has finished.
    static SoundState getState(int audioID);
    /// The file's length in seconds, or TIME_UNKNOWN.
    static float getDuration(int audioID);
    /// Seconds the sound has played (within its current loop), or TIME_UNKNOWN for an unknown id.
    static float getCurrentTime(int audioID);
    /// Called once, on the main thread, when the sound ends on its own (not when stopped).
    static void setFinishCallback(int audioID, std::function<void(int, const std::string&)> callback);
    /// Number of sounds playing or paused.
    static int getSoundCount();

    /// Reads a file ahead of its first play; unload forgets it (stopping its sounds).
    static void preload(const std::string& filePath);
    static void unload(const std::string& filePath);
    static void unloadAll();

    /// Advances the audio clock by dt seconds and ends sounds that have run out. The running
    /// Stage calls it once a frame; hosts without one may call it themselves.
    static void update(float dt);
};

} // namespace engine
