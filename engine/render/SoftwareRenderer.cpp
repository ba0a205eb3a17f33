#include "render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Log.h"
#include "render/Texture.h"

namespace engine {

namespace {

// Affine maps in double: the span solver divides by small coefficients and float loses tiles'
// edges at large scroll offsets.
struct Affine64 {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine64() = default;
    Affine64(const AffineTransform& t) : a(t.a), b(t.b), c(t.c), d(t.d), tx(t.tx), ty(t.ty) {}
    Affine64(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
    double x(double px, double py) const { return a * px + c * py + tx; }
    double y(double px, double py) const { return b * px + d * py + ty; }
    Affine64 operator*(const Affine64& in) const {
        return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
                b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
    }
    double det() const { return a * d - b * c; }
    Affine64 inverse() const {
        double inv = 1.0 / det();
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

/// std::ceil without the library call (every row of turned drawing needs two): exact for the
/// magnitudes of pixel coordinates, and std::ceil itself beyond them.
inline double ceilOf(double v) {
    if (!(std::fabs(v) < 4.0e15)) return std::ceil(v);
    double t = double(int64_t(v));
    return t < v ? t + 1 : t;
}

struct Bounds {
    int x0, y0, x1, y1; // half-open
};

/// Whether the node rectangle [0, w) × [0, h) mapped by `toPixels` can reach into `clip` (its
/// bounding box overlaps it).
bool touches(const Affine64& toPixels, double w, double h, const Bounds& clip) {
    if (!(w > 0) || !(h > 0) || clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return false;
    double cx[4] = {toPixels.x(0, 0), toPixels.x(w, 0), toPixels.x(0, h), toPixels.x(w, h)};
    double cy[4] = {toPixels.y(0, 0), toPixels.y(w, 0), toPixels.y(0, h), toPixels.y(w, h)};
    double minX = *std::min_element(cx, cx + 4), maxX = *std::max_element(cx, cx + 4);
    double minY = *std::min_element(cy, cy + 4), maxY = *std::max_element(cy, cy + 4);
    return !(maxX <= clip.x0 || minX >= clip.x1 || maxY <= clip.y0 || minY >= clip.y1);
}

/// Walks the pixels whose centres lie in the node rectangle [0, w) × [0, h) mapped by `toPixels`,
/// inside `clip`, calling span(row, firstColumn, endColumn) once per row. Half-open edges make
/// tiles that share an edge cover every pixel exactly once.
template <class SpanFn>
void rasterise(const Affine64& toPixels, double w, double h, const Bounds& clip, SpanFn&& span) {
    if (!(w > 0) || !(h > 0) || clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
    double det = toPixels.det();
    if (std::fabs(det) < 1e-12 || !std::isfinite(det)) return;
    Affine64 toNode = toPixels.inverse();

    double cx[4] = {toPixels.x(0, 0), toPixels.x(w, 0), toPixels.x(0, h), toPixels.x(w, h)};
    double cy[4] = {toPixels.y(0, 0), toPixels.y(w, 0), toPixels.y(0, h), toPixels.y(w, h)};
    double minX = *std::min_element(cx, cx + 4), maxX = *std::max_element(cx, cx + 4);
    double minY = *std::min_element(cy, cy + 4), maxY = *std::max_element(cy, cy + 4);
    if (maxX <= clip.x0 || minX >= clip.x1 || maxY <= clip.y0 || minY >= clip.y1) return;
    int row0 = std::max(clip.y0, int(std::floor(minY)));
    int row1 = std::min(clip.y1, int(std::ceil(maxY)));

    auto columns = [&](double lo, double hi, int& x0, int& x1) {
        double first = ceilOf(lo - 0.5), end = ceilOf(hi - 0.5);
        x0 = first <= clip.x0 ? clip.x0 : int(first);
        x1 = end >= clip.x1 ? clip.x1 : int(end);
    };
    if (toNode.c == 0 && toNode.b == 0 && std::fabs(toNode.a) >= 1e-12) {
        // Not turned (tiles, most sprites): every row spans the same columns; only whether a row
        // is inside changes. The same sums as below, taken once.
        double at0 = -toNode.tx / toNode.a, atLimit = (w - toNode.tx) / toNode.a;
        double lo = toNode.a > 0 ? at0 : atLimit, hi = toNode.a > 0 ? atLimit : at0;
        if (!(lo < hi)) return;
        int x0, x1;
        columns(lo, hi, x0, x1);
        if (x0 >= x1) return;
        for (int row = row0; row < row1; ++row) {
            double v = toNode.d * (row + 0.5) + toNode.ty;
            if (v >= 0 && v < h) span(row, x0, x1);
        }
        return;
    }

    for (int row = row0; row < row1; ++row) {
        double yc = row + 0.5;
        double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
        // Keeps the X where 0 <= k·X + m < limit.
        auto keep = [&](double k, double m, double limit) {
            if (std::fabs(k) < 1e-12) {
                if (m < 0 || m >= limit) hi = lo;
                return;
            }
            double at0 = -m / k, atLimit = (limit - m) / k;
            if (k > 0) {
                lo = std::max(lo, at0);
                hi = std::min(hi, atLimit);
            } else {
                lo = std::max(lo, atLimit);
                hi = std::min(hi, at0);
            }
        };
        keep(toNode.a, toNode.c * yc + toNode.tx, w);
        keep(toNode.b, toNode.d * yc + toNode.ty, h);
        if (!(lo < hi)) continue;
        int x0, x1;
        columns(lo, hi, x0, x1);
        if (x0 < x1) span(row, x0, x1);
    }
}

inline uint32_t div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

#if defined(__SSE2__)
/// The four channels of a pixel in the low four 16-bit lanes.
inline __m128i widen(uint32_t p) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), _mm_setzero_si128()); }
#endif

/// Premultiplied src over dst: per channel src + round(dst × (255 − src alpha) / 255).
inline uint32_t blendOver(uint32_t src, uint32_t dst) {
#if defined(__SSE2__)
    // Every intermediate stays below 2^16, so 16-bit lanes give the same sums as the scalar form.
    __m128i t =
        _mm_add_epi16(_mm_mullo_epi16(widen(dst), _mm_set1_epi16(short(255 - (src >> 24)))), _mm_set1_epi16(0x80));
    t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    return src + uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(t, t)));
#else
    uint32_t inv = 255 - (src >> 24);
    uint32_t rb = (dst & 0x00FF00FFu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return src + (rb | ag);
#endif
}

inline void put(uint32_t& dst, uint32_t src) {
    uint32_t a = src >> 24;
    if (a == 255)
        dst = src;
    else if (src)
        dst = blendOver(src, dst);
}

/// a·(256 − w) + b·w over 256, for w in 0..256, two channels per multiply.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t iw = 256 - w;
    uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t texel(const uint8_t* pixels, int stride, int x, int y) {
    uint32_t v;
    std::memcpy(&v, pixels + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
    return v;
}

struct Modulation {
    uint32_t r = 255, g = 255, b = 255, a = 255;
    bool identity() const { return r == 255 && g == 255 && b == 255 && a == 255; }
    uint32_t apply(uint32_t p) const {
        return div255((p & 0xFF) * r) | div255(((p >> 8) & 0xFF) * g) << 8 | div255(((p >> 16) & 0xFF) * b) << 16 |
               div255((p >> 24) * a) << 24;
    }
};

struct Sampler {
    const uint8_t* pixels;
    int stride;                 // bytes per row
    int minX, minY, maxX, maxY; // inclusive texel bounds of the region: no bleeding from neighbours
};

/// Bilinear blend of the four texels around a sample: down each column first, then across, so
/// that every path that samples this way gives the same pixel.
#if defined(__SSE2__)
/// The bilinear blend from two texel pairs (left and right texel of the upper row in `top`, of the
/// lower row in `bottom`, in their low 8 bytes). Each product sum is formed exactly (madd) and
/// floored by the shift, as lerp() does, so the pixel is the scalar form's.
inline uint32_t bilinearPairs(__m128i top, __m128i bottom, uint32_t wx, uint32_t wy) {
    const __m128i zero = _mm_setzero_si128();
    __m128i rows = _mm_unpacklo_epi8(top, bottom); // upper and lower texel of each channel side by side
    __m128i vertical = _mm_set1_epi32(int((wy << 16) | (256 - wy)));
    __m128i left = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(rows, zero), vertical), 8);
    __m128i right = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(rows, zero), vertical), 8);
    __m128i horizontal = _mm_set1_epi32(int((wx << 16) | (256 - wx)));
    __m128i p = _mm_srli_epi32(_mm_madd_epi16(_mm_or_si128(left, _mm_slli_epi32(right, 16)), horizontal), 8);
    p = _mm_packs_epi32(p, p);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(p, p)));
}
#endif

