#pragma once
// A widget showing one picture: an image file or a sprite frame. Anchor (0.5, 0.5). Its size
// follows the picture unless ignoreContentAdaptWithSize(false), which stretches the picture over
// the size it is given.

#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class ImageView : public Widget {
public:
    /// An image view without a picture (autoreleased).
    ENGINE_CREATE_FUNC(ImageView)
    /// An image view of a file or a sprite frame (see TextureResType); an empty one with a log
    /// line when the picture cannot be found.
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    ~ImageView() override;

    /// Shows another picture; keeps the current one with a log line when it cannot be found.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureName() const { return _textureName; }
    TextureResType getTextureResType() const { return _textureType; }
    /// The picture's own size (0 × 0 without one).
    Size getVirtualRendererSize() const;
    /// True (default): the size follows the picture. False: the picture stretches over the size.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    /// The picture (not a node of the tree), or nullptr.
    Sprite* getPicture() const { return _picture; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    ImageView() = default;
    Widget* createCloneInstance() const override { return ImageView::create(); }
    void copySpecialProperties(const Widget* model) override;

    Sprite* _picture = nullptr; // retained
    std::string _textureName;
    TextureResType _textureType = TextureResType::LOCAL;
    bool _ignoreSize = true;
};

} // namespace engine
