#pragma once
// The world map: one page of the level select. A page is a wide strip described by
// "layermap/N.xml": animated background skeletons, the level locations joined by dotted curved
// paths, and at each location a level button (or a lock). The player drags the strip, which glides
// on after release, and taps an unlocked level to start it through the loading screen. The page
// layer is rebuilt from scratch for every page shown; its HUD (LevelMap_Hud) sits on top.

#include <map>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "scene/Layer.h"
#include "ui/Widget.h"

namespace engine {
class Sprite;
class Touch;
class Event;
} // namespace engine

class LevelMap_Hud;
class FocusScope;

/// The dots of one cubic Bezier path (p0, c1, c2, p3), about 18 points apart, neither end included.
std::vector<engine::Vec2> buildPoints(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                                      const engine::Vec2& p3);

class LevelMapLayer : public engine::Layer {
public:
    /// One item of a page file: attribute name → text.
    using Item = std::map<std::string, std::string>;

    /// One level location: where its button stands and how the path to the next location bends.
    struct Location {
        engine::Vec2 position;             ///< y raised for screens taller than 720
        engine::Vec2 controlA, controlB;   ///< the inner control points of the path to the next one
        std::vector<engine::Sprite*> dots; ///< the path leaving here; children of the content node
        engine::Node* node = nullptr;      ///< the level button or the lock; a child of the content node
    };

    /// The drag in progress: what is dragged and where finger and node were when it began.
    class ScrollTouchInfo : public engine::RefCounted {
    public:
        static ScrollTouchInfo* create() { return engine::created(new (std::nothrow) ScrollTouchInfo()); }
        bool init() { return true; }
        /// Clamps a strip position so that the strip (its content size times its scale) never shows
        /// space past its ends: x in [view width − strip width, 0], y in [view height − strip height, 0].
        engine::Vec2 fitPosition(const engine::Vec2& position, const engine::Size& viewSize) const;

        engine::Node* node = nullptr; ///< the content node once a drag began (not owned), else nullptr
        engine::Vec2 touchStart;      ///< the finger where the drag began (design points)
        engine::Vec2 nodeStart;       ///< the node's position where the drag began
    };

    /// The parsed page file: section name → its items in file order. Emptied by every page load.
    static std::map<std::string, std::vector<Item>> _dataMap;

    static LevelMapLayer* create() { return engine::created(new (std::nothrow) LevelMapLayer()); }
    /// Logs the screen, makes the strip, the drag listener and the HUD, plays the map's music.
    bool init() override;

    /// A new scene showing page `mapIndex` (0 reads as 1) replaces the running one. Every screen
    /// that leads to the map calls this, usually with UserData::getMapIndex(). Returns the page
    /// layer (owned by its scene), or nullptr when it could not be made.
    static LevelMapLayer* replaceScene(int mapIndex);

    /// Reads "layermap/N.xml" into _dataMap and tells the HUD the page. A page whose file is missing
    /// shows page 1 instead.
    void loadDataXml(int mapIndex);
    /// One looping skeleton per "background" item.
    void loadBackGrounds();
    void loadBackGround(const Item& item);
    /// One Location per "locations" item, in order.
    void loadLocations();
    void loadLocation(const Item& item);
    /// The first "attributes" item: the start level and the strip's width (its height is the
    /// visible height).
    void loadAttrMap();
    /// Removes every dot and location node, then builds each path and each button or lock again.
    void activateLocations();
    /// The dotted path from location i − 1 to location i (nothing for i = 0); the flag is unused.
    void buildCurve(int i, bool unused);
    /// The level button of location i, or its lock when the level before it is not completed.
    void buildLevelButton(int i);

    /// A level button: on touch ended, a click and the curtain closing into that level's loading screen.
    void cb_showChoose(engine::RefCounted* sender, engine::Widget::TouchPhase event, int level);

    /// Drag handlers of the layer's all-at-once touch listener.
    void scrollBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void scrollMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void scrollEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    /// The glide: each frame (whatever its length) the strip moves by the velocity, which decays.
    void update(float dt) override;

    engine::Node* getContent() const { return _content; }
    LevelMap_Hud* getHud() const { return _hud; }
    FocusScope* getFocusScope() const { return _focus; }
    int getStartLevel() const { return _startLevel; }
    const std::string& getPageFileName() const { return _pageFileName; }
    const std::vector<Location>& getLocations() const { return _locations; }
    bool isTouching() const { return _touching; }
    /// Points per frame.
    const engine::Vec2& getVelocity() const { return _velocity; }
    ScrollTouchInfo* getScrollTouchInfo() const { return _scroll.get(); }

    /// The focus group of the level buttons: moving along the path prefers the next level.
    static constexpr int kLevelButtonGroup = 1;

private:
    LevelMapLayer() = default;
    /// How much every y of the page file is raised on screens taller than 720.
    float raise() const;
    /// The strip moves so that a focused level button is well inside the screen.
    void revealButton(engine::Widget* button);
    void removeLocationNode(Location& location);

    engine::Node* _content = nullptr; // child of the layer
    LevelMap_Hud* _hud = nullptr;     // child of the layer
    FocusScope* _focus = nullptr;     // child of the layer
    int _startLevel = 1;
    std::string _pageFileName;
    std::vector<Location> _locations;
    bool _touching = false;
    int _dragTouchId = -1;
    engine::Vec2 _velocity;
    engine::Vec2 _lastDragOffset;
    engine::Retained<ScrollTouchInfo> _scroll;
    bool _leaving = false; // a level was chosen: the curtain is closing
};