inline uint32_t bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t wx, uint32_t wy) {
#if defined(__SSE2__)
    return bilinearPairs(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p00)), _mm_cvtsi32_si128(int(p10))),
                         _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p01)), _mm_cvtsi32_si128(int(p11))), wx, wy);
#else
    return lerp(lerp(p00, p01, wy), lerp(p10, p11, wy), wx);
#endif
}

// Texel coordinates in 16.16 fixed point. The general sampler: any turn, scale or flip.
template <bool Bilinear, bool Modulate>
void texturedSpan(uint32_t* dst, int count, int32_t s, int32_t t, int32_t ds, int32_t dt, const Sampler& sm,
                  const Modulation& mod) {
    for (int i = 0; i < count; ++i, s += ds, t += dt) {
        uint32_t p;
        if constexpr (Bilinear) {
            int32_t fs = s - 0x8000, ft = t - 0x8000;
            int ix = fs >> 16, iy = ft >> 16;
            uint32_t wx = uint32_t(fs & 0xFFFF) >> 8, wy = uint32_t(ft & 0xFFFF) >> 8;
            int x0 = std::clamp(ix, sm.minX, sm.maxX), x1 = std::clamp(ix + 1, sm.minX, sm.maxX);
            int y0 = std::clamp(iy, sm.minY, sm.maxY), y1 = std::clamp(iy + 1, sm.minY, sm.maxY);
            p = bilinear(texel(sm.pixels, sm.stride, x0, y0), texel(sm.pixels, sm.stride, x1, y0),
                         texel(sm.pixels, sm.stride, x0, y1), texel(sm.pixels, sm.stride, x1, y1), wx, wy);
        } else {
            int x = std::clamp(s >> 16, sm.minX, sm.maxX), y = std::clamp(t >> 16, sm.minY, sm.maxY);
            p = texel(sm.pixels, sm.stride, x, y);
        }
        if constexpr (Modulate) p = mod.apply(p);
        put(dst[i], p);
    }
}

