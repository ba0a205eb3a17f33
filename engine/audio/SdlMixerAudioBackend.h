#pragma once
// Plays sounds through SDL_mixer (WAV, OGG and the other formats it was built with). Each sound
// is decoded once into memory and played on a mixer channel.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerAudioBackend final : public AudioBackend {
public:
    /// Opens the audio device (44.1 kHz stereo); nullptr with a log line when there is none.
    static std::unique_ptr<SdlMixerAudioBackend> create();
    ~SdlMixerAudioBackend() override;

    bool start(int id, const std::string& fullPath, bool loop, float volume, double& duration) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void setVolume(int id, float volume) override;
    bool hasFinished(int id, double elapsed) const override;
    void preload(const std::string& fullPath) override { chunkFor(fullPath); }
    void unload(const std::string& fullPath) override;
    void unloadAll() override;
    const char* name() const override { return "SDL_mixer"; }

private:
    SdlMixerAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& fullPath);
    int channelOf(int id) const;
    double lengthOf(const Mix_Chunk* chunk) const;

    std::map<std::string, Mix_Chunk*> _chunks; // owned
    std::map<int, int> _channels;              // sound id → mixer channel
    std::vector<int> _soundOnChannel;          // mixer channel → sound id, −1 when free
    int _frequency = 44100;
    int _bytesPerFrame = 4;
};

} // namespace engine
