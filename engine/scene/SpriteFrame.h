#pragma once
// One picture inside a texture: the region it occupies, whether it is stored turned, and how it sat
// in its original image before the sheet packer trimmed its transparent border.

#include <string>

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {

class Texture;

class SpriteFrame : public RefCounted {
public:
    /// A frame covering `rect` (pixels, origin top-left) of `texture` (retained), untrimmed and upright.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);
    /// A frame of a packed sheet. `rect`: origin of the region in the texture and the size of the
    /// picture as drawn (when `rotated` the region in the texture is rect.height wide and rect.width
    /// high, the picture turned 90° clockwise). `offset`: points from the centre of the original
    /// image to the centre of the trimmed picture, y up. `originalSize`: the untrimmed image's size.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    ~SpriteFrame() override;

    Texture* getTexture() const { return _texture; }
    void setTexture(Texture* texture);
    /// The picture's rectangle: origin in the texture, size as drawn (pixels).
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    /// The pixels the picture occupies in the texture (width and height exchanged when rotated).
    Rect getRegionInTexture() const;
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    /// Centre of the trimmed picture relative to the centre of the original, in points, y up.
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    /// Size of the untrimmed image in points: a sprite's content size.
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    /// Where the trimmed picture's bottom-left corner lies in the original image's space (points, y up).
    Vec2 getTrimmedOrigin() const;

    /// A new frame with the same fields (in the release pool).
    SpriteFrame* clone() const;

protected:
    SpriteFrame() = default;

private:
    Texture* _texture = nullptr; // retained
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace engine
