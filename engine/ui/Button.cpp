/*
 * Keeps up to three state pictures and a lazily made title, and draws the picture that fits the
 * current press state with the title centred over it. Pictures come in through loadPicture, which
 * also adjusts the size while the size follows the normal picture. The title label is not part of
 * the node tree, so the button retains, places and draws it itself. Press changes reach
 * onPressStateChanged, which applies or undoes the zoom by way of the node's scale.
 */
#include "ui/Button.h"

#include "scene/Label.h"
#include "scene/Sprite.h"

namespace engine {

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       ImageSource type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    setTouchEnabled(true);
    return true;
}

Button::~Button() {
    for (Sprite* s : _pictures)
        if (s) s->release();
    if (_title) _title->release();
}

// Puts one picture into its state slot. An empty name or a picture that cannot be made leaves the
// slot as it was, so the old picture is released only once its replacement exists. The new one is
// stored without a retain and released later by the button, so makePicture has to hand over a
// reference.
void Button::loadPicture(int which, const std::string& name, ImageSource type) {
    if (name.empty()) return;
    Sprite* picture = makePicture(name, type);
    if (!picture) return;
    if (_pictures[which]) _pictures[which]->release();
    _pictures[which] = picture;
    _pictureNames[which] = name;
    _pictureTypes[which] = type;
    // Only the normal picture decides the size. The base version sets it directly, without the
    // override's own choice of size.
    if (which == NORMAL && _ignoreSize) Widget::setContentSize(picture->getContentSize());
    layoutTitle();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          ImageSource type) {
    loadPicture(NORMAL, normal, type);
    loadPicture(PRESSED, pressed, type);
    loadPicture(DISABLED, disabled, type);
}

void Button::setNormalPicture(const std::string& name, ImageSource type) { loadPicture(NORMAL, name, type); }
void Button::setPressedPicture(const std::string& name, ImageSource type) { loadPicture(PRESSED, name, type); }
void Button::setDisabledPicture(const std::string& name, ImageSource type) { loadPicture(DISABLED, name, type); }

// Creates the title on first use and retains it, as no parent node holds it. The getters below
// avoid this call and return defaults, so asking for a title does not create one.
Label* Button::getTitleLabel() {
    if (!_title) {
        _title = Label::createWithFontName("", "", 24);
        _title->retain();
    }
    return _title;
}

void Button::setTitleText(const std::string& text) {
    getTitleLabel()->setString(text);
    layoutTitle();
}
std::string Button::getTitleText() const { return _title ? _title->getString() : std::string(); }

void Button::setTitleFontSize(float size) {
    getTitleLabel()->setFontSize(size);
    layoutTitle();
}
// The 24 repeats the size used in getTitleLabel; change both together.
float Button::getTitleFontSize() const { return _title ? _title->getFontSize() : 24; }

void Button::setTitleFontName(const std::string& name) {
    getTitleLabel()->setFontName(name);
    layoutTitle();
}
std::string Button::getTitleFontName() const { return _title ? _title->getFontName() : std::string(); }

void Button::setTitleColor(const Rgb& color) { getTitleLabel()->setTextColor(Rgba(color, 255)); }
Rgb Button::getTitleColor() const {
    if (!_title) return Rgb::WHITE;
    const Rgba& c = _title->getTextColor();
    return Rgb(c.r, c.g, c.b);
}

void Button::layoutTitle() {
    if (_title) _title->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

// While the size follows an existing normal picture, the argument is ignored and the picture's
// size is used. To set a free size, call setSizeFollowsPicture(false) first.
void Button::setContentSize(const Size& size) {
    if (!_ignoreSize || !_pictures[NORMAL])
        Widget::setContentSize(size);
    else
        Widget::setContentSize(_pictures[NORMAL]->getContentSize());
    layoutTitle();
}

// Turning this on takes the normal picture's size at once; turning it off leaves the current size
// in place.
void Button::setSizeFollowsPicture(bool ignore) {
    _ignoreSize = ignore;
    if (ignore && _pictures[NORMAL]) Widget::setContentSize(_pictures[NORMAL]->getContentSize());
    layoutTitle();
}

Size Button::getNaturalSize() const { return _pictures[NORMAL] ? _pictures[NORMAL]->getContentSize() : Size(); }

void Button::setZoomOnPress(bool enabled) { _zoomOnPress = enabled; }

// Disabled takes precedence over pressed, and a state without its own picture falls back to the
// normal one, which may itself be nullptr.
const Sprite* Button::getCurrentPicture() const {
    if (_dimmed && _pictures[DISABLED]) return _pictures[DISABLED];
    if (!_dimmed && _highlighted && _pictures[PRESSED]) return _pictures[PRESSED];
    return _pictures[NORMAL];
}

void Button::onPressStateChanged() {
    bool zoom = _zoomOnPress && _highlighted && !_dimmed;
    // Acting only on a change keeps the saved base scale right: a second call while zoomed would
    // otherwise save the enlarged scale as the base. With scale 2 and zoom scale 0.1 the button
    // grows to 2.2 and returns to 2.
    if (zoom == _zoomed) return;
    if (zoom) {
        _baseScaleX = _scaleX;
        _baseScaleY = _scaleY;
        setScaleX(_baseScaleX * (1 + _zoomScale));
        setScaleY(_baseScaleY * (1 + _zoomScale));
    } else {
        setScaleX(_baseScaleX);
        setScaleY(_baseScaleY);
    }
    _zoomed = zoom;
}

void Button::copyOwnProperties(const Widget* model) {
    auto* m = static_cast<const Button*>(model);
    _ignoreSize = m->_ignoreSize;
    for (int i = 0; i < kStates; ++i) {
        if (_pictures[i]) _pictures[i]->release();
        _pictures[i] = copyPicture(m->_pictures[i]);
        _pictureNames[i] = m->_pictureNames[i];
        _pictureTypes[i] = m->_pictureTypes[i];
    }
    // The label is created only when the model has one; its text and style are copied, so the two
    // buttons do not share a label.
    if (m->_title) {
        Label* t = getTitleLabel();
        t->setFontName(m->_title->getFontName());
        t->setFontSize(m->_title->getFontSize());
        t->setTextColor(m->_title->getTextColor());
        t->setString(m->_title->getString());
    }
    _zoomOnPress = m->_zoomOnPress;
    _zoomScale = m->_zoomScale;
    if (m->_zoomed) { // a row cloned mid-press keeps its resting scale
        setScaleX(m->_baseScaleX);
        setScaleY(m->_baseScaleY);
    }
    layoutTitle();
}

void Button::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    Rgba color = getDrawColor();
    // Without a disabled picture a disabled button is dimmed.
    if (_dimmed && !_pictures[DISABLED])
        color = Rgba(uint8_t(color.r * 0.6f), uint8_t(color.g * 0.6f), uint8_t(color.b * 0.6f), color.a);
    drawPicture(renderer, worldTransform, getCurrentPicture(), _contentSize, color);
    if (_title && !_title->getString().empty()) {
        // drawText gets the title's lower left corner: on a 200 × 60 button, an 80 × 24 title
        // starts at (60, 18). The title uses the plain draw colour, so the dimming above affects
        // the picture alone.
        const Size& s = _title->getContentSize();
        drawText(renderer, worldTransform, _title,
                 Vec2(_contentSize.width / 2 - s.width / 2, _contentSize.height / 2 - s.height / 2), getDrawColor());
    }
}

} // namespace engine
