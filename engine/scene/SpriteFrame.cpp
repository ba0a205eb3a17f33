/*
 * Holds a texture region with its trim data, and converts between the size as drawn and the region
 * as stored, and between centre offset and corner position.
 */
#include "scene/SpriteFrame.h"

#include <new>

#include "render/Texture.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->setTexture(texture);
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    return created(frame, true);
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

void SpriteFrame::setTexture(Texture* texture) {
    if (texture == _texture) return;
    // Retaining first keeps the new texture alive whatever releasing the old one sets off.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

Rect SpriteFrame::getRegionInTexture() const {
    if (!_rotated) return _rect;
    return Rect(_rect.origin, Size(_rect.size.height, _rect.size.width));
}

// Centres the picture in the original image, then shifts it: original 60 x 30, picture 40 x 20 and
// offset (2, 0) give (10 + 2, 5 + 0) = (12, 5).
Vec2 SpriteFrame::getTrimmedOrigin() const {
    return Vec2((_originalSize.width - _rect.size.width) / 2 + _offset.x,
                (_originalSize.height - _rect.size.height) / 2 + _offset.y);
}

SpriteFrame* SpriteFrame::clone() const { return createWithTexture(_texture, _rect, _rotated, _offset, _originalSize); }

} // namespace engine