// The general bilinear sampler for turned drawing (skeleton parts): where the four texels of a
// sample lie inside the region, as they do away from its border, they are read without clamping,
// and clear texels cost nothing.
template <bool Modulate>
void bilinearSpan(uint32_t* dst, int count, int32_t s, int32_t t, int32_t ds, int32_t dt, const Sampler& sm,
                  const Modulation& mod) {
    // Locals: stores into the surface could otherwise be taken to change the sampler's bounds.
    const uint8_t* pixels = sm.pixels;
    const size_t stride = size_t(sm.stride);
    const int minX = sm.minX, minY = sm.minY, maxX = sm.maxX, maxY = sm.maxY;
    const uint32_t spanX = uint32_t(maxX - minX), spanY = uint32_t(maxY - minY);
    for (int i = 0; i < count; ++i, s += ds, t += dt) {
        int32_t fs = s - 0x8000, ft = t - 0x8000;
        int ix = fs >> 16, iy = ft >> 16;
        uint32_t p00, p10, p01, p11;
        if (uint32_t(ix - minX) < spanX && uint32_t(iy - minY) < spanY) {
            const uint8_t* at = pixels + size_t(iy) * stride + size_t(ix) * 4;
            uint64_t upper, lower;
            std::memcpy(&upper, at, 8);
            std::memcpy(&lower, at + stride, 8);
            if ((upper | lower) == 0) continue;
            // Four equal texels blend to themselves (flat fills, the inside of most art).
            if (upper == lower && uint32_t(upper) == uint32_t(upper >> 32)) {
                uint32_t p = uint32_t(upper);
                if constexpr (Modulate) p = mod.apply(p);
                put(dst[i], p);
                continue;
            }
#if defined(__SSE2__)
            __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
            __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + stride));
            uint32_t p = bilinearPairs(top, bottom, uint32_t(fs & 0xFFFF) >> 8, uint32_t(ft & 0xFFFF) >> 8);
            if constexpr (Modulate) p = mod.apply(p);
            put(dst[i], p);
            continue;
#else
            std::memcpy(&p00, at, 4);
            std::memcpy(&p10, at + 4, 4);
            std::memcpy(&p01, at + stride, 4);
            std::memcpy(&p11, at + stride + 4, 4);
#endif
        } else {
            int x0 = std::clamp(ix, minX, maxX), x1 = std::clamp(ix + 1, minX, maxX);
            int y0 = std::clamp(iy, minY, maxY), y1 = std::clamp(iy + 1, minY, maxY);
            p00 = texel(pixels, int(stride), x0, y0);
            p10 = texel(pixels, int(stride), x1, y0);
            p01 = texel(pixels, int(stride), x0, y1);
            p11 = texel(pixels, int(stride), x1, y1);
        }
        if ((p00 | p10 | p01 | p11) == 0) continue;
        uint32_t p = bilinear(p00, p10, p01, p11, uint32_t(fs & 0xFFFF) >> 8, uint32_t(ft & 0xFFFF) >> 8);
        if constexpr (Modulate) p = mod.apply(p);
        put(dst[i], p);
    }
}

