/*
 * Small value types for colours, with 8-bit or float channels, and for the factor pair that says
 * how a drawn colour mixes with the one already there. The types with named constants declare them
 * inside and define them after the closing brace, because a type is incomplete within its own
 * body; inline lets many sources include the definitions.
 */
#pragma once
// Colours and blend functions.

#include <cstdint>

namespace engine {

struct Rgb {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Rgb() = default;
    constexpr Rgb(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Rgb& o) const { return !(*this == o); }
    static const Rgb WHITE, BLACK, GRAY;
};
inline constexpr Rgb Rgb::WHITE{255, 255, 255};
inline constexpr Rgb Rgb::BLACK{0, 0, 0};
inline constexpr Rgb Rgb::GRAY{166, 166, 166};

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Rgba() = default;
    constexpr Rgba(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so an Rgb can be passed where an Rgba is expected and becomes opaque.
    constexpr Rgba(const Rgb& c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Rgba& o) const { return !(*this == o); }
    static const Rgba WHITE, BLACK;
};
inline constexpr Rgba Rgba::WHITE{255, 255, 255, 255};
inline constexpr Rgba Rgba::BLACK{0, 0, 0, 255};

struct RgbaF {
    float r = 1, g = 1, b = 1, a = 1;
};

/// Blend factors, as the usual source/destination pair.
enum class BlendFactor : uint8_t { ZERO, ONE, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, DST_ALPHA, ONE_MINUS_DST_ALPHA };

// The result is source * src + destination * dst. The defaults equal DISABLE, where the source
// replaces the destination.
struct BlendFunc {
    BlendFactor src = BlendFactor::ONE;
    BlendFactor dst = BlendFactor::ZERO;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static const BlendFunc DISABLE, ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE;
};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::ONE, BlendFactor::ZERO};
// The source already carries its alpha: 0.4 at alpha 0.5 over 0.8 gives 0.4 + 0.8 * 0.5 = 0.8.
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SRC_ALPHA, BlendFactor::ONE};

} // namespace engine
