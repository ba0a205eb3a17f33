#pragma once
// A panel: a widget that holds other nodes, with an optional background colour and picture and
// optional clipping of its children to its rectangle. Anchor (0, 0); not touch-enabled unless
// asked (a touch-enabled panel swallows touches, which keeps them from what lies beneath).

#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    /// An empty panel (autoreleased).
    ENGINE_CREATE_FUNC(Layout)
    ~Layout() override;

    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    /// Fills the rectangle with this colour (and turns the solid fill on).
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _backColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { _backOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _backOpacity; }
    /// A picture stretched over the rectangle, above the colour ("" removes it).
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackGroundImageName() const { return _backImageName; }

    /// Children drawn (and touched) only inside the rectangle.
    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }
    bool clipsChildren() const override { return _clipping; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    Layout() = default;
    Widget* createCloneInstance() const override { return Layout::create(); }
    void copySpecialProperties(const Widget* model) override;

    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _backColor = Color3B::WHITE;
    uint8_t _backOpacity = 255;
    Sprite* _backImage = nullptr; // retained
    std::string _backImageName;
    TextureResType _backImageType = TextureResType::LOCAL;
    bool _clipping = false;
};

} // namespace engine
