// Replay files (tarbo --replay) come from other people's machines, as bug reports: the reader must
// take any text without crashing, refuse what is not a replay with one line, and whatever it
// accepts must write back into a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "desktop/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    desktop::ReplayFile replay;
    std::string error;
    if (!replay.parse(text, "fuzz.txt", error)) {
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    desktop::ReplayFile again;
    if (!again.parse(replay.text(), "again.txt", error) || again.text() != replay.text()) __builtin_trap();
    return 0;
}
