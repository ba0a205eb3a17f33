#pragma once
// The four high bits of a tile gid as Tiled writes it: how the tile is flipped or turned. The rest
// of the word is the gid proper.

#include <cstdint>

namespace engine {

using TileFlags = uint32_t;

namespace TileFlag {
inline constexpr TileFlags HORIZONTAL = 0x80000000u; ///< mirrored left to right
inline constexpr TileFlags VERTICAL = 0x40000000u;   ///< mirrored top to bottom
/// Mirrored across the top-left to bottom-right diagonal, before the other two flips.
inline constexpr TileFlags DIAGONAL = 0x20000000u;
/// Turned 120° (hexagonal maps only; masked off and ignored on orthogonal maps).
inline constexpr TileFlags ROTATED_120 = 0x10000000u;
inline constexpr TileFlags ALL = HORIZONTAL | VERTICAL | DIAGONAL | ROTATED_120;
inline constexpr uint32_t GID_MASK = ~ALL;
} // namespace TileFlag

} // namespace engine