/// Source pixels onto the surface, one to one. Runs of opaque texels are copied as they are and
/// runs of clear ones skipped: tiles and sprite art are mostly one or the other.
template <bool Modulate>
void blendRun(uint32_t* dst, const uint8_t* src, int count, const Modulation& mod) {
    int i = 0;
    if constexpr (!Modulate) {
        constexpr int kBlock = 8;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(char(0xFF));
        for (; i + kBlock <= count; i += kBlock) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + size_t(i) * 4));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + size_t(i) * 4 + 16));
            // The alpha bytes are every fourth: all of them 255, or every byte of the block 0.
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(a, b), ones)) & 0x8888) == 0x8888) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), a);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), b);
            } else if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(a, b), zero)) != 0xFFFF) {
                uint32_t px[kBlock];
                std::memcpy(px, src + size_t(i) * 4, sizeof px);
                for (int k = 0; k < kBlock; ++k) put(dst[i + k], px[k]);
            }
        }
#endif
        for (; i + kBlock <= count; i += kBlock) {
            uint32_t px[kBlock];
            std::memcpy(px, src + size_t(i) * 4, sizeof px);
            uint32_t all = px[0], any = px[0];
            for (int k = 1; k < kBlock; ++k) {
                all &= px[k];
                any |= px[k];
            }
            if ((all >> 24) == 255) {
                std::memcpy(dst + i, px, sizeof px);
            } else if (any != 0) {
                for (int k = 0; k < kBlock; ++k) put(dst[i + k], px[k]);
            }
        }
    }
    for (; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, src + size_t(i) * 4, 4);
        if constexpr (Modulate) p = mod.apply(p);
        put(dst[i], p);
    }
}

