/*
 * Answers whether a sound would have ended, from the length in its file's headers and the elapsed
 * time the caller passes in. It has no clock of its own, so a pause works simply by the caller not
 * advancing that time.
 */
#include "audio/SilentAudioBackend.h"

#include "audio/AudioFileInfo.h"
#include "core/Files.h"
#include "core/Log.h"

namespace engine {

double SilentAudioBackend::durationOf(const std::string& fullPath) {
    auto it = _durations.find(fullPath);
    if (it != _durations.end()) return it->second;
    std::vector<uint8_t> bytes;
    double seconds = -1;
    std::string why;
    if (Files::readRegular(fullPath, bytes, Files::MAX_FILE_BYTES, &why) != Files::ReadStatus::OK) {
        log("audio: %s: cannot be read (%s)", fullPath.c_str(), why.c_str());
    } else if (bytes.empty()) {
        log("audio: %s: cannot be read (an empty file)", fullPath.c_str());
    } else if (!AudioFileInfo::probeDuration(bytes, seconds, why)) {
        log("audio: %s: %s", fullPath.c_str(), why.c_str());
        // The probe may have written a value before it failed.
        seconds = -1;
    }
    // Failures are cached as well, so a bad file is read and logged once until it is unloaded.
    _durations[fullPath] = seconds;
    return seconds;
}

bool SilentAudioBackend::start(int id, const std::string& fullPath, bool loop, float, double& duration) {
    duration = durationOf(fullPath);
    if (duration < 0) return false;
    _sounds[id] = Sound{duration, loop};
    return true;
}

bool SilentAudioBackend::hasFinished(int id, double elapsed) const {
    auto it = _sounds.find(id);
    if (it == _sounds.end()) return true;
    // With a length of 1.5, elapsed 1.49 is still playing and 1.5 is finished.
    return !it->second.loop && elapsed >= it->second.duration;
}

void SilentAudioBackend::preload(const std::string& fullPath) { durationOf(fullPath); }

} // namespace engine
