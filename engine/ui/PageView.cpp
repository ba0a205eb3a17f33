/*
 * Gives each page a slot one view long and keeps the current index, the scroll offset and the page
 * vector consistent. Inserting, removing and resizing adjust the index where needed and set the
 * offset to match it, without an event. Finger release goes through scrollToPage to changePage,
 * the one place that calls the callback.
 */
#include "ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace engine {

bool PageView::init() {
    if (!ScrollView::init()) return false;
    _direction = Direction::HORIZONTAL;
    _scrollBar = false;
    _inertia = false;
    return true;
}

void PageView::addPage(Widget* page) { insertPage(page, ssize_t(_pages.size())); }

void PageView::insertPage(Widget* page, ssize_t index) {
    if (!page) return;
    if (page->getParent()) {
        log("ui: PageView \"%s\": a page that has a parent already is refused", _name.c_str());
        return;
    }
    if (page->getContentSize() == Size::ZERO) page->setContentSize(_contentSize);
    index = std::clamp<ssize_t>(index, 0, ssize_t(_pages.size()));
    _pages.insert(_pages.begin() + index, page);
    addChild(page);
    // Inserting at 0 while page 1 is shown makes the index 2. The very first page is excluded,
    // since nothing was shown before it and the index must stay 0.
    if (index <= _current && _pages.size() > 1) ++_current; // the shown page stays shown
    _current = std::clamp<ssize_t>(_current, 0, ssize_t(_pages.size()) - 1);
    setOffset(float(_current) * pageLength());
}

void PageView::removePage(Widget* page) { removeChild(page, true); }

void PageView::removePageAtIndex(ssize_t index) {
    if (Widget* p = getItem(index)) removePage(p);
}

void PageView::removeAllPages() {
    while (!_pages.empty()) removePage(_pages.back());
}

Widget* PageView::getItem(ssize_t index) const {
    return index >= 0 && size_t(index) < _pages.size() ? _pages[size_t(index)] : nullptr;
}

void PageView::setCurrentPageIndex(ssize_t index) {
    if (_pages.empty()) return;
    _current = std::clamp<ssize_t>(index, 0, ssize_t(_pages.size()) - 1);
    jumpToOffset(float(_current) * pageLength());
}

void PageView::scrollToPage(ssize_t index) {
    if (_pages.empty()) return;
    index = std::clamp<ssize_t>(index, 0, ssize_t(_pages.size()) - 1);
    // The index changes as the glide starts, so the callback runs before the page has arrived.
    scrollToOffset(float(index) * pageLength(), _turnSeconds);
    changePage(index);
}

void PageView::changePage(ssize_t index) {
    if (index == _current) return;
    _current = index;
    if (_pageCallback) {
        // A copy is called, so a callback that replaces itself through onPageTurn doesn't destroy
        // the function being run. The index is already the new one by then.
        auto callback = _pageCallback;
        callback(this);
    }
}

// Measures the drag from the current page's resting offset: with pages of 300, passing 50 turns
// one page, and a fast flick does so at any distance. Otherwise the target stays the current page
// and the view glides back. A target before the first or past the last page is clamped by
// scrollToPage, so it fires no event.
void PageView::onRelease() {
    if (_pages.empty()) return;
    float page = pageLength();
    float moved = _scroll - float(_current) * page;
    ssize_t target = _current;
    if (_dragging && (moved > page * kTurnShare || _velocity > kFlickSpeed))
        ++target;
    else if (_dragging && (moved < -page * kTurnShare || _velocity < -kFlickSpeed))
        --target;
    scrollToPage(target);
}

void PageView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    // The offset depends on the page length: on page 2, growing from 300 to 400 moves it from 600
    // to 800.
    setOffset(float(_current) * pageLength());
}

void PageView::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_pages.begin(), _pages.end(), child);
    bool wasPage = it != _pages.end();
    if (wasPage) {
        // Removing page 0 while page 2 is shown makes the index 1, the same page. If the shown
        // page itself goes, its successor takes over the index, or the new last page after the
        // clamp below.
        if (it - _pages.begin() < _current) --_current;
        _pages.erase(it);
    }
    ScrollView::removeChild(child, cleanup);
    if (wasPage) {
        // The empty case is split off because clamp needs a lower bound no greater than the upper,
        // which would be -1 here.
        _current = _pages.empty() ? 0 : std::clamp<ssize_t>(_current, 0, ssize_t(_pages.size()) - 1);
        setOffset(float(_current) * pageLength());
    }
}

void PageView::removeAllChildren(bool cleanup) {
    _pages.clear();
    _current = 0;
    ScrollView::removeAllChildren(cleanup);
    setOffset(0);
}

// Neither the callback nor the current index is copied here. Pages appended by addClonedChild
// leave the index alone, so a fresh clone starts on page 0.
void PageView::copyOwnProperties(const Widget* model) {
    ScrollView::copyOwnProperties(model);
    _turnSeconds = static_cast<const PageView*>(model)->_turnSeconds;
}

void PageView::addClonedChild(Node* child) {
    if (auto* w = dynamic_cast<Widget*>(child))
        addPage(w);
    else
        addChild(child);
}

float PageView::getContentLength() const { return float(_pages.size()) * pageLength(); }

void PageView::placeChildren() {
    float page = pageLength();
    for (size_t i = 0; i < _pages.size(); ++i) {
        Widget* p = _pages[i];
        const Vec2& a = p->getAnchorPoint();
        const Size& s = p->getContentSize();
        Vec2 size(s.width * std::fabs(p->getScaleX()), s.height * std::fabs(p->getScaleY()));
        // Slots advance by the view's length, whatever the page's own size; a smaller page sits at
        // its slot's left and bottom edges. At scroll 300 with length 300, page 1 has its left
        // edge at 0.
        if (_direction == Direction::HORIZONTAL)
            p->setPosition(Vec2(float(i) * page - _scroll + a.x * size.x, a.y * size.y));
        else
            p->setPosition(Vec2(a.x * size.x, _contentSize.height + _scroll - float(i + 1) * page + a.y * size.y));
    }
}

} // namespace engine