// One texel per pixel along a texel row (tiles and sprites on a scale-1 view): a straight run of
// the row, with the region's edge texels repeated where the span reaches past them.
template <bool Modulate>
void nearestRowSpan(uint32_t* dst, int count, int32_t s, int32_t t, int32_t, int32_t, const Sampler& sm,
                    const Modulation& mod) {
    int y = std::clamp(t >> 16, sm.minY, sm.maxY);
    const uint8_t* row = sm.pixels + size_t(y) * size_t(sm.stride);
    const int x = s >> 16;
    auto edge = [&](int column, int from, int to) {
        uint32_t p;
        std::memcpy(&p, row + size_t(column) * 4, 4);
        if constexpr (Modulate) p = mod.apply(p);
        for (int i = from; i < to; ++i) put(dst[i], p);
    };
    int first = int(std::clamp<int64_t>(int64_t(sm.minX) - x, 0, count));   // pixels before the region
    int end = int(std::clamp<int64_t>(int64_t(sm.maxX) + 1 - x, 0, count)); // pixels up to its last column
    edge(sm.minX, 0, first);
    if (end > first) blendRun<Modulate>(dst + first, row + size_t(x + first) * 4, end - first, mod);
    edge(sm.maxX, std::max(first, end), count);
}

// Bilinear sampling along a span whose texel row does not change (drawing that is not turned):
// the two source rows and their weight are fixed, each column is blended down once, and at one
// texel per pixel the left column of a pixel is the right column of the one before.
template <bool Modulate>
void bilinearRowSpan(uint32_t* dst, int count, int32_t s, int32_t t, int32_t ds, int32_t, const Sampler& sm,
                     const Modulation& mod) {
    int32_t ft = t - 0x8000;
    int iy = ft >> 16;
    uint32_t wy = uint32_t(ft & 0xFFFF) >> 8;
    int y0 = std::clamp(iy, sm.minY, sm.maxY), y1 = std::clamp(iy + 1, sm.minY, sm.maxY);
    auto column = [&](int x) {
        x = std::clamp(x, sm.minX, sm.maxX);
        uint32_t upper = texel(sm.pixels, sm.stride, x, y0), lower = texel(sm.pixels, sm.stride, x, y1);
        return upper == lower ? upper : lerp(upper, lower, wy); // equal texels blend to themselves
    };
    if (ds == 0x10000) {
        int32_t fs = s - 0x8000;
        int ix = fs >> 16;
        uint32_t wx = uint32_t(fs & 0xFFFF) >> 8;
        if (wx == 0 && wy == 0) {
            // On texel centres both weights vanish: the texels themselves, as the crisp filter gives.
            nearestRowSpan<Modulate>(dst, count, ix << 16, y0 << 16, 0, 0, sm, mod);
            return;
        }
        uint32_t left = column(ix);
        for (int i = 0; i < count; ++i) {
            uint32_t right = column(ix + 1 + i);
            uint32_t p = left == right ? left : lerp(left, right, wx);
            left = right;
            if constexpr (Modulate) p = mod.apply(p);
            put(dst[i], p);
        }
        return;
    }
    for (int i = 0; i < count; ++i, s += ds) {
        int32_t fs = s - 0x8000;
        int ix = fs >> 16;
        uint32_t p = lerp(column(ix), column(ix + 1), uint32_t(fs & 0xFFFF) >> 8);
        if constexpr (Modulate) p = mod.apply(p);
        put(dst[i], p);
    }
}

