#pragma once
// What the desktop host shows while an interstitial or a rewarded video "plays": a dark layer
// over the whole game that takes every touch. A tap closes it early (a skipped video).

#include <functional>

#include "scene/ColorLayer.h"

namespace desktop {

class DesktopAdPlaceholder : public engine::ColorLayer {
public:
    enum class Kind { INTERSTITIAL, REWARDED_VIDEO };
    /// Node name, so that tests and screenshots can find it.
    static constexpr const char* NODE_NAME = "desktop_host_ad";
    /// Above every dialog.
    static constexpr int Z_ORDER = 100000;

    /// A placeholder of `kind`; `onTap` runs when the player taps it (it may be empty).
    static DesktopAdPlaceholder* create(Kind kind, std::function<void()> onTap);
    bool initWithKind(Kind kind, std::function<void()> onTap);
    Kind getKind() const { return _kind; }

protected:
    DesktopAdPlaceholder() = default;

private:
    Kind _kind = Kind::INTERSTITIAL;
    std::function<void()> _onTap;
};

} // namespace desktop
