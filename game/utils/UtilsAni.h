#pragma once
// Animation helpers: skeletons made straight from their files, outside the skeleton cache, and the
// burst of coins that flies to the coin counter when a reward is paid (that one lives beside the
// display, in controls/UtilsAniClaimCoin.cpp).

#include <string>

#include "core/Geometry.h"

namespace engine {
class SkeletonAnimation;
}

class UtilsAni {
public:
    /// A new skeleton node from name + ".skel" and name + ".atlas" at `scale`, with data of its own
    /// (no caching; the skeleton cache is the shared way). Autoreleased; nullptr with a log line
    /// when either file is missing or broken.
    static engine::SkeletonAnimation* createSpineWithFile(const std::string& name, float scale);

    /// Most coins one burst sends.
    static constexpr int kMaxClaimCoins = 20;
    /// Sends min(count, 20) coins from `from` to `to` (world points) in the running scene, each on a
    /// path of its own; with `showCounter` a coin counter ("cos/hud_text.csb") shows at the top of
    /// the screen meanwhile, showing the stored coins plus the video reward, and the coins fly to its
    /// coin picture instead of `to`.
    static void addClaimCoin(const engine::Vec2& from, const engine::Vec2& to, int count, bool showCounter);
};