inline int32_t toFixed(double v) {
    // Far-off coordinates only ever clamp to the region's edge; keep them from overflowing.
    v = std::clamp(v * 65536.0, -2.0e9, 2.0e9);
    if (std::isnan(v)) return 0; // a broken transform draws nothing sensible, but safely
    // Rounded half away from zero, as lround does, without the library call: the difference from
    // the truncated value is exact at these magnitudes.
    int64_t i = int64_t(v);
    double rest = v - double(i);
    if (rest >= 0.5)
        ++i;
    else if (rest <= -0.5)
        --i;
    return int32_t(i);
}

} // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height) : _surface(width, height) {
    _clips.push_back({0, 0, _surface.getWidth(), _surface.getHeight()});
    updateMapping();
    clear();
}

void SoftwareRenderer::updateMapping() {
    _visible = visibleWorldOr(getWidth(), getHeight());
    _worldToPixels = worldToPixels(_visible, getWidth(), getHeight());
}

void SoftwareRenderer::clear() { _surface.fill(_clearColor); }

void SoftwareRenderer::beginFrame() {
    updateMapping();
    _clips.resize(1);
    clear();
}

void SoftwareRenderer::endFrame() {
    if (_clips.size() != 1) {
        log("renderer: %zu clip(s) left pushed at the end of a frame; a node's draw misses popClip()",
            _clips.size() - 1);
        _clips.resize(1);
    }
}

Rect SoftwareRenderer::getVisibleWorldRect() const { return _visible; }

Rgba SoftwareRenderer::getPixelAtPoint(const Vec2& p) const {
    Vec2 px = _worldToPixels.apply(p);
    return getPixel(int(std::floor(px.x)), int(std::floor(px.y)));
}

void SoftwareRenderer::drawTexture(const Texture& texture, const Rect& source, bool rotated,
                                   const AffineTransform& transform, const Size& size, const Rgba& color, bool flipX,
                                   bool flipY) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    Affine64 nodeToPixels = Affine64(_worldToPixels) * Affine64(transform);
    if (std::fabs(nodeToPixels.det()) < 1e-12) return;
    // Off the clip: nothing to draw, and a texture not drawn yet is not decoded for it.
    if (!touches(nodeToPixels, size.width, size.height,
                 Bounds{currentClip().x0, currentClip().y0, currentClip().x1, currentClip().y1}))
        return;
    const std::vector<uint8_t>& pixels = texture.getPixels();
    if (pixels.empty()) {
        // A texture that should have pixels but cannot be decoded has said so itself.
        if (!texture.keepsPixels() &&
            std::find(_warnedTextures.begin(), _warnedTextures.end(), texture.getUniqueId()) == _warnedTextures.end()) {
            _warnedTextures.push_back(texture.getUniqueId());
            log("renderer: texture %s has no pixels to draw; call Texture::setKeepPixels(true) before loading it",
                texture.getPath().c_str());
        }
        return;
    }
    const int texW = texture.getWidth(), texH = texture.getHeight();
    Sampler sm{pixels.data(),
               texW * 4,
               std::max(0, int(std::floor(source.getMinX()))),
               std::max(0, int(std::floor(source.getMinY()))),
               std::min(texW - 1, int(std::ceil(source.getMaxX())) - 1),
               std::min(texH - 1, int(std::ceil(source.getMaxY())) - 1)};
    if (sm.maxX < sm.minX || sm.maxY < sm.minY) return;

    const double w = size.width, h = size.height;
    // Node (u, v) → texel (s, t): the texture's rows run top to bottom, the node's y runs up.
    // A rotated region holds the picture turned 90° clockwise: the node's v runs along the texture's
    // x and its u down the texture's y.
    double us = flipX ? -1.0 : 1.0, u0 = flipX ? w : 0.0; // u' = u0 + us·u
    double vs = flipY ? -1.0 : 1.0, v0 = flipY ? h : 0.0; // v' = v0 + vs·v
    Affine64 nodeToTexel;
    if (!rotated) {
        double kx = source.size.width / w, ky = source.size.height / h;
        // s = x + u'·kx ; t = y + (h − v')·ky
        nodeToTexel = Affine64(kx * us, 0, 0, -ky * vs, source.origin.x + kx * u0, source.origin.y + ky * (h - v0));
    } else {
        double kx = source.size.width / h, ky = source.size.height / w;
        // s = x + v'·kx ; t = y + u'·ky
        nodeToTexel = Affine64(0, ky * us, kx * vs, 0, source.origin.x + kx * v0, source.origin.y + ky * u0);
    }
    Affine64 pixelToTexel = nodeToTexel * nodeToPixels.inverse();

    const int32_t ds = toFixed(pixelToTexel.a), dt = toFixed(pixelToTexel.b);
    const bool linear = texture.isLinearFilter();
    Modulation mod{div255(uint32_t(color.r) * color.a), div255(uint32_t(color.g) * color.a),
                   div255(uint32_t(color.b) * color.a), color.a};
    const bool modulate = !mod.identity();
    using SpanFn = void (*)(uint32_t*, int, int32_t, int32_t, int32_t, int32_t, const Sampler&, const Modulation&);
    SpanFn spanFn = linear ? (modulate ? texturedSpan<true, true> : texturedSpan<true, false>)
                           : (modulate ? texturedSpan<false, true> : texturedSpan<false, false>);
    // The common placements, each giving exactly the general sampler's pixels: not turned (the
    // texel row is fixed along a span), at one texel per pixel (tiles, sprites at scale 1), or a
    // turned part well inside its region.
    if (_fastPaths) {
        if (!linear && dt == 0 && ds == 0x10000)
            spanFn = modulate ? nearestRowSpan<true> : nearestRowSpan<false>;
        else if (linear && dt == 0)
            spanFn = modulate ? bilinearRowSpan<true> : bilinearRowSpan<false>;
        else if (linear)
            spanFn = modulate ? bilinearSpan<true> : bilinearSpan<false>;
    }

    rasterise(nodeToPixels, w, h, Bounds{currentClip().x0, currentClip().y0, currentClip().x1, currentClip().y1},
              [&](int row, int x0, int x1) {
                  double xc = x0 + 0.5, yc = row + 0.5;
                  spanFn(_surface.row(row) + x0, x1 - x0, toFixed(pixelToTexel.x(xc, yc)),
                         toFixed(pixelToTexel.y(xc, yc)), ds, dt, sm, mod);
              });
}

