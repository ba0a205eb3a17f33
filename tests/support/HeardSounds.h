#pragma once
// A silent audio backend that remembers what it was asked to play, so that a test can tell which
// sound effects a rule started.
//
//     HeardSounds* heard = HeardSounds::install();
//     ... play ...
//     EXPECT_TRUE(heard->played("sfx/checkpoint.wav"));

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioPlayer.h"
#include "audio/SilentAudioBackend.h"

namespace tarbo::test {

class HeardSounds final : public engine::AudioBackend {
public:
    /// Makes one the audio player's backend (which owns it) and returns it.
    static HeardSounds* install() {
        auto heard = std::make_unique<HeardSounds>();
        HeardSounds* raw = heard.get();
        engine::AudioPlayer::setBackend(std::move(heard));
        return raw;
    }

    /// The full paths started, in order.
    const std::vector<std::string>& getStarted() const { return _started; }
    /// How many times a file whose path ends with `suffix` was started.
    int count(const std::string& suffix) const {
        return int(std::count_if(_started.begin(), _started.end(), [&](const std::string& p) {
            return p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0;
        }));
    }
    bool played(const std::string& suffix) const { return count(suffix) > 0; }
    void clear() { _started.clear(); }

    bool start(int id, const std::string& fullPath, bool loop, float volume, double& duration) override {
        _started.push_back(fullPath);
        return _silent.start(id, fullPath, loop, volume, duration);
    }
    void stop(int id) override { _silent.stop(id); }
    void pause(int id) override { _silent.pause(id); }
    void resume(int id) override { _silent.resume(id); }
    void setVolume(int id, float volume) override { _silent.setVolume(id, volume); }
    bool hasFinished(int id, double elapsed) const override { return _silent.hasFinished(id, elapsed); }
    const char* name() const override { return "heard"; }

private:
    engine::SilentAudioBackend _silent;
    std::vector<std::string> _started;
};

} // namespace tarbo::test
