#include "desktop/DesktopAdPlaceholder.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"

namespace tarbo::desktop {

DesktopAdPlaceholder* DesktopAdPlaceholder::create(Kind kind, std::function<void()> onTap) {
    auto* node = new (std::nothrow) DesktopAdPlaceholder();
    if (node && node->initWithKind(kind, std::move(onTap))) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool DesktopAdPlaceholder::initWithKind(Kind kind, std::function<void()> onTap) {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    // Video: near black; interstitial: a dark blue, so the two can be told apart on screen.
    const engine::Color4B colour =
        kind == Kind::REWARDED_VIDEO ? engine::Color4B(10, 10, 10, 230) : engine::Color4B(20, 30, 70, 230);
    if (!initWithColor(colour, size.width, size.height)) return false;
    setPosition(director->getVisibleOrigin());
    setName(NODE_NAME);
    _kind = kind;
    _onTap = std::move(onTap);
    // The ad covers the game: no touch reaches what is under it.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        if (_onTap) {
            auto tap = _onTap; // the tap may remove this node
            tap();
        }
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

} // namespace tarbo::desktop
