#pragma once
// UTF-8 helpers shared by the text paths (the Java bridge, the loose XML reader, labels), so that
// every part writes and counts code points the same way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Appends `codePoint` (at most U+10FFFF; the caller rejects surrogates) to `out` as 1 to 4 bytes.
void appendUtf8(std::string& out, uint32_t codePoint);
/// Code points in `text`: every byte that is not a continuation byte starts one.
size_t utf8Length(std::string_view text);

} // namespace engine
