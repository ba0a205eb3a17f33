#pragma once
// How long a sound file plays, read from its headers (WAV, Ogg Vorbis, Ogg Opus, MP3, FLAC), so
// that the silent backend can let sounds run for their real length without decoding them.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioFileInfo {
    /// The playing time of the file's bytes in seconds. False, with the reason in `why`, when the
    /// bytes are not one of the formats above or their headers are broken.
    static bool probeDuration(const std::vector<uint8_t>& bytes, double& seconds, std::string& why);
};

} // namespace engine
