#include "desktop/DesktopAdPlaceholder.h"

#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "stage/Stage.h"

namespace desktop {

DesktopAdPlaceholder* DesktopAdPlaceholder::create(Kind kind, std::function<void()> onTap) {
    auto* node = new (std::nothrow) DesktopAdPlaceholder();
    return created(node, node && node->initWithKind(kind, std::move(onTap)));
}

bool DesktopAdPlaceholder::initWithKind(Kind kind, std::function<void()> onTap) {
    auto* stage = engine::Stage::getInstance();
    const engine::Size size = stage->getVisibleSize();
    // Video: near black; interstitial: a dark blue, so the two can be told apart on screen.
    const engine::Rgba colour =
        kind == Kind::REWARDED_VIDEO ? engine::Rgba(10, 10, 10, 230) : engine::Rgba(20, 30, 70, 230);
    if (!initWithColor(colour, size.width, size.height)) return false;
    setPosition(stage->getVisibleOrigin());
    setName(NODE_NAME);
    _kind = kind;
    _onTap = std::move(onTap);
    // The ad covers the game: no touch reaches what is under it.
    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        if (_onTap) {
            auto tap = _onTap; // the tap may remove this node
            tap();
        }
    };
    engine::EventDispatcher::getInstance()->addListenerForNode(listener, this);
    return true;
}

} // namespace desktop
