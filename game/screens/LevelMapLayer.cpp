/*
 * Builds one scrollable page of the world map from an XML page file and starts the level chosen on
 * it. replaceScene() drives the loading: loadDataXml() fills the static _dataMap, the loaders turn
 * its sections into backgrounds, locations and page attributes, and activateLocations() creates
 * the dotted paths and level buttons last, since it needs all of those. Everything that scrolls is
 * a child of _content. Touches, the per-frame glide and focus changes all move that one node and
 * clamp it to the same limits. Choosing a level sets _leaving, which blocks further choices while
 * the curtain closes.
 */
#include "screens/LevelMapLayer.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/Factory.h"
#include "assets/SkeletonRendererCache.h"
#include "controls/ControllTivi.h"
#include "controls/FocusScope.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/Resets.h"
#include "input/EventDispatcher.h"
#include "input/Touch.h"
#include "persistence/UserData.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "screens/LevelMap_Hud.h"
#include "services/AnalyticsManager.h"
#include "services/Orvlog.h"
#include "services/Utils.h"
#include "shell/LoadingLayer.h"
#include "shell/Sound.h"
#include "shell/TranScene.h"
#include "stage/Stage.h"
#include "ui/BitmapText.h"
#include "ui/Text.h"
#include "utils/Conversions.h"
#include "utils/Kit.h"
#include "utils/VisibleRect.h"

using namespace engine;

std::map<std::string, std::vector<LevelMapLayer::Item>> LevelMapLayer::_dataMap;

namespace {
// Registers at static initialisation; the comma expression only turns the call into a value for
// the constant. The lambda empties the page data when the Game stage is reset, because _dataMap is
// static and outlives any one layer.
[[maybe_unused]] const bool g_pageListed =
    (Resets::add(ResetStage::Game, "game.world-map-page", [] { LevelMapLayer::_dataMap.clear(); }), true);
} // namespace

// ---- the dotted paths ---------------------------------------------------------------------------

namespace {

// Points between neighbouring dots of a path.
constexpr float kDotSpacing = 18;
constexpr float kShortestSegment = 5;
// Largest difference between the slopes of two neighbouring half segments that still counts as
// straight.
constexpr float kSlopeTolerance = 0.2f;
// A path whose control polygon is longer than this comes from a broken page file: drawing it
// would take millions of dots.
constexpr float kLongestPath = 100000;
// Locations past this index get no path.
constexpr int kMaxLocationIndex = 100000;
// How far a focused level button stays from the screen's sides.
constexpr float kRevealMargin = 160;

Vec2 bezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t) {
    // Cubic Bézier weights, which add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8; at 0 and
    // 1 the curve meets p0 and p3 exactly.
    const float u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * t * u * u) + c2 * (3 * t * t * u) + p3 * (t * t * t);
}

bool isFinite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

/// Change of x per change of y; 0 for a level step.
float slopeOf(const Vec2& d) { return d.y == 0 ? 0 : d.x / d.y; }

} // namespace

