#pragma once
// A widget showing one picture: an image file or a sprite frame. Anchor (0.5, 0.5). Its size
// follows the picture unless setSizeFollowsPicture(false), which stretches the picture over
// the size it is given.

#include <string>

#include "ui/Widget.h"

namespace engine {

class ImageView : public Widget {
public:
    /// An image view without a picture (in the release pool).
    static ImageView* create() { return engine::created(new (std::nothrow) ImageView()); }
    /// An image view of a file or a sprite frame (see ImageSource); an empty one with a log
    /// line when the picture cannot be found.
    static ImageView* create(const std::string& name, ImageSource type = ImageSource::IMAGE_FILE);
    bool init() override;
    ~ImageView() override;

    /// Shows another picture; keeps the current one with a log line when it cannot be found.
    void setPicture(const std::string& name, ImageSource type = ImageSource::IMAGE_FILE);
    const std::string& getPictureName() const { return _textureName; }
    ImageSource getPictureSource() const { return _textureType; }
    /// The picture's own size (0 × 0 without one).
    Size getNaturalSize() const;
    /// True (default): the size follows the picture. False: the picture stretches over the size.
    void setSizeFollowsPicture(bool ignore);
    bool isSizeFollowingPicture() const { return _ignoreSize; }
    /// The picture (not a node of the tree), or nullptr.
    Sprite* getPicture() const { return _picture; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    ImageView() = default;
    Widget* createBlank() const override { return ImageView::create(); }
    void copyOwnProperties(const Widget* model) override;

    Sprite* _picture = nullptr; // retained
    std::string _textureName;
    ImageSource _textureType = ImageSource::IMAGE_FILE;
    bool _ignoreSize = true;
};

} // namespace engine
