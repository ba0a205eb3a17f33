#pragma once
// What plays the sounds AudioPlayer starts. AudioPlayer owns the ids, states and the clock; a
// backend only makes (or pretends to make) the noise. Called on the main thread only.

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts the file (a full path) as sound `id`; `volume` 0..1. Returns false, after a log
    /// line naming the file, when it cannot be played. `duration` receives its length in seconds
    /// (negative when unknown).
    virtual bool start(int id, const std::string& fullPath, bool loop, float volume, double& duration) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void setVolume(int id, float volume) = 0;
    /// True when sound `id`, not paused, has ended on its own after `elapsed` seconds of playing.
    virtual bool hasFinished(int id, double elapsed) const = 0;
    /// Reads a file ahead of its first play (a full path).
    virtual void preload(const std::string& fullPath) { (void)fullPath; }
    /// Forgets what was read for a file (no sound of it is playing any more).
    virtual void unload(const std::string& fullPath) { (void)fullPath; }
    virtual void unloadAll() {}
    /// A short name for log lines ("silent", "SDL_mixer").
    virtual const char* name() const = 0;
};

} // namespace engine
