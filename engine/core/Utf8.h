#pragma once
// UTF-8 helpers shared by the text paths (the Java bridge, the loose XML reader), so that every
// part writes a code point the same way.

#include <cstdint>
#include <string>

namespace engine {

/// Appends `codePoint` (at most U+10FFFF; the caller rejects surrogates) to `out` as 1 to 4 bytes.
void appendUtf8(std::string& out, uint32_t codePoint);

} // namespace engine
