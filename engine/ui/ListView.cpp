/*
 * Keeps a vector of item pointers in step with the node's children and turns that order, plus the
 * scroll offset, into positions. Additions meet in insertItem and single removals in the
 * removeChild override, which also catches items removed as plain children. Content length, jump
 * offsets and placement all measure through itemSize, so they agree on where an item lies.
 */
#include "ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace engine {

ListView::~ListView() {
    if (_model) _model->release();
}

void ListView::addItem(Widget* item) { insertItem(item, ssize_t(_items.size())); }

void ListView::insertItem(Widget* item, ssize_t index) {
    if (!item) return;
    if (item->getParent()) {
        log("ui: ListView \"%s\": an item that has a parent already is refused; clone it or remove it first",
            _name.c_str());
        return;
    }
    index = std::clamp<ssize_t>(index, 0, ssize_t(_items.size()));
    _items.insert(_items.begin() + index, item);
    addChild(item);
    placeChildren();
}

void ListView::removeItem(ssize_t index) {
    if (index < 0 || size_t(index) >= _items.size()) return;
    removeChild(_items[size_t(index)], true);
}

void ListView::removeLastItem() {
    if (!_items.empty()) removeItem(ssize_t(_items.size()) - 1);
}

// Each pass relies on removeItem reaching removeChild, which shrinks the vector; without that the
// loop would not end.
void ListView::removeAllItems() {
    while (!_items.empty()) removeItem(ssize_t(_items.size()) - 1);
    jumpToOffset(0);
}

Widget* ListView::getItem(ssize_t index) const {
    return index >= 0 && size_t(index) < _items.size() ? _items[size_t(index)] : nullptr;
}

ssize_t ListView::getIndex(const Widget* item) const {
    auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : ssize_t(it - _items.begin());
}

void ListView::setItemTemplate(Widget* model) {
    // The new clone is retained before the old template is released, so passing in the current
    // template works. Null just clears it.
    Widget* copy = model ? model->clone() : nullptr;
    if (copy) copy->retain();
    if (_model) _model->release();
    _model = copy;
}

void ListView::addTemplateItem() {
    if (_model) addItem(_model->clone());
}

void ListView::insertTemplateItem(ssize_t index) {
    if (_model) insertItem(_model->clone(), index);
}

void ListView::setItemSpacing(float margin) {
    _margin = std::isfinite(margin) ? std::max(margin, 0.0f) : 0;
    placeChildren();
}

void ListView::jumpToItem(ssize_t index) {
    float along = 0;
    // Adds up the items before the target: heights 100 and 50 with margin 10 put item 2 at 110 +
    // 60 = 170. A negative index gives 0.
    for (ssize_t i = 0; i < index && size_t(i) < _items.size(); ++i) {
        Size s = itemSize(_items[size_t(i)]);
        along += (_direction == Direction::VERTICAL ? s.height : s.width) + _margin;
    }
    jumpToOffset(along);
}

void ListView::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_items.begin(), _items.end(), child);
    bool wasItem = it != _items.end();
    // The vector holds no reference of its own, so the pointer must leave it before the base class
    // lets go of the child.
    if (wasItem) _items.erase(it);
    ScrollView::removeChild(child, cleanup);
    // The shorter list may end before the old offset: scrolled to 500 with a new maximum of 420,
    // it moves back to 420.
    if (wasItem) setOffset(std::min(_scroll, getMaxScrollOffset()));
}

void ListView::removeAllChildren(bool cleanup) {
    _items.clear();
    ScrollView::removeAllChildren(cleanup);
    setOffset(0);
}

void ListView::copyOwnProperties(const Widget* model) {
    ScrollView::copyOwnProperties(model);
    auto* m = static_cast<const ListView*>(model);
    _margin = m->_margin;
    if (m->_model) setItemTemplate(m->_model);
}

// Cloned widgets must go through addItem to enter the vector; other nodes become plain children
// that the list doesn't place.
void ListView::addClonedChild(Node* child) {
    auto* w = dynamic_cast<Widget*>(child);
    if (w)
        addItem(w);
    else
        addChild(child);
}

// The absolute scale keeps a flipped item (scale -1) from taking up negative room.
Size ListView::itemSize(const Widget* item) {
    const Size& s = item->getContentSize();
    return Size(s.width * std::fabs(item->getScaleX()), s.height * std::fabs(item->getScaleY()));
}

float ListView::getContentLength() const {
    float total = 0;
    for (const Widget* item : _items) {
        Size s = itemSize(item);
        total += _direction == Direction::VERTICAL ? s.height : s.width;
    }
    // Margins lie only between items: three of 100 with margin 10 make 320.
    if (_items.size() > 1) total += _margin * float(_items.size() - 1);
    return total;
}

void ListView::placeChildren() {
    float along = 0;
    for (Widget* item : _items) {
        Size s = itemSize(item);
        const Vec2& a = item->getAnchorPoint();
        if (_direction == Direction::VERTICAL) {
            // Y grows upwards, so stacking starts at the list's height: in a list 300 high at
            // scroll 0, items of 100 with margin 10 get bottoms 200 and 90. Scrolling raises them.
            float bottom = _contentSize.height + _scroll - along - s.height;
            item->setPosition(Vec2(a.x * s.width, bottom + a.y * s.height));
            along += s.height + _margin;
        } else {
            float left = along - _scroll;
            item->setPosition(Vec2(left + a.x * s.width, a.y * s.height));
            along += s.width + _margin;
        }
    }
}

} // namespace engine
