/*
 * Wraps a label in a widget, so that text can be laid out, touched and cloned like other widgets.
 * The label holds the string, font, colour and alignment and does the measuring; draw paints it
 * directly, as it is not a child node. Changes to the string, font or text area end in fit, which
 * copies the label's size to the widget. init creates the label, so it must succeed before the
 * setters and getters are used.
 */
#include "ui/Text.h"

#include "core/Utf8.h"

namespace engine {

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setString(text);
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _label = Label::createWithFontName("", "", 20);
    if (!_label) return false;
    _label->retain();
    fit();
    return true;
}

Text::~Text() {
    if (_label) _label->release();
}

// Names the base version on purpose: the override in this class calls fit, so the two would
// recurse without end.
void Text::fit() { Widget::setContentSize(_label->getContentSize()); }

void Text::setContentSize(const Size&) {
    // The requested size is dropped and the measured one kept. The check covers calls made before
    // init has created the label.
    if (_label) fit();
}

void Text::setString(const std::string& text) {
    _label->setString(text);
    fit();
}
const std::string& Text::getString() const { return _label->getString(); }

size_t Text::getStringLength() const { return utf8Length(_label->getString()); }

void Text::setFontSize(float size) {
    _label->setFontSize(size);
    fit();
}
float Text::getFontSize() const { return _label->getFontSize(); }

void Text::setFontName(const std::string& name) {
    _label->setFontName(name);
    fit();
}
const std::string& Text::getFontName() const { return _label->getFontName(); }

void Text::setTextColor(const Rgba& color) { _label->setTextColor(color); }
const Rgba& Text::getTextColor() const { return _label->getTextColor(); }

void Text::setTextHorizontalAlignment(HorizontalAlign alignment) { _label->setHorizontalAlignment(alignment); }
HorizontalAlign Text::getTextHorizontalAlignment() const { return _label->getHorizontalAlignment(); }

void Text::setTextAreaSize(const Size& size) {
    _label->setDimensions(size.width, size.height);
    fit();
}

Size Text::getNaturalSize() const { return _label->getContentSize(); }

void Text::copyOwnProperties(const Widget* model) {
    const Label* m = static_cast<const Text*>(model)->_label;
    // Works on the label directly, so the size is fitted once at the end instead of after each
    // setting.
    _label->setFontName(m->getFontName());
    _label->setFontSize(m->getFontSize());
    _label->setDimensions(m->getDimensions().width, m->getDimensions().height);
    _label->setAlignment(m->getHorizontalAlignment(), m->getVerticalAlignment());
    _label->setTextColor(m->getTextColor());
    _label->setString(m->getString());
    fit();
}

void Text::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    drawText(renderer, worldTransform, _label, Vec2::ZERO, getDrawColor());
}

} // namespace engine