std::vector<Vec2> buildPoints(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    std::vector<Vec2> dots;
    if (!isFinite(p0) || !isFinite(c1) || !isFinite(c2) || !isFinite(p3)) return dots;
    // A Bézier curve is never longer than its control polygon, so this cheap sum bounds the work
    // below: at 18 points a dot, an accepted path gets fewer than 5,600 dots.
    if ((c1 - p0).length() + (c2 - c1).length() + (p3 - c2).length() > kLongestPath) {
        log("world map: a path from %.0fx%.0f is over %.0f points long; it gets no dots", p0.x, p0.y, kLongestPath);
        return dots;
    }

    // Samples at five parameters, then refined where the path bends.
    std::vector<Vec2> points;
    std::vector<float> ts;
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        points.push_back(bezier(p0, c1, c2, p3, t));
        ts.push_back(t);
    }
    // Walks the segments from left to right. points and ts must stay the same length and order,
    // because ts[k] is the parameter that produced points[k]. The size is read again each time, as
    // the loop body inserts samples.
    for (size_t k = 0; k + 1 < points.size();) {
        // Copied rather than referenced, because the insert below may move the vector's storage.
        const Vec2 p = points[k];
        const float tP = ts[k];
        ++k;
        Vec2 q = points[k];
        float tQ = ts[k];
        // Halves the stretch next to p until it is short or straight enough. Between t = 0 and
        // 0.25 it tries 0.125, then 0.0625. Each accepted midpoint goes in before the old end, so
        // the right-hand halves are examined when the outer loop reaches them.
        for (;;) {
            tQ = (tP + tQ) / 2;
            const Vec2 m = bezier(p0, c1, c2, p3, tQ);
            const Vec2 d = m - p;
            // Written as a negated comparison so that a NaN length also ends the loop. Halving
            // keeps shrinking this distance, so the loop terminates.
            if (!(d.length() >= kShortestSegment)) break;
            const Vec2 e = q - m;
            // Compares the direction before and after the midpoint. Steps of (10,10) and (10,8)
            // have slopes 1 and 1.25; the difference of 0.25 exceeds 0.2, so the midpoint is kept.
            if (!(std::fabs(slopeOf(d) - slopeOf(e)) > kSlopeTolerance)) break;
            points.insert(points.begin() + long(k), m);
            ts.insert(ts.begin() + long(k), tQ);
            q = m;
        }
    }

    // Dots at even steps along the samples; the start itself gets none.
    Vec2 cursor = points.front();
    float acc = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const Vec2& s = points[i];
        float dist = (s - cursor).length();
        if (dist > kDotSpacing - acc) {
            while ((s - cursor).length() > kDotSpacing) {
                const Vec2 d = s - cursor;
                // Steps exactly one spacing straight towards the sample, so dots sit on the
                // sampled polyline's chords, not precisely on the curve.
                cursor = cursor + d * (kDotSpacing / d.length());
                dots.push_back(cursor);
            }
            acc = 0;
        }
        acc += (s - cursor).length();
    }
    return dots;
}

// ---- the strip's clamp --------------------------------------------------------------------------

namespace {
Vec2 fitStrip(const Node* strip, const Vec2& position, const Size& viewSize) {
    const Size& size = strip->getContentSize();
    const float w = size.width * strip->getScaleX(), h = size.height * strip->getScaleY();
    // Keeps the view covered by the strip. A strip 3000 wide in a 1280 view may sit between x =
    // -1720 and 0. When the strip is narrower than the view the second bound wins: at 1000 wide, x
    // is fixed at 280. With a strip exactly as high as the view, y is fixed at 0.
    return {std::max(std::min(position.x, 0.0f), viewSize.width - w),
            std::max(std::min(position.y, 0.0f), viewSize.height - h)};
}
} // namespace

Vec2 LevelMapLayer::ScrollTouchInfo::fitPosition(const Vec2& position, const Size& viewSize) const {
    return node ? fitStrip(node, position, viewSize) : position;
}

// ---- building the page --------------------------------------------------------------------------

bool LevelMapLayer::init() {
    if (!Layer::init()) return false;
    AnalyticsManager::shared()->logEvent("LAYER_SELECT_LEVEL");

    _scroll = Retained<ScrollTouchInfo>(ScrollTouchInfo::create());
    _content = Node::create();
    _content->setName("content");
    _content->setContentSize(VisibleRect::getVisibleRect().size);
    addChild(_content, 0);
    _focus = FocusScope::attachTo(this);
    // Keeps the focused level on screen when focus moves without a drag.
    _focus->setFocusListener([this](Widget* button) { revealButton(button); });

    auto* drag = MultiTouchListener::create();
    drag->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { scrollBegan(t, e); };
    drag->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { scrollMoved(t, e); };
    drag->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { scrollEnded(t, e); };
    // A cancelled touch ends the drag like a lifted finger; otherwise _touching would stay set and
    // update() would never start the glide.
    drag->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { scrollEnded(t, e); };
    EventDispatcher::getInstance()->addListenerForNode(drag, this);

    _hud = LevelMap_Hud::create();
    if (_hud) addChild(_hud, 1, "LevelMap_Hud");

    Sound::PlayMusicF("bg_music_menu", true);
    scheduleUpdate();
    return true;
}

LevelMapLayer* LevelMapLayer::replaceScene(int mapIndex) {
    Scene* scene = Scene::create();
    LevelMapLayer* layer = LevelMapLayer::create();
    if (!scene || !layer) {
        log("world map: the page could not be made; the current screen stays");
        return nullptr;
    }
    // The order matters. The data comes first, as the loaders read _dataMap; loadAttrMap() must
    // precede activateLocations(), which needs _startLevel for the level numbers and the strip's
    // width for clamping when a button takes the focus.
    layer->loadDataXml(mapIndex);
    layer->loadBackGrounds();
    layer->loadLocations();
    layer->loadAttrMap();
    layer->activateLocations();
    scene->addChild(layer, 1, "LevelMapLayer");
    Stage::getInstance()->replaceScene(scene);
    return layer;
}

