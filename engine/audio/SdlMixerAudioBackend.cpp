/*
 * Plays sounds on SDL_mixer channels. chunkFor decodes a file once and caches the chunk by path;
 * start puts that chunk on a free channel and records the pairing in two maps, id to channel and
 * channel to id, which the other calls use to find their channel. The two must change together. A
 * channel whose sound ran out keeps its entry until stop, a later start or an unload clears it.
 */
#include "audio/SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "core/Files.h"
#include "core/Log.h"

namespace engine {

namespace {
constexpr int kFirstChannels = 32;
// Beyond this many sounds at once a new one is refused rather than growing without bound.
constexpr int kMaxChannels = 256;

// Scales 0..1 to the mixer's whole-number range, where MIX_MAX_VOLUME is 128: 0.5 becomes 64, and
// 1.5 is clamped and becomes 128.
int mixVolume(float volume) { return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
} // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); sounds will be silent", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: the sound device cannot be opened (%s); sounds will be silent", Mix_GetError());
        // Each failure undoes what was set up before it, so the caller can go on with another
        // backend.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // lengthOf needs the format the mixer really runs at. 16-bit stereo gives 16 / 8 * 2 = 4 bytes
    // per frame; the floor of 1 keeps the divisor from being zero. If the query fails, the
    // header's defaults stay.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        backend->_frequency = frequency;
        backend->_bytesPerFrame = std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * channels);
    }
    Mix_AllocateChannels(kFirstChannels);
    backend->_soundOnChannel.assign(kFirstChannels, -1);
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    Mix_HaltChannel(-1);
    // Chunks are freed while the mixer is still open, before it is closed below.
    unloadAll();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns a chunk owned by _chunks, or nullptr after a log line. Failures are not cached, so the
// next call for that path reads the file again.
Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& fullPath) {
    auto it = _chunks.find(fullPath);
    if (it != _chunks.end()) return it->second;
    // Through the checked open: a sound list may name a device or a FIFO, which SDL_mixer would read
    // for ever or block on.
    std::vector<uint8_t> bytes;
    std::string why;
    if (Files::readRegular(fullPath, bytes, Files::MAX_FILE_BYTES, &why) != Files::ReadStatus::OK) {
        log("audio: %s: cannot be read (%s)", fullPath.c_str(), why.c_str());
        return nullptr;
    }
    // The stream reads from `bytes` in place, so the vector must outlive the load. The 1 passed to
    // the loader makes it close the stream, on failure too.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The chunk is decoded whole here; the file's bytes are not needed afterwards.
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (!chunk) {
        log("audio: %s: cannot be decoded (%s)", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    _chunks.emplace(fullPath, chunk);
    return chunk;
}

// Works on decoded bytes: 176400 bytes at 4 per frame and 44100 frames per second last 1 second.
double SdlMixerAudioBackend::lengthOf(const Mix_Chunk* chunk) const {
    return double(chunk->alen) / double(_bytesPerFrame) / double(_frequency);
}

int SdlMixerAudioBackend::channelOf(int id) const {
    auto it = _channels.find(id);
    return it == _channels.end() ? -1 : it->second;
}

bool SdlMixerAudioBackend::start(int id, const std::string& fullPath, bool loop, float volume, double& duration) {
    duration = -1;
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return false;
    // Channels whose sound ended are free again.
    for (size_t c = 0; c < _soundOnChannel.size(); ++c)
        if (_soundOnChannel[c] >= 0 && !Mix_Playing(int(c))) {
            // Once the id is gone from _channels, hasFinished reports it as ended, and a late stop
            // for it cannot halt the new sound given this channel.
            _channels.erase(_soundOnChannel[c]);
            _soundOnChannel[c] = -1;
        }
    auto freeChannel = std::find(_soundOnChannel.begin(), _soundOnChannel.end(), -1);
    if (freeChannel == _soundOnChannel.end()) {
        if (int(_soundOnChannel.size()) >= kMaxChannels) {
            log("audio: %s: %d sounds already play; not started", fullPath.c_str(), kMaxChannels);
            return false;
        }
        // Doubles the channels up to the limit: 32, 64, 128, 256. The vector grows alike, with the
        // new places marked free, so the second search finds one.
        size_t grown = std::min<size_t>(_soundOnChannel.size() * 2, kMaxChannels);
        Mix_AllocateChannels(int(grown));
        _soundOnChannel.resize(grown, -1);
        freeChannel = std::find(_soundOnChannel.begin(), _soundOnChannel.end(), -1);
    }
    int channel = int(freeChannel - _soundOnChannel.begin());
    // A channel keeps the volume of its previous sound, so it is set before playing begins.
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log("audio: %s: cannot be played (%s)", fullPath.c_str(), Mix_GetError());
        return false;
    }
    // Recorded only once playing has begun; a failed start leaves the channel marked free.
    _soundOnChannel[size_t(channel)] = id;
    _channels[id] = channel;
    duration = lengthOf(chunk);
    return true;
}

void SdlMixerAudioBackend::stop(int id) {
    int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    _soundOnChannel[size_t(channel)] = -1;
    _channels.erase(id);
}

void SdlMixerAudioBackend::pause(int id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioBackend::resume(int id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioBackend::setVolume(int id, float volume) {
    if (int channel = channelOf(id); channel >= 0) Mix_Volume(channel, mixVolume(volume));
}

// The elapsed time is ignored, as the mixer itself knows. A paused channel still counts as
// playing, and an id without a channel as finished.
bool SdlMixerAudioBackend::hasFinished(int id, double) const {
    int channel = channelOf(id);
    return channel < 0 || !Mix_Playing(channel);
}

void SdlMixerAudioBackend::unload(const std::string& fullPath) {
    auto it = _chunks.find(fullPath);
    if (it == _chunks.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (size_t c = 0; c < _soundOnChannel.size(); ++c)
        if (Mix_GetChunk(int(c)) == it->second) {
            Mix_HaltChannel(int(c));
            if (_soundOnChannel[c] >= 0) _channels.erase(_soundOnChannel[c]);
            _soundOnChannel[c] = -1;
        }
    Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

void SdlMixerAudioBackend::unloadAll() {
    // Halting comes first so that no channel is left playing a chunk freed below. Afterwards
    // hasFinished is true for every id.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : _chunks) Mix_FreeChunk(chunk);
    _chunks.clear();
    _channels.clear();
    std::fill(_soundOnChannel.begin(), _soundOnChannel.end(), -1);
}

} // namespace engine
