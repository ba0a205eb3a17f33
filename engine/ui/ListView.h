#pragma once
// A scrolling list of widgets (its items), stacked from the top down (vertical, the default) or
// from the left (horizontal), a margin apart. Items are children of the list; the list places them.
// A vertical list puts each item's left edge on its own left edge; a horizontal one puts each
// item's bottom edge on its bottom edge.

#include <vector>

#include "ui/ScrollView.h"

namespace engine {

class ListView : public ScrollView {
public:
    /// An empty vertical list (in the release pool).
    static ListView* create() { return engine::created(new (std::nothrow) ListView()); }
    ~ListView() override;

    /// Appends an item (retained as a child).
    void addItem(Widget* item);
    /// Inserts an item at `index` (clamped to 0..count).
    void insertItem(Widget* item, ssize_t index);
    /// Removes the item at `index` (with cleanup); nothing for an index out of range.
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    /// The item at `index`, or nullptr.
    Widget* getItem(ssize_t index) const;
    const std::vector<Widget*>& getItems() const { return _items; }
    size_t getItemCount() const { return _items.size(); }
    /// Position of `item` in the list, or -1.
    ssize_t getIndex(const Widget* item) const;

    /// A template for the default items (a clone is kept).
    void setItemTemplate(Widget* model);
    Widget* getItemTemplate() const { return _model; }
    /// Appends / inserts a clone of the item model (nothing without one).
    void addTemplateItem();
    void insertTemplateItem(ssize_t index);

    void setItemSpacing(float margin);
    float getItemSpacing() const { return _margin; }
    /// Scrolls so that item `index` is at the top (or left), as far as the list allows.
    void jumpToItem(ssize_t index);

    // Children removed by any path stop being items.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup) override;

protected:
    ListView() = default;
    Widget* createBlank() const override { return ListView::create(); }
    void copyOwnProperties(const Widget* model) override;
    void addClonedChild(Node* child) override;
    float getContentLength() const override;
    void placeChildren() override;
    static Size itemSize(const Widget* item);

    std::vector<Widget*> _items; // children of the list, in order (not separately retained)
    Widget* _model = nullptr;    // retained
    float _margin = 0;
};

} // namespace engine