// Page coordinates are laid out for a height of 720. On a visible height of 960 everything is
// lifted by 120, which keeps the page vertically centred.
float LevelMapLayer::raise() const { return (VisibleRect::getVisibleHeight() - 720) * 0.5f; }

void LevelMapLayer::loadDataXml(int mapIndex) {
    // The map is static, so the previous page's sections would otherwise remain. Emptying it first
    // also means each early return below leaves a page without levels, which the loaders accept.
    _dataMap.clear();
    // Index 0 stands for page 1.
    int page = mapIndex == 0 ? 1 : mapIndex;
    auto fileOf = [](int n) {
        char name[32];
        std::snprintf(name, sizeof name, "layermap/%d.xml", n);
        return std::string(name);
    };
    auto* files = Files::getInstance();
    if (page != 1 && !files->exists(fileOf(page))) {
        // A save file from elsewhere (or a broken one) may name a page that does not exist.
        log("world map: %s is missing; showing page 1", fileOf(page).c_str());
        page = 1;
    }
    if (_hud) {
        _hud->setMapIndex(page);
        _hud->setup();
    }
    _pageFileName = fileOf(page);
    Orvlog::e("loadDataXml file exist crrash 2 %s", _pageFileName.c_str());

    const std::string text = files->readText(_pageFileName);
    if (text.empty()) {
        log("world map: %s is missing or empty; the page has no levels", _pageFileName.c_str());
        return;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        log("world map: %s is not XML (%s); the page has no levels", _pageFileName.c_str(), doc.ErrorStr());
        return;
    }
    // Each child of the root is a section, stored under its element name; each of the section's
    // children becomes one map from attribute name to value. The strings are copied, so nothing
    // refers to the document after this function.
    for (auto* section = doc.RootElement()->FirstChildElement(); section; section = section->NextSiblingElement()) {
        std::vector<Item> items;
        for (auto* item = section->FirstChildElement(); item; item = item->NextSiblingElement()) {
            Item attributes;
            for (auto* a = item->FirstAttribute(); a; a = a->Next()) attributes[a->Name()] = a->Value();
            items.push_back(std::move(attributes));
        }
        // A section given twice keeps the later one.
        _dataMap[section->Name()] = std::move(items);
    }
}

namespace {
std::string textOf(const LevelMapLayer::Item& item, const char* key) {
    // A missing attribute reads the same as an empty one.
    auto it = item.find(key);
    return it == item.end() ? std::string() : it->second;
}
} // namespace

void LevelMapLayer::loadBackGrounds() {
    auto it = _dataMap.find("background");
    if (it == _dataMap.end()) return;
    for (const Item& item : it->second) loadBackGround(item);
}

void LevelMapLayer::loadBackGround(const Item& item) {
    const std::string name = textOf(item, "image");
    SkeletonAnimation* skeleton = SkeletonRendererCache::share()->getSkeletonAnimation(name);
    // A background whose skeleton cannot be had is left out; the others still load.
    if (!skeleton) return;
    skeleton->setName(name);
    Vec2 position = strTo<Vec2>(textOf(item, "pos"));
    position.y += raise();
    skeleton->setPosition(position);
    _content->addChild(skeleton, strTo<int>(textOf(item, "z")));
    skeleton->setAnimation(0, textOf(item, "animation"), true);
}

void LevelMapLayer::loadLocations() {
    auto it = _dataMap.find("locations");
    if (it == _dataMap.end()) return;
    for (const Item& item : it->second) loadLocation(item);
}

void LevelMapLayer::loadLocation(const Item& item) {
    const Vec2 up(0, raise());
    Location location;
    location.position = strTo<Vec2>(textOf(item, "pos")) + up;
    // Both control points shape the path from this location to the next one. They are lifted with
    // the position so that the curve keeps its form on taller screens.
    location.controlA = strTo<Vec2>(textOf(item, "controlA")) + up;
    location.controlB = strTo<Vec2>(textOf(item, "controlB")) + up;
    _locations.push_back(std::move(location));
}

