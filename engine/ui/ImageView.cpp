/*
 * Holds one retained picture and draws it over the widget's content size. While the size follows
 * the picture, loading one also resizes the widget; otherwise the picture is stretched over
 * whatever size is set.
 */
#include "ui/ImageView.h"

#include "scene/Sprite.h"

namespace engine {

ImageView* ImageView::create(const std::string& name, ImageSource type) {
    ImageView* view = create();
    if (view) view->setPicture(name, type);
    return view;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    return true;
}

ImageView::~ImageView() {
    if (_picture) _picture->release();
}

// The new picture is made before the old one is released, so a failed load leaves picture, name
// and size unchanged.
void ImageView::setPicture(const std::string& name, ImageSource type) {
    Sprite* picture = makePicture(name, type);
    if (!picture) return;
    if (_picture) _picture->release();
    _picture = picture;
    _textureName = name;
    _textureType = type;
    if (_ignoreSize) setContentSize(_picture->getContentSize());
}

Size ImageView::getNaturalSize() const { return _picture ? _picture->getContentSize() : Size(); }

// Turning this off keeps the current size until another is set.
void ImageView::setSizeFollowsPicture(bool ignore) {
    _ignoreSize = ignore;
    if (ignore && _picture) setContentSize(_picture->getContentSize());
}

// The clone receives its own picture from copyPicture, and its destructor releases that one.
void ImageView::copyOwnProperties(const Widget* model) {
    auto* m = static_cast<const ImageView*>(model);
    if (_picture) _picture->release();
    _picture = copyPicture(m->_picture);
    _textureName = m->_textureName;
    _textureType = m->_textureType;
    _ignoreSize = m->_ignoreSize;
}

void ImageView::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    drawPicture(renderer, worldTransform, _picture, _contentSize, getDrawColor());
}

} // namespace engine
