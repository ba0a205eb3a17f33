/*
 * Shows one picture taken from a texture. A caller supplies either a texture with a rectangle or a
 * sprite frame, and both routes end in the same state: a retained texture, a rectangle, a turned
 * flag, an offset and the content size. Drawing reads only that state, so it does not matter which
 * route filled it. The frame pointer just remembers the frame that was given, and the texture
 * route clears it because the frame would no longer describe the picture.
 */
#include "scene/Sprite.h"

#include <new>

#include "core/Files.h"
#include "core/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace engine {

Sprite::Sprite() { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

Sprite::~Sprite() {
    if (_texture) _texture->release();
    if (_frame) _frame->release();
}

Sprite* Sprite::create() {
    auto* s = new (std::nothrow) Sprite();
    return created(s, s && s->init());
}

Sprite* Sprite::create(const std::string& fileName) {
    auto* s = new (std::nothrow) Sprite();
    return created(s, s && s->initWithFile(fileName));
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    Texture* texture = TextureCache::getInstance()->load(fileName);
    // Stops here so that a failed load does not also produce the null-texture message of
    // createWithTexture.
    if (!texture) return nullptr;
    return createWithTexture(texture, rect, false);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) {
        log("sprite: createWithTexture(nullptr)");
        return nullptr;
    }
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        log("sprite: createWithTexture(nullptr)");
        return nullptr;
    }
    auto* s = new (std::nothrow) Sprite();
    return created(s, s && s->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    if (!frame) {
        log("sprite: createWithFrame(nullptr)");
        return nullptr;
    }
    auto* s = new (std::nothrow) Sprite();
    return created(s, s && s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getFrame(frameName);
    return frame ? createWithFrame(frame) : nullptr;
}

bool Sprite::init() { return true; }

// An image file wins over a sprite frame of the same name, and a file that exists but fails to
// load does not fall back to the frame. The frame lookup uses findFrame, which is silent, because
// the line logged at the end covers both misses.
bool Sprite::initWithFile(const std::string& fileName) {
    if (Files::getInstance()->exists(fileName)) {
        Texture* texture = TextureCache::getInstance()->load(fileName);
        if (!texture) return false; // the cache has said why
        return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
    }
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->findFrame(fileName)) return initWithSpriteFrame(frame);
    log("sprite: %s: no image file and no sprite frame of that name", fileName.c_str());
    return false;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    // Must come before setTextureRect: setTexture selects the whole image and would overwrite the
    // requested rectangle.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return texture != nullptr;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    // Setting the texture already held skips the counting, but the code below still runs, so the
    // sprite goes back to the whole image and lets go of its frame.
    if (texture != _texture) {
        if (texture) texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    // The new texture is retained by now, so it survives even if the old frame was its last other
    // holder.
    setFrameRetained(nullptr);
    if (texture)
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    else
        setTextureRect(Rect());
}

void Sprite::setTexture(const std::string& fileName) {
    Texture* texture = TextureCache::getInstance()->load(fileName);
    if (!texture) {
        log("sprite: %s: cannot be shown; the sprite keeps its picture", fileName.c_str());
        return;
    }
    setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    setFrameRetained(nullptr);
    _rect = rect;
    _rectRotated = rotated;
    // Half the spare room goes on each side: a 40 x 20 picture in a 60 x 30 box gets the offset
    // (10, 5).
    _offset = Vec2((untrimmedSize.width - rect.size.width) / 2, (untrimmedSize.height - rect.size.height) / 2);
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("sprite: setSpriteFrame(nullptr) ignored");
        return;
    }
    showFrame(frame);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getFrame(frameName);
    if (frame) showFrame(frame);
}

// Copies the frame's values instead of calling setTexture, which would reset the rectangle and
// content size. A frame without a texture is accepted, and draw then returns at once.
void Sprite::showFrame(SpriteFrame* frame) {
    frame->retain(); // the frame may be the one shown, and setTexture drops that
    Texture* texture = frame->getTexture();
    if (texture != _texture) {
        if (texture) texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    _rect = frame->getRect();
    _rectRotated = frame->isRotated();
    _offset = frame->getTrimmedOrigin();
    setContentSize(frame->getOriginalSize());
    setFrameRetained(frame);
    frame->release();
}

void Sprite::setFrameRetained(SpriteFrame* frame) {
    // Without this return nothing would break, but below it the new frame must be retained before
    // the old one is released.
    if (frame == _frame) return;
    if (frame) frame->retain();
    if (_frame) _frame->release();
    _frame = frame;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (_frame) return _frame;
    // Undoes SpriteFrame::getTrimmedOrigin, turning a corner position back into a distance between
    // centres. With content 60 x 30, picture 40 x 20 and offset (12, 5) this gives (12 - 10, 5 -
    // 5) = (2, 0).
    Vec2 centreOffset(_offset.x - (_contentSize.width - _rect.size.width) / 2,
                      _offset.y - (_contentSize.height - _rect.size.height) / 2);
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, centreOffset, _contentSize);
}

bool Sprite::showsFrame(const SpriteFrame* frame) const {
    // Trim offset and original size are not compared, so frames that differ only in those both
    // match.
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect && frame->isRotated() == _rectRotated;
}

Rect Sprite::getDrawnRect() const {
    // Flipping swaps the margins on the two sides: with content width 60, offset 12 and picture
    // width 40, x becomes 60 - 12 - 40 = 8, leaving 12 on the right.
    float x = _flippedX ? _contentSize.width - _offset.x - _rect.size.width : _offset.x;
    float y = _flippedY ? _contentSize.height - _offset.y - _rect.size.height : _offset.y;
    return Rect(x, y, _rect.size.width, _rect.size.height);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0 || _opacity == 0) return;
    Rect quad = getDrawnRect();
    AffineTransform t = worldTransform * AffineTransform::translation(quad.origin.x, quad.origin.y);
    // Culling comes first: levels hold thousands of tile sprites and few are on screen.
    Rect visible = renderer.getVisibleWorldRect();
    // An empty visible rectangle turns culling off; it does not hide everything.
    if (visible.size.width > 0 && visible.size.height > 0) {
        Rect bounds = t.applyToRect(Rect(Vec2::ZERO, quad.size));
        // Touching the screen's edge is not being on it.
        if (bounds.getMaxX() <= visible.getMinX() || bounds.getMinX() >= visible.getMaxX() ||
            bounds.getMaxY() <= visible.getMinY() || bounds.getMinY() >= visible.getMaxY())
            return;
    }
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    // The rectangle holds the size as drawn, while the renderer needs the pixels as stored: a
    // turned 40 x 20 picture is read from a region 20 wide and 40 high.
    Rect source = _rectRotated ? Rect(_rect.origin, Size(_rect.size.height, _rect.size.width)) : _rect;
    renderer.drawTexture(*_texture, source, _rectRotated, t, quad.size, Rgba(getDisplayedColor(), opacity), _flippedX,
                         _flippedY);
}

} // namespace engine