void LevelMapLayer::loadAttrMap() {
    auto it = _dataMap.find("attributes");
    if (it == _dataMap.end() || it->second.empty()) {
        // Nothing says how wide the strip is or where the page starts: a screen-wide page from level 1.
        log("world map: %s has no attributes; the page starts at level 1 and does not scroll", _pageFileName.c_str());
        _startLevel = 1;
        _content->setContentSize(VisibleRect::getVisibleRect().size);
        return;
    }
    // Only the first entry of the section counts.
    const Item& attributes = it->second.front();
    _startLevel = strTo<int>(textOf(attributes, "start_level"));
    // Only the width is taken from the page. The height is the visible one, so the strip scrolls
    // sideways but not up or down.
    _content->setContentSize(Size(strTo<Size>(textOf(attributes, "size")).width, VisibleRect::getVisibleHeight()));
}

void LevelMapLayer::removeLocationNode(Location& location) {
    if (!location.node) return;
    // Leaves the focus scope before being detached, while the node is certain to exist. Locks that
    // are not widgets skip this step.
    if (auto* button = dynamic_cast<Widget*>(location.node)) _focus->removeButton(button);
    location.node->removeFromParent();
    location.node = nullptr;
}

void LevelMapLayer::activateLocations() {
    // Clears whatever an earlier call built, so calling this again replaces dots and buttons
    // instead of doubling them.
    for (Location& location : _locations) {
        for (Sprite* dot : location.dots) dot->removeFromParent();
        location.dots.clear();
        removeLocationNode(location);
    }
    for (int i = 0; i < int(_locations.size()); ++i) {
        buildCurve(i, false);
        buildLevelButton(i);
    }
}

void LevelMapLayer::buildCurve(int i, bool) {
    // A path joins location i - 1 to i, so the first location has none: three locations give two
    // paths.
    if (i <= 0 || i > kMaxLocationIndex || i >= int(_locations.size())) return;
    Location& from = _locations[size_t(i - 1)];
    const Location& to = _locations[size_t(i)];
    for (const Vec2& point : buildPoints(from.position, from.controlA, from.controlB, to.position)) {
        Sprite* dot = Sprite::create("point.png");
        if (!dot) return;
        dot->setPosition(point);
        _content->addChild(dot, 1);
        // Dots belong to the location where the path starts. The pointers are plain; _content
        // holds the sprites.
        from.dots.push_back(dot);
    }
}

void LevelMapLayer::buildLevelButton(int i) {
    if (i < 0 || i >= int(_locations.size())) return;
    Location& location = _locations[size_t(i)];
    // Level numbers follow from the order of locations: with a start level of 21, the location at
    // index 4 is level 25.
    const int level = _startLevel + i;
    Node* layout = Factory::getNodeCSB("cos/button_level_map.csb");
    if (!layout) return;
    // Done only once the layout has loaded, so a failed load keeps the existing node.
    removeLocationNode(location);

    // Locked until the level before it is completed.
    if (UserData::share()->getLevelMapComplete() < level - 1) {
        Node* lock = layout->getChildByName("lock");
        if (!lock) return;
        // Holds the node between the two parents; removal could otherwise release its last
        // reference.
        Retained<Node> keep(lock);
        lock->removeFromParent(false);
        // The node's place in the layout acts as an offset from the location.
        lock->setPosition(location.position + lock->getPosition());
        _content->addChild(lock, 2);
        location.node = lock;
        return;
    }

    auto* button = dynamic_cast<Widget*>(layout->getChildByName("button"));
    if (!button) return;
    if (auto* label = dynamic_cast<BitmapText*>(button->getChildByName("level")))
        label->setString(std::to_string(level));
    else if (auto* text = dynamic_cast<Text*>(button->getChildByName("level")))
        text->setString(std::to_string(level));
    // Captures the level by value, and the same handler serves touch, ControllTivi and the focus
    // scope.
    auto handler = [this, level](RefCounted* sender, Widget::TouchPhase event) { cb_showChoose(sender, event, level); };
    button->onTouch(handler);

    // Reads the array that LayerGameWin::setup() stores, such as ["enable","disable","disable"]:
    // entry 0 controls "star_1". Pictures without an entry keep the layout's visibility.
    const auto stars = Kit::convertJsonArrayStrToList(UserData::share()->getNumberStar(level));
    for (size_t n = 1; n <= stars.size(); ++n)
        if (Node* star = button->getChildByName("star_" + std::to_string(n)))
            star->setVisible(stars[n - 1] == "enable");

    Retained<Widget> keep(button);
    button->removeFromParent(false);
    button->setPosition(location.position + button->getPosition());
    _content->addChild(button, 2);
    location.node = button;

    ControllTivi::share()->pushButton(0, button, handler);
    ControllTivi::share()->setCurrentButton(button);
    // Built in level order: the focus ends on the highest unlocked level of the page.
    _focus->addButton(button, handler, kLevelButtonGroup);
    _focus->setFocus(button);
}