void SoftwareRenderer::drawRect(const AffineTransform& transform, const Size& size, const Rgba& color) {
    if (color.a == 0) return;
    uint32_t src = PixelBuffer::pack(color);
    Affine64 nodeToPixels = Affine64(_worldToPixels) * Affine64(transform);
    rasterise(nodeToPixels, size.width, size.height,
              Bounds{currentClip().x0, currentClip().y0, currentClip().x1, currentClip().y1},
              [&](int row, int x0, int x1) {
                  uint32_t* d = _surface.row(row);
                  if (color.a == 255)
                      std::fill(d + x0, d + x1, src);
                  else
                      for (int x = x0; x < x1; ++x) d[x] = blendOver(src, d[x]);
              });
}

void SoftwareRenderer::pushClip(const Rect& worldRect) {
    Rect r = _worldToPixels.applyToRect(worldRect);
    // A pixel is inside when its centre is.
    auto edge = [](float v) { return int(std::ceil(double(v) - 0.5)); };
    const PixelRect& outer = currentClip();
    PixelRect c{std::max(outer.x0, edge(r.getMinX())), std::max(outer.y0, edge(r.getMinY())),
                std::min(outer.x1, edge(r.getMaxX())), std::min(outer.y1, edge(r.getMaxY()))};
    if (c.x1 < c.x0) c.x1 = c.x0;
    if (c.y1 < c.y0) c.y1 = c.y0;
    _clips.push_back(c);
}

void SoftwareRenderer::popClip() {
    if (_clips.size() > 1)
        _clips.pop_back();
    else
        log("renderer: popClip() without a matching pushClip()");
}

} // namespace engine
