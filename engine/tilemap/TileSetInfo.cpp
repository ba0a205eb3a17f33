/*
 * Maps global tile ids to tile-set data: source rectangle, texture, size and current animation
 * frame. Each lookup subtracts firstGid to get a local id. If tileImages has entries, ids are
 * looked up there and may have gaps; otherwise tiles are cells of one image, numbered row by row.
 * That grid needs columns, which deriveGridFromImage can fill in once the tile and image sizes are
 * set.
 */
#include "tilemap/TileSetInfo.h"

#include <cmath>

#include <algorithm>
#include <new>

namespace engine {

TileSetInfo* TileSetInfo::create() {
    auto* t = new (std::nothrow) TileSetInfo();
    return created(t, true);
}

void TileSetInfo::deriveGridFromImage() {
    if (tileSize.width <= 0 || tileSize.height <= 0) return;
    // Only missing values are derived. Spacing is added once because the last column has no gap
    // after it: width 68, margin 1, spacing 2, tile 32 gives 68 / 34 = 2 columns.
    if (columns <= 0 && imageSize.width > 0)
        columns = std::max(
            0, int((imageSize.width - 2 * float(margin) + float(spacing)) / (tileSize.width + float(spacing))));
    if (tileCount <= 0 && columns > 0 && imageSize.height > 0) {
        int rows = std::max(
            0, int((imageSize.height - 2 * float(margin) + float(spacing)) / (tileSize.height + float(spacing))));
        tileCount = columns * rows;
    }
}

bool TileSetInfo::containsGid(int gid) const {
    if (gid < firstGid) return false;
    int local = gid - firstGid;
    if (!tileImages.empty()) return tileImages.count(local) > 0;
    // An unknown count (0) accepts every gid from firstGid up.
    return tileCount <= 0 || local < tileCount;
}

Rect TileSetInfo::getTileRect(int gid) const {
    int local = gid - firstGid;
    if (local < 0) return Rect();
    if (!tileImages.empty()) {
        auto it = tileImages.find(local);
        return it == tileImages.end() ? Rect() : Rect(Vec2::ZERO, it->second.size);
    }
    if (columns <= 0 || (tileCount > 0 && local >= tileCount)) return Rect();
    int col = local % columns, row = local / columns;
    return Rect(float(margin) + float(col) * (tileSize.width + float(spacing)),
                float(margin) + float(row) * (tileSize.height + float(spacing)), tileSize.width, tileSize.height);
}

Texture* TileSetInfo::getTileTexture(int gid) const {
    if (!tileImages.empty()) {
        auto it = tileImages.find(gid - firstGid);
        return it == tileImages.end() ? nullptr : it->second.texture.get();
    }
    return texture.get();
}

Size TileSetInfo::getTileImageSize(int gid) const {
    if (!tileImages.empty()) {
        auto it = tileImages.find(gid - firstGid);
        return it == tileImages.end() ? Size() : it->second.size;
    }
    return tileSize;
}

int TileSetInfo::getAnimatedGid(int gid, double seconds) const {
    if (animations.empty()) return gid;
    auto it = animations.find(gid - firstGid);
    if (it == animations.end() || it->second.empty()) return gid;
    int64_t cycle = 0;
    for (const AnimationFrame& f : it->second) cycle += f.durationMs;
    // The negated test also catches NaN, which would otherwise reach the integer cast.
    if (cycle <= 0 || !(seconds >= 0)) return firstGid + it->second.front().tileId;
    int64_t at = int64_t(std::fmod(seconds * 1000.0, double(cycle)));
    // With frames of 100 and 200 ms, 0.45 s wraps to 150, leaving 50 in the second frame.
    for (const AnimationFrame& f : it->second) {
        if (at < f.durationMs) return firstGid + f.tileId;
        at -= f.durationMs;
    }
    return firstGid + it->second.back().tileId;
}

} // namespace engine
