#pragma once
// The paged help screen opened from the world map: the player swipes through its pages (or turns
// them with the arrow keys) while a marker moves over the row of page dots, and closes it with a
// button.

#include "scene/Layer.h"
#include "ui/Widget.h"

namespace engine {
class PageView;
class Timeline;
} // namespace engine

class TutorialLayer : public engine::Layer {
public:
    /// The dialog's fixed name in the running scene.
    static constexpr const char* kChildName = "TutorialLayer";

    static TutorialLayer* create() { return engine::created(new (std::nothrow) TutorialLayer()); }
    /// The remote's group 2, the layout as "csb", the page marker on the first dot, the handlers.
    bool init() override;

    /// Whether a tutorial is a direct child of the running scene.
    static bool have();
    /// Makes a tutorial, adds it to the running scene (depth 2) and shows it at once; returns it
    /// (owned by the scene), or nullptr when there is no running scene.
    static TutorialLayer* addToCurrentScene();

    /// Hides the layout and shows it with the "in" animation after `delay` seconds; returns when
    /// "in" will have ended (delay + its length, seconds).
    float show(float delay);
    /// Plays "out" once; returns its length in seconds.
    float hide();

    /// "btn_close": on touch ended, a click, the "out" animation, then the dialog goes.
    void cb_close(engine::RefCounted* sender, engine::Widget::TouchPhase event);
    /// A page turn of "PageView_1": the marker moves onto the dot of the page now shown.
    void pageViewEvent(engine::PageView* sender);

    engine::Node* getPageMarker() const { return _pageMarker; }
    engine::PageView* getPageView() const { return _pageView; }
    /// The dot of page n (from 1), or nullptr.
    engine::Node* getPageDot(int n) const;

private:
    TutorialLayer() = default;
    /// Turns to the page before or after the current one; false at either end.
    bool turnPage(int step);

    engine::Timeline* _timeline = nullptr; // the layout's, owned by it
    engine::Node* _ui = nullptr;           // "ui", owned by the layout
    engine::Node* _pageMarker = nullptr;   // "page_index", owned by the layout
    engine::PageView* _pageView = nullptr; // "PageView_1", owned by the layout
    bool _closing = false;
};
