// Sound file headers (WAV, Ogg Vorbis and Opus, MP3, FLAC), fed any bytes: the length read from them
// is a finite number of seconds, or the bytes are refused with a reason.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioFileInfo.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    double seconds = -1;
    std::string why;
    if (engine::AudioFileInfo::probeDuration(bytes, seconds, why))
        check(std::isfinite(seconds) && seconds >= 0);
    else
        check(!why.empty());
    return 0;
}
