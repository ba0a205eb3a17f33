#pragma once
// Pages side by side (or stacked, vertical) that the finger swipes through one at a time. A drag
// of more than a sixth of a page, or a flick, turns to the neighbouring page when the finger lets
// go; otherwise the page springs back. Each change of the current page fires the page-turn event.

#include <functional>
#include <vector>

#include "ui/ScrollView.h"

namespace engine {

class PageView : public ScrollView {
public:
    using PageTurnCallback = std::function<void(PageView* sender)>;

    /// An empty horizontal page view (in the release pool).
    static PageView* create() { return engine::created(new (std::nothrow) PageView()); }
    bool init() override;

    /// Appends a page (retained as a child); a page of size 0 × 0 takes the page view's size.
    void addPage(Widget* page);
    void insertPage(Widget* page, ssize_t index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const std::vector<Widget*>& getPages() const { return _pages; }
    size_t getPageCount() const { return _pages.size(); }
    /// The page at `index`, or nullptr.
    Widget* getItem(ssize_t index) const;

    /// The page shown (or being turned to), from 0.
    ssize_t getCurrentPageIndex() const { return _current; }
    /// Shows a page at once (clamped; no event).
    void setCurrentPageIndex(ssize_t index);
    /// Glides to a page (clamped); fires the page-turn event when the page changes.
    void scrollToPage(ssize_t index);
    /// Seconds a page turn takes.
    void setPageTurnSeconds(float seconds) { _turnSeconds = seconds > 0 ? seconds : 0; }

    /// The page-turn callback (replaces the previous one).
    void onPageTurn(PageTurnCallback callback) { _pageCallback = std::move(callback); }

    void setContentSize(const Size& size) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup) override;

    /// Share of a page a drag must pass to turn it.
    static constexpr float kTurnShare = 1.0f / 6;
    /// Speed (points per second) of a flick that turns the page whatever its length.
    static constexpr float kFlickSpeed = 600;

protected:
    PageView() = default;
    Widget* createBlank() const override { return PageView::create(); }
    void copyOwnProperties(const Widget* model) override;
    void addClonedChild(Node* child) override;
    float getContentLength() const override;
    void placeChildren() override;
    void onRelease() override;
    float pageLength() const { return getViewLength(); }
    void changePage(ssize_t index);

    std::vector<Widget*> _pages; // children, in order (not separately retained)
    ssize_t _current = 0;
    float _turnSeconds = 0.3f;
    PageTurnCallback _pageCallback;
};

} // namespace engine
