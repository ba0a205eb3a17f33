/*
 * Draws a widget's backdrop: an optional solid rectangle first, then an optional picture stretched
 * over it, both tinted by the colour and opacity the node displays. The setters only store state,
 * which draw reads afresh each time. The picture is a sprite outside the node tree, held by one
 * reference of the panel's own, so the old one is released wherever it is replaced.
 */
#include "ui/Panel.h"

#include "render/Renderer.h"
#include "scene/Sprite.h"

namespace engine {

Panel::~Panel() {
    if (_backImage) _backImage->release();
}

void Panel::setBackgroundColor(const Rgb& color) {
    _backColor = color;
    _colorType = BackgroundFill::SOLID;
}

void Panel::setBackgroundImage(const std::string& name, ImageSource type) {
    if (name.empty()) {
        if (_backImage) _backImage->release();
        _backImage = nullptr;
        _backImageName.clear();
        return;
    }
    Sprite* picture = makePicture(name, type);
    // A picture that cannot be made leaves the current one, its name and its type as they were.
    if (!picture) return;
    if (_backImage) _backImage->release();
    _backImage = picture;
    _backImageName = name;
    _backImageType = type;
}

void Panel::copyOwnProperties(const Widget* model) {
    auto* m = static_cast<const Panel*>(model);
    _colorType = m->_colorType;
    _backColor = m->_backColor;
    _backOpacity = m->_backOpacity;
    if (_backImage) _backImage->release();
    _backImage = copyPicture(m->_backImage);
    _backImageName = m->_backImageName;
    _backImageType = m->_backImageType;
    _clipping = m->_clipping;
}

void Panel::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    Rgba tint = getDrawColor();
    if (_colorType == BackgroundFill::SOLID && _contentSize.width > 0 && _contentSize.height > 0) {
        // Channels multiply as fractions of 255 and round down: opacity 128 under a tint alpha of
        // 128 gives 16384 / 255 = 64.
        Rgba fill(uint8_t(unsigned(_backColor.r) * tint.r / 255), uint8_t(unsigned(_backColor.g) * tint.g / 255),
                  uint8_t(unsigned(_backColor.b) * tint.b / 255), uint8_t(unsigned(_backOpacity) * tint.a / 255));
        if (fill.a > 0) renderer.drawRect(worldTransform, _contentSize, fill);
    }
    drawPicture(renderer, worldTransform, _backImage, _contentSize, tint);
}

} // namespace engine
