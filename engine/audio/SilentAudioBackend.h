#pragma once
// Plays nothing, but keeps time as if it did: a sound lasts as long as its file says, a looping
// one until stopped. Tests and headless runs use it, so their sound states are deterministic.

#include <map>
#include <string>

#include "audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
public:
    bool start(int id, const std::string& fullPath, bool loop, float volume, double& duration) override;
    void stop(int id) override { _sounds.erase(id); }
    void pause(int) override {}
    void resume(int) override {}
    void setVolume(int, float) override {}
    bool hasFinished(int id, double elapsed) const override;
    void preload(const std::string& fullPath) override;
    void unload(const std::string& fullPath) override { _durations.erase(fullPath); }
    void unloadAll() override { _durations.clear(); }
    const char* name() const override { return "silent"; }

private:
    /// The file's length in seconds, read once; negative when the file cannot be read as a sound.
    double durationOf(const std::string& fullPath);

    struct Sound {
        double duration;
        bool loop;
    };
    std::map<int, Sound> _sounds;
    std::map<std::string, double> _durations;
};

} // namespace engine
