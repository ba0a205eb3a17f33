#pragma once
// A picture on screen: a texture, or one frame of a sprite sheet. Anchor (0.5, 0.5); its content
// size is the untrimmed size of the picture.

#include <string>

#include "scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture;

class Sprite : public Node {
public:
    /// An empty sprite (no texture; draws nothing until given one).
    static Sprite* create();
    /// A sprite of an image file (resolved through Files) or, when no such file exists, of the
    /// sprite frame of that name; nullptr with a log line when neither exists.
    static Sprite* create(const std::string& fileName);
    /// A sprite of `rect` (pixels, origin top-left) of an image file.
    static Sprite* create(const std::string& fileName, const Rect& rect);
    /// A sprite of the whole texture (retained); nullptr for a null texture.
    static Sprite* createWithTexture(Texture* texture);
    /// A sprite of `rect` (pixels, origin top-left; size as drawn) of the texture; `rotated` as in
    /// SpriteFrame.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    /// A sprite of the frame (retained); nullptr for a null frame.
    static Sprite* createWithFrame(SpriteFrame* frame);
    /// A sprite of the named frame of SpriteFrameCache; nullptr with a log line when it is not loaded.
    static Sprite* createWithFrameName(const std::string& frameName);

    bool init() override;
    bool initWithFile(const std::string& fileName);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    /// Shows the whole texture (retained; nullptr clears the picture).
    void setTexture(Texture* texture);
    /// Shows the whole image of a file; keeps the old picture with a log line when it cannot be loaded.
    void setTexture(const std::string& fileName);
    Texture* getTexture() const { return _texture; }
    /// Shows `rect` of the current texture (pixels, origin top-left), untrimmed; content size = rect size.
    void setTextureRect(const Rect& rect);
    /// As above; `rotated` as in SpriteFrame; content size = `untrimmedSize`, the picture centred in it.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    /// The shown rectangle: origin in the texture, size as drawn (pixels).
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    /// Shows a frame (retained): its texture, rectangle, rotation, trim offset and original size.
    void setSpriteFrame(SpriteFrame* frame);
    /// Shows the named frame of SpriteFrameCache; keeps the old picture with a log line when it is not
    /// loaded.
    void setSpriteFrame(const std::string& frameName);
    /// The frame shown: the one given, or a new frame (in the release pool) describing what is shown.
    SpriteFrame* getSpriteFrame() const;
    /// True when `frame` shows the same region of the same texture as this sprite.
    bool showsFrame(const SpriteFrame* frame) const;
    /// Bottom-left corner of the drawn picture in the sprite's content space (points), before flipping.
    const Vec2& getPictureOrigin() const { return _offset; }

    /// Mirrors the picture within the content box, left to right / top to bottom (not the children).
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedY() const { return _flippedY; }

    /// The picture's quad in the sprite's content space after flipping (points).
    Rect getDrawnRect() const;
    /// Draws the picture when any of it is inside the renderer's visible world rectangle.
    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    Sprite();

private:
    void showFrame(SpriteFrame* frame);
    void setFrameRetained(SpriteFrame* frame);

    Texture* _texture = nullptr;   // retained
    SpriteFrame* _frame = nullptr; // retained; null when the picture was set by texture and rectangle
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offset;
    bool _flippedX = false;
    bool _flippedY = false;
};

} // namespace engine
