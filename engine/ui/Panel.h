#pragma once
// A panel: a widget that holds other nodes, with an optional background colour and picture and
// optional clipping of its children to its rectangle. Anchor (0, 0); not touch-enabled unless
// asked (a touch-enabled panel swallows touches, which keeps them from what lies beneath).

#include <string>

#include "ui/Widget.h"

namespace engine {

class Panel : public Widget {
public:
    enum class BackgroundFill { NONE, SOLID };

    /// An empty panel (in the release pool).
    static Panel* create() { return engine::created(new (std::nothrow) Panel()); }
    ~Panel() override;

    void setBackgroundFill(BackgroundFill type) { _colorType = type; }
    BackgroundFill getBackgroundFill() const { return _colorType; }
    /// Fills the rectangle with this colour (and turns the solid fill on).
    void setBackgroundColor(const Rgb& color);
    const Rgb& getBackgroundColor() const { return _backColor; }
    void setBackgroundOpacity(uint8_t opacity) { _backOpacity = opacity; }
    uint8_t getBackgroundOpacity() const { return _backOpacity; }
    /// A picture stretched over the rectangle, above the colour ("" removes it).
    void setBackgroundImage(const std::string& name, ImageSource type = ImageSource::IMAGE_FILE);
    const std::string& getBackgroundImageName() const { return _backImageName; }

    /// Children drawn (and touched) only inside the rectangle.
    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }
    bool clipsChildren() const override { return _clipping; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    Panel() = default;
    Widget* createBlank() const override { return Panel::create(); }
    void copyOwnProperties(const Widget* model) override;

    BackgroundFill _colorType = BackgroundFill::NONE;
    Rgb _backColor = Rgb::WHITE;
    uint8_t _backOpacity = 255;
    Sprite* _backImage = nullptr; // retained
    std::string _backImageName;
    ImageSource _backImageType = ImageSource::IMAGE_FILE;
    bool _clipping = false;
};

} // namespace engine