void LevelMapLayer::cb_showChoose(RefCounted* sender, Widget::TouchPhase event, int level) {
    auto* button = dynamic_cast<Widget*>(sender);
    // Runs before the guard, so the button reacts to every phase, not just the release.
    Utils::touchNodeLikeBtn(button, event, 0.05f);
    if (event != Widget::TouchPhase::ENDED || _leaving) return;
    // One level at a time: the curtain is already closing on the first one chosen.
    _leaving = true;
    if (button) button->setEnabled(false);
    Sound::PlaySoundEffect("click", false);
    // Captures only the level, not the layer, so it does not rely on this page still existing when
    // the curtain has closed.
    auto start = [level] {
        if (auto* loading = LoadingLayer::create()) {
            loading->replaceScene();
            loading->setLevelMap(level);
        }
    };
    auto* curtain = TranScene::create();
    if (!curtain) {
        start();
        return;
    }
    // Depth 3 puts the curtain above the content at 0 and the HUD at 1.
    addChild(curtain, 3);
    curtain->goOut(start);
}

// ---- dragging and gliding -----------------------------------------------------------------------

void LevelMapLayer::scrollBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    _scroll->node = _content;
    _scroll->nodeStart = _content->getPosition();
    _scroll->touchStart = touches.front()->getLocation();
    _dragTouchId = touches.front()->getId();
    _touching = true;
}

void LevelMapLayer::scrollMoved(const std::vector<Touch*>& touches, Event*) {
    if (!_scroll->node) return;
    for (Touch* touch : touches) {
        // The finger that began the drag moves the strip; others do not.
        if (touch->getId() != _dragTouchId) continue;
        // Measured from the start of the drag, not from the last move, so clamping at an edge does
        // not add up to a drift between finger and strip.
        const Vec2 offset = touch->getLocation() - _scroll->touchStart;
        _content->setPosition(_scroll->fitPosition(_scroll->nodeStart + offset, VisibleRect::getVisibleRect().size));
        _lastDragOffset = offset;
        return;
    }
}

void LevelMapLayer::scrollEnded(const std::vector<Touch*>& touches, Event*) {
    for (Touch* touch : touches) {
        if (touch->getId() != _dragTouchId) continue;
        _touching = false;
        // Only a fifth of the blended drag speed is carried into the glide.
        _velocity = _velocity * 0.2f;
        return;
    }
}

void LevelMapLayer::update(float) {
    if (_touching) {
        // The glide takes the drag's whole offset, blended over the frames of the drag.
        _velocity = _velocity * 0.25f + _lastDragOffset * 0.75f;
        _lastDragOffset = Vec2(0, 0);
        return;
    }
    if (!_scroll->node) return;
    // Decays per frame, independent of the elapsed time. A release at 75 starts with 15, moves
    // 14.25 on the first frame, and would travel roughly 285 points in all if no edge stops it.
    _velocity = _velocity * 0.95f;
    if (_velocity.length() > 0.01f)
        _content->setPosition(
            _scroll->fitPosition(_content->getPosition() + _velocity, VisibleRect::getVisibleRect().size));
}

void LevelMapLayer::revealButton(Widget* button) {
    // Focused buttons outside the strip must not scroll it.
    if (!button || button->getParent() != _content) return;
    const float width = VisibleRect::getVisibleWidth();
    const float x = FocusScope::centreOf(button).x;
    float shift = 0;
    // On a 1280-wide view, a centre at x = 100 shifts the strip by 60 and one at 1200 shifts it by
    // -80. Between 160 and 1120 nothing moves.
    if (x < kRevealMargin)
        shift = kRevealMargin - x;
    else if (x > width - kRevealMargin)
        shift = width - kRevealMargin - x;
    if (shift == 0) return;
    // Calls fitStrip() directly because fitPosition() does not clamp until a first touch has set
    // _scroll->node. Near the ends of the strip the clamp wins, so a button there may stay within
    // the margin.
    _content->setPosition(
        fitStrip(_content, _content->getPosition() + Vec2(shift, 0), VisibleRect::getVisibleRect().size));
    // A glide from an earlier drag would carry the button away again.
    _velocity = Vec2(0, 0);
}
