/*
 * Builds a small side-scrolling scene whose pictures are painted in memory, and runs it frame by
 * frame. The sheet is painted first, because sprites, the ground's tile map and the critters'
 * skeleton all take their pixels from that one texture. Touch and key handlers mostly just set the
 * hero's speed, held and walking state; update() turns that state into movement. The world scrolls
 * by shifting the background, ground and coins left, while the hero keeps his own place on the
 * screen.
 */
#include "desktop/DemoScene.h"

#include "desktop/DemoApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/tilemap/TMXTiledMap.h"

namespace desktop {

using namespace engine;

namespace {

constexpr float kGravity = -2400;     // points / s²
// With gravity 2400 a short tap rises about 1000² / (2 × 2400) = 208 points; held all the way up,
// gravity is 2400 × 0.55 = 1320 and the rise about 379 points.
constexpr float kJumpSpeed = 1000;    // points / s
constexpr float kHeldGravity = 0.55f; // a held touch jumps higher
constexpr float kWalkSpeed = 300;     // points / s
constexpr float kScroll = 120;        // the world's drift, points / s
constexpr float kWrap = 3200;         // the parallax layers repeat after this much scrolling
constexpr int kTile = 64;

/// Straight-alpha RGBA pixels painted by functions of the pixel centre.
class Canvas {
public:
    Canvas(int w, int h) : _w(w), _h(h), _px(size_t(w) * size_t(h) * 4, 0) {}
    /// Paints the region (x, y, w, h) with `at(u, v)` (coordinates inside the region), and repeats its
    /// edge pixels two pixels outward so that smooth filtering on a GPU never picks up a neighbour.
    void paint(int x, int y, int w, int h, const std::function<Color4B(float, float)>& at) {
        constexpr int kExtrude = 2;
        for (int j = -kExtrude; j < h + kExtrude; ++j)
            for (int i = -kExtrude; i < w + kExtrude; ++i) {
                // Clamping the index makes border pixels ask for the nearest edge pixel: i = -2
                // and i = 0 both sample u = 0.5.
                Color4B c = at(float(std::clamp(i, 0, w - 1)) + 0.5f, float(std::clamp(j, 0, h - 1)) + 0.5f);
                if (c.a == 0) continue;
                uint8_t* p = &_px[(size_t(y + j) * size_t(_w) + size_t(x + i)) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
    }
    // Gives the pixel buffer away, so call it once, after the last paint().
    Texture2D* texture(const std::string& name) { return Texture2D::createWithRGBA(_w, _h, std::move(_px), name); }

private:
    int _w, _h;
    std::vector<uint8_t> _px;
};

/// Coverage of a disc of radius r at distance d from its centre, with a one-pixel soft edge.
float disc(float d, float r) { return std::clamp(r - d + 0.5f, 0.0f, 1.0f); }

// Coverage must lie in 0..1, or the product no longer fits a byte; fractions are cut off, so 235
// at half coverage gives 117.
Color4B withAlpha(Color4B c, float coverage) { return Color4B(c.r, c.g, c.b, uint8_t(float(c.a) * coverage)); }

bool insideStar(float x, float y, float cx, float cy, float outer, float inner) {
    // Even-odd test against the ten-point outline.
    float px[10], py[10];
    for (int k = 0; k < 10; ++k) {
        // Starts at 90° and steps by 36°, alternating outer and inner radius. Since y grows
        // downward here, subtracting the sine puts the first tip at the top.
        float a = float(M_PI) / 2 + float(k) * float(M_PI) / 5;
        float r = (k % 2) ? inner : outer;
        px[k] = cx + r * std::cos(a);
        py[k] = cy - r * std::sin(a);
    }
    bool in = false;
    // j trails i by one and starts at 9, which closes the outline. The first test passes only when
    // the edge's ends lie on different sides of y, so the division never meets a zero height.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
    return in;
}

// The first matching part wins, so the order is the layering: legs over eyes over body. Frame 0
// has the legs at u 13..21 and 27..35, frame 1 at 9..17 and 31..39.
Color4B hero(float u, float v, int frame) {
    auto dist = [](float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); };
    // Legs, apart in one frame and together in the other.
    float legA = frame ? 9 : 13, legB = frame ? 31 : 27;
    if (v >= 38 && ((u >= legA && u < legA + 8) || (u >= legB && u < legB + 8))) return Color4B(60, 30, 30, 255);
    // Eyes: white with dark pupils looking ahead.
    for (float ex : {19.0f, 32.0f}) {
        // The pupil is tested before the white because it lies inside it.
        if (dist(u, v, ex + 1.5f, 16) < 2.5f) return Color4B(20, 20, 40, 255);
        if (dist(u, v, ex, 16) < 5.5f) return Color4B(255, 255, 255, 255);
    }
    // A rounded body.
    float out = std::hypot(std::max(0.0f, std::abs(u - 24) - 12), std::max(0.0f, std::abs(v - 22) - 12)) - 6;
    float cover = std::clamp(0.5f - out, 0.0f, 1.0f);
    Color4B body = v < 12 ? Color4B(240, 80, 60, 255) : Color4B(215, 50, 40, 255);
    return withAlpha(body, cover);
}

} // namespace

void DemoScene::loadSheet() {
    auto* frames = SpriteFrameCache::getInstance();
    // The first frame's name stands for the whole sheet, so a demo scene created again after a Tab
    // swap reuses it instead of painting anew.
    if (frames->findSpriteFrame("demo/hero_0.png")) return;
    // Regions sit 4 pixels apart, room for their extruded edges. The second row is a tile set of
    // 64-pixel tiles on a grid with a margin of 2 and a spacing of 4 (see kTileSetXml).
    Canvas c(512, 256);
    c.paint(2, 2, 48, 48, [](float u, float v) { return hero(u, v, 0); });
    c.paint(54, 2, 48, 48, [](float u, float v) { return hero(u, v, 1); });
    // A gold face up to radius 11, a darker rim out to 15, and a dark upright bar in the middle.
    c.paint(106, 2, 32, 32, [](float u, float v) {
        float d = std::hypot(u - 16, v - 16);
        Color4B col = d < 11 ? Color4B(255, 215, 60, 255) : Color4B(215, 150, 25, 255);
        if (d < 9 && std::abs(u - 16) < 2.5f && std::abs(v - 16) < 6) col = Color4B(215, 150, 25, 255);
        return withAlpha(col, disc(d, 15));
    });
    // The star is 40 × 32 as drawn and stored turned 90° clockwise: the region is 32 wide, 40 high.
    c.paint(142, 2, 32, 40, [](float sx, float sy) {
        // The stored right edge holds the drawn top: sx = 31.5 gives v = 0.5.
        float u = sy, v = 32 - sx; // stored (sx, sy) shows the drawn point (u, v) from the top left
        if (!insideStar(u, v, 20, 17, 16, 7)) return Color4B(0, 0, 0, 0);
        return insideStar(u, v, 20, 17, 12, 5) ? Color4B(255, 235, 90, 255) : Color4B(235, 140, 30, 255);
    });
    // The tile grid puts column c at x = 2 + 68c and row r at y = 2 + 68r, so this row lies at y =
    // 70 with columns at 2, 70 and 138. Moving a tile means changing the margin and spacing in
    // buildGround() too.
    c.paint(2, 70, kTile, kTile, [](float u, float v) {
        int speck = (int(u) * 7 + int(v) * 13) % 17;
        // The grass ends in a ragged edge: 14, 13 and 12 pixels deep over each three columns.
        if (v < 14 - (int(u) % 3)) return Color4B(80, 185, 70, 255);
        return speck == 0 ? Color4B(120, 70, 40, 255) : Color4B(160, 98, 56, 255);
    });
    c.paint(70, 70, kTile, kTile, [](float u, float v) {
        int speck = (int(u) * 5 + int(v) * 11) % 19;
        return speck == 0 ? Color4B(110, 64, 36, 255) : Color4B(145, 88, 50, 255);
    });
    c.paint(138, 70, kTile, kTile, [](float u, float v) {
        float d = std::hypot(u - 30, v - 36);
        // Uses the plain earth tile's formula and colours, so the two tiles match around the
        // stone.
        int speck = (int(u) * 5 + int(v) * 11) % 19;
        if (d < 16) return d < 13 ? Color4B(150, 150, 160, 255) : Color4B(100, 100, 110, 255);
        return speck == 0 ? Color4B(110, 64, 36, 255) : Color4B(145, 88, 50, 255);
    });
    c.paint(314, 2, 112, 56, [](float u, float v) {
        // Taking the largest coverage merges the three discs into one outline; adding them would
        // overrun 1 where they overlap.
        float a = std::max({disc(std::hypot(u - 30, v - 34), 20), disc(std::hypot(u - 58, v - 24), 24),
                            disc(std::hypot(u - 84, v - 34), 20)});
        if (v > 52) a = std::min(a, std::clamp(54.5f - v, 0.0f, 1.0f));
        return withAlpha(Color4B(255, 255, 255, 235), a);
    });
    // The critter's parts (a skeleton's atlas regions); its foot is stored turned 90° clockwise.
    c.paint(430, 2, 48, 40, [](float u, float v) {
        // d is 1 on the ellipse's edge whatever its direction; multiplying by 18, close to the
        // radii of 24 and 19, turns it back into roughly pixels for a soft edge about one pixel
        // wide.
        float d = std::hypot((u - 24) / 24, (v - 22) / 19);
        Color4B col = v < 14 ? Color4B(175, 110, 225, 255) : Color4B(140, 75, 195, 255);
        return withAlpha(col, std::clamp((1 - d) * 18 + 0.5f, 0.0f, 1.0f));
    });
    c.paint(482, 2, 12, 20, [](float sx, float sy) {
        float u = sy, v = 12 - sx; // the drawn foot is 20 × 12
        float d = std::hypot((u - 10) / 10, (v - 6) / 6);
        return withAlpha(Color4B(80, 40, 110, 255), std::clamp((1 - d) * 8 + 0.5f, 0.0f, 1.0f));
    });
    c.paint(482, 26, 14, 14, [](float u, float v) {
        float d = std::hypot(u - 7, v - 7);
        // The pupil sits 1.5 pixels right of the centre, so the critter looks right until it is
        // mirrored.
        Color4B col = std::hypot(u - 8.5f, v - 7) < 3 ? Color4B(20, 20, 40, 255) : Color4B::WHITE;
        return withAlpha(col, disc(d, 6.5f));
    });
    Texture2D* sheet = c.texture("demo/sheet.png");
    TextureCache::getInstance()->addTexture(sheet, "demo/sheet.png");
    // Each frame has a zero offset and its own size as the original size, meaning nothing was
    // trimmed from the picture.
    auto add = [&](const char* name, const Rect& r, bool rotated = false) {
        frames->addSpriteFrame(SpriteFrame::createWithTexture(sheet, r, rotated, Vec2::ZERO, r.size), name);
    };
    add("demo/hero_0.png", Rect(2, 2, 48, 48));
    add("demo/hero_1.png", Rect(54, 2, 48, 48));
    add("demo/coin.png", Rect(106, 2, 32, 32));
    // The rectangle gives the size as drawn, 40 × 32, although the stored region is 32 wide and 40
    // high; the rotated flag accounts for the difference.
    add("demo/star.png", Rect(142, 2, 40, 32), true);
    add("demo/grass.png", Rect(2, 70, kTile, kTile));
    add("demo/dirt.png", Rect(70, 70, kTile, kTile));
    add("demo/cloud.png", Rect(314, 2, 112, 56));
}

// Must run after loadSheet(), whose hero frame leads to the shared texture. The static reference
// keeps the data for later scenes; a failure returns null, stores nothing, and is tried again on
// the next call.
SkeletonData* DemoScene::critterData() {
    static RefPtr<SkeletonData> data;
    if (data) return data.get();
    SpriteFrame* any = SpriteFrameCache::getInstance()->findSpriteFrame("demo/hero_0.png");
    if (!any) return nullptr;
    // Region positions are sheet pixels and must agree with the paint() calls in loadSheet(). The
    // foot is listed as drawn, 20 × 12, but painted 12 × 20.
    Atlas* atlas = Atlas::createWithJson(R"({"version": 1, "image": "critter.png", "filter": "linear", "regions": {
        "body": {"x": 430, "y": 2, "w": 48, "h": 40},
        "foot": {"x": 482, "y": 2, "w": 20, "h": 12, "rotated": true},
        "eye": {"x": 482, "y": 26, "w": 14, "h": 14}}})",
                                         "", "demo/critter.atlas");
    if (!atlas) return nullptr;
    atlas->setTexture(any->getTexture());
    // Feet behind the body; a walk on track 0 and a blink on track 1 (the eye's slot colour).
    data = SkeletonData::createWithJson(R"({"version": 1,
        "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 24},
                  {"name": "eye", "parent": "body", "x": 10, "y": 5},
                  {"name": "footL", "parent": "root", "x": -11, "y": 6},
                  {"name": "footR", "parent": "root", "x": 11, "y": 6}],
        "slots": [{"name": "footL", "bone": "footL", "attachment": "foot", "color": [200, 200, 200, 255]},
                  {"name": "body", "bone": "body", "attachment": "body"},
                  {"name": "footR", "bone": "footR", "attachment": "foot"},
                  {"name": "eye", "bone": "eye", "attachment": "eye"}],
        "skins": {"default": {"body": {"body": {}}, "footL": {"foot": {}}, "footR": {"foot": {}}, "eye": {"eye": {}}}},
        "animations": {
          "walk": {"duration": 0.5, "bones": {
            "body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.125, "x": 0, "y": 4},
                                   {"time": 0.25, "x": 0, "y": 0}, {"time": 0.375, "x": 0, "y": 4},
                                   {"time": 0.5, "x": 0, "y": 0}],
                     "rotate": [{"time": 0, "angle": -4}, {"time": 0.25, "angle": 4}, {"time": 0.5, "angle": -4}]},
            "footL": {"translate": [{"time": 0, "x": -6, "y": 0}, {"time": 0.125, "x": 0, "y": 5},
                                    {"time": 0.25, "x": 6, "y": 0}, {"time": 0.5, "x": -6, "y": 0}]},
            "footR": {"translate": [{"time": 0, "x": 6, "y": 0}, {"time": 0.25, "x": -6, "y": 0},
                                    {"time": 0.375, "x": 0, "y": 5}, {"time": 0.5, "x": 6, "y": 0}]}}},
          "blink": {"duration": 2, "slots": {"eye": {"color": [
            {"time": 0, "color": [255, 255, 255, 255], "curve": "stepped"},
            {"time": 1.8, "color": [255, 255, 255, 40], "curve": "stepped"},
            {"time": 1.9, "color": [255, 255, 255, 255]}]}}}}})",
                                        atlas, 1, "demo/critter.skel");
    return data.get();
}

// Returns null when the scene or layer can't be made; DemoApp then fails the launch or, on a swap,
// keeps the running scene.
Scene* DemoScene::createScene() {
    Scene* scene = Scene::create();
    DemoScene* layer = DemoScene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

Node* DemoScene::getHero() const { return _hero; }

void DemoScene::buildBackground(const Size& visible) {
    // Draw order from back to front: sky -20, bands -19, parallax -10, ground -5, coins 2, star 3,
    // critters 4, hero 5, text 9 to 11.
    addChild(LayerColor::create(Color4B(92, 148, 252, 255), visible.width, visible.height), -20);
    // Toward the horizon the sky pales: a few translucent bands.
    for (int i = 0; i < 4; ++i) {
        // Opacity grows from 18 to 48 while the bands step down, so the palest one sits lowest, 60
        // points above the ground line.
        auto* band = LayerColor::create(Color4B(255, 255, 255, uint8_t(18 + 10 * i)), visible.width, 60);
        band->setPosition(0, kGround + 60 + float(3 - i) * 60);
        addChild(band, -19);
    }

    _parallax = ParallaxNode::create();
    auto* clouds = Node::create();
    for (int i = 0; i < 5; ++i) {
        Sprite* cloud = Sprite::createWithSpriteFrameName("demo/cloud.png");
        cloud->setPosition(float(i) * 640 + 200, visible.height - 110 - float((i * 53) % 90));
        cloud->setScale(i % 2 ? 1.4f : 1.0f);
        clouds->addChild(cloud);
    }
    // A ratio of 0.2 makes the clouds drift at 24 points a second when the world moves at 120; the
    // hills below, at 0.5, drift at 60 and look nearer.
    _parallax->addChild(clouds, 1, Vec2(0.2f, 0), Vec2::ZERO);
    auto* hills = Node::create();
    for (int i = 0; i < 20; ++i) {
        // Heights cycle through 90, 240, 190 and 140. Hills are 180 wide but 160 apart, so
        // neighbours overlap by 20 and leave no gap.
        float h = 90 + 50 * float((i * 7) % 4);
        auto* hill = LayerColor::create(Color4B(60, 160, 90, 255), 180, h);
        hill->setPosition(float(i) * 160, kGround - 20);
        auto* top = LayerColor::create(Color4B(90, 190, 110, 255), 180, 12);
        top->setPosition(0, h - 12);
        hill->addChild(top);
        hills->addChild(hill);
    }
    _parallax->addChild(hills, 2, Vec2(0.5f, 0), Vec2::ZERO);
    addChild(_parallax, -10);
}

// The map is wider than the screen because update() shifts it left by up to 320 points: a width of
// 1280 gives 20 + 7 = 27 columns, or 1728 points, where 1600 are needed.
void DemoScene::buildGround(const Size& visible) {
    // The ground is a Tiled map of the sheet's tile row: grass on top, earth and stones below.
    int columns = int(visible.width) / kTile + 7;
    std::string top, bottom;
    for (int col = 0; col < columns; ++col) {
        // Tile numbers start at 1 and the sheet has 7 columns, so its second row begins at 8:
        // grass 8, earth 9, earth with a stone 10. Each lower entry brings its own leading comma,
        // which also joins the two rows: three columns give "8,8,8,9,9,10".
        top += std::string(col ? "," : "") + "8";
        bottom += std::string(",") + (col % 5 == 2 ? "10" : "9");
    }
    std::string xml = "<map version=\"1.10\" orientation=\"orthogonal\" width=\"" + std::to_string(columns) +
                      "\" height=\"2\" tilewidth=\"64\" tileheight=\"64\">"
                      "<tileset firstgid=\"1\" name=\"demo\" tilewidth=\"64\" tileheight=\"64\" spacing=\"4\" "
                      "margin=\"2\" columns=\"7\" tilecount=\"21\"/>"
                      "<layer name=\"ground\" width=\"" +
                      std::to_string(columns) +
                      "\" height=\"2\">"
                      "<data encoding=\"csv\">" +
                      top + bottom + "</data></layer></map>";
    TMXMapInfo* info = TMXMapInfo::createWithXML(xml, "", "demo ground");
    SpriteFrame* grass = SpriteFrameCache::getInstance()->findSpriteFrame("demo/grass.png");
    if (info && grass && !info->getTilesets().empty()) {
        // The tile set's picture is made in memory, not read from a file.
        TMXTilesetInfo* ts = info->getTilesets().front().get();
        // Texture and size are filled in before the map is created from this info.
        ts->texture = grass->getTexture();
        ts->imageSize = grass->getTexture()->getContentSize();
        _ground = TMXTiledMap::createWithMapInfo(info);
    }
    if (!_ground) {
        // An empty node stands in when the map can't be built, so update() can move _ground
        // without a check.
        _ground = Node::create();
    } else if (TMXLayer* layer = static_cast<TMXTiledMap*>(_ground)->getLayer("ground")) {
        // Single tiles can be tinted, as levels do with theirs.
        for (int col = 1; col < columns; col += 4)
            if (Sprite* tile = layer->getTileAt(Vec2(float(col), 1))) tile->setColor(Color3B(225, 212, 200));
    }
    addChild(_ground, -5);

    _coins = Node::create();
    // Two coins more than the width needs cover the 160-point shift in update(): a width of 1280
    // gives ten.
    for (int i = 0; i * 160 < int(visible.width) + 320; ++i) {
        Sprite* coin = Sprite::createWithSpriteFrameName("demo/coin.png");
        coin->setPosition(float(i) * 160 + 80, kGround + 200 + 30 * std::sin(float(i)));
        coin->setScale(1.5f);
        _coins->addChild(coin);
    }
    addChild(_coins, 2);
}

// The order matters: the sheet comes before anything that looks up a frame, and the listeners and
// scheduleUpdate() come last, because the handlers and update() use the hero and the scrolling
// nodes without null checks.
bool DemoScene::init() {
    if (!Layer::init()) return false;
    loadSheet();
    Size visible = Director::getInstance()->getVisibleSize();
    buildBackground(visible);
    buildGround(visible);

    Sprite* star = Sprite::createWithSpriteFrameName("demo/star.png");
    star->setPosition(visible.width - 160, visible.height - 170);
    star->setScale(2.5f);
    // Both actions run at once: a full turn every 4 seconds and a fade to 110 and back every 2.
    star->runAction(RepeatForever::create(RotateBy::create(4, 360)));
    star->runAction(RepeatForever::create(Sequence::create(FadeTo::create(1, 110), FadeTo::create(1, 255))));
    addChild(star, 3);

    // Critters walking toward the hero: one skeleton's data shared by every node; they face left
    // by a negative x scale.
    _critters = Node::create();
    if (SkeletonData* data = critterData()) {
        for (int i = 0; i < 3; ++i) {
            SkeletonAnimation* critter = SkeletonAnimation::createWithData(data);
            if (!critter) continue;
            critter->setPosition(visible.width * (0.55f + 0.2f * float(i)), kGround);
            critter->setScale(-1.5f, 1.5f);
            // The walk moves bones and the blink only changes the eye's colour, so the two tracks
            // can loop together without disturbing each other.
            critter->setAnimation(0, "walk", true);
            critter->setAnimation(1, "blink", true);
            critter->getState().update(0.17f * float(i)); // out of step with each other
            _critters->addChild(critter);
        }
    }
    addChild(_critters, 4);

    _hero = Sprite::createWithSpriteFrameName("demo/hero_0.png");
    // With the anchor at the bottom centre, the hero's y is the height of his feet and can be
    // compared with kGround directly.
    _hero->setAnchorPoint(Vec2(0.5f, 0));
    _hero->setPosition(visible.width / 3, kGround);
    _hero->setScale(1.5f);
    addChild(_hero, 5);

    Label* title = Label::createWithTTF("Tarbo \xE2\x80\x94 renderer demo", "", 40);
    Label* shadow = Label::createWithTTF("Tarbo \xE2\x80\x94 renderer demo", "", 40);
    // Text is optional: a label that can't be created is left out and the scene still runs.
    if (title && shadow) {
        shadow->setAnchorPoint(Vec2(0, 1));
        // Three points right of and below the title, and one layer under it.
        shadow->setPosition(27, visible.height - 27);
        shadow->setColor(Color3B(0, 0, 40));
        shadow->setOpacity(110);
        addChild(shadow, 10);
        title->setAnchorPoint(Vec2(0, 1));
        title->setPosition(24, visible.height - 24);
        addChild(title, 11);
    }
    if (Label* help = Label::createWithTTF(
            "Click, touch or hold Space to jump \xC2\xB7 arrows walk \xC2\xB7 Enter recolours \xC2\xB7 Tab: a level",
            "", 22)) {
        help->setAnchorPoint(Vec2(0, 0));
        help->setPosition(24, 20);
        addChild(help, 10);
        // The band leaves 16 points at the left and right of the text and 6 above and below.
        auto* band = LayerColor::create(Color4B(20, 10, 0, 110), help->getContentSize().width + 32,
                                        help->getContentSize().height + 12);
        band->setPosition(8, 14);
        addChild(band, 9);
    }
    _status = Label::createWithTTF("frame 0", "", 24);
    if (_status) {
        _status->setAnchorPoint(Vec2(1, 1));
        _status->setPosition(visible.width - 24, visible.height - 30);
        _status->setTextColor(Color4B(255, 240, 120, 255));
        addChild(_status, 10);
    }

    auto* touch = EventListenerTouchOneByOne::create();
    // onTouchBegan() returns true to claim the touch; without that the ended and cancelled
    // callbacks would not arrive and _held would stay set.
    touch->onTouchBegan = [this](Touch*, Event*) { return onTouchBegan(); };
    touch->onTouchEnded = [this](Touch*, Event*) { _held = false; };
    touch->onTouchCancelled = [this](Touch*, Event*) { _held = false; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode k, Event*) { onKey(int(k), true); };
    keys->onKeyReleased = [this](KeyCode k, Event*) { onKey(int(k), false); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    scheduleUpdate();
    return true;
}

bool DemoScene::onTouchBegan() {
    _held = true;
    // The speed test matters when two touches arrive before the next update(): the hero is still
    // at ground height, but _vy is already 1000, so the second touch doesn't count as another
    // jump.
    if (_hero->getPositionY() <= kGround && _vy <= 0) {
        _vy = kJumpSpeed;
        ++_jumps;
    }
    return true;
}

void DemoScene::onKey(int key, bool pressed) {
    float dir = key == int(KeyCode::KEY_LEFT_ARROW) ? -1.0f : key == int(KeyCode::KEY_RIGHT_ARROW) ? 1.0f : 0.0f;
    // A release only stops the hero if its direction is still the current one: press left, press
    // right, release left, and he keeps walking right.
    if (dir != 0) _walk = pressed ? dir : (_walk == dir ? 0 : _walk);
    if (dir != 0 && pressed) _hero->setFlippedX(dir < 0);
    if (key == int(KeyCode::KEY_TAB) && pressed) DemoApp::toggleScene();
    if (key == int(KeyCode::KEY_ENTER) && pressed) {
        static const Color3B tints[] = {Color3B::WHITE, Color3B(140, 255, 140), Color3B(140, 180, 255)};
        Color3B c = _hero->getColor();
        // A colour not in the list goes to white; otherwise the tint moves on one place and wraps
        // after the third.
        int next = 0;
        for (int i = 0; i < 3; ++i)
            if (tints[i] == c) next = (i + 1) % 3;
        _hero->setColor(tints[next]);
    }
}

void DemoScene::update(float dt) {
    _time += dt;
    ++_frames;
    Size visible = Director::getInstance()->getVisibleSize();

    Vec2 p = _hero->getPosition();
    // Holding weakens gravity only on the way up; the fall always uses the full value. Speed is
    // updated before position, so a jump's first frame at 1/60 s moves at 960, not 1000.
    _vy += kGravity * (_held && _vy > 0 ? kHeldGravity : 1.0f) * dt;
    p.y += _vy * dt;
    // On the ground, gravity still pulls the hero slightly below the line each frame; the clamp
    // brings him back and clears the speed. In the air the speed sets the turn: 1000 gives 0°, 0
    // at the top gives 180°, and -1000 gives 360°, where it is capped for longer falls.
    bool onGround = p.y <= kGround;
    if (onGround) {
        p.y = kGround;
        _vy = 0;
    }
    // Adding the width before fmod keeps a step past the left edge positive: -3 becomes 1277 on a
    // 1280-point screen.
    p.x = std::fmod(p.x + _walk * kWalkSpeed * dt + visible.width, visible.width);
    _hero->setPosition(p);
    // A somersault in the air, a two-frame walk on the ground.
    _hero->setRotation(onGround ? 0 : std::min(360.0f, (kJumpSpeed - _vy) * 0.18f));
    // The timer also runs in the air, so after a jump longer than 0.15 s the picture changes on
    // the landing frame.
    _animTime += dt;
    if (onGround && _animTime >= 0.15f) {
        _animTime = 0;
        bool first = _hero->isFrameDisplayed(SpriteFrameCache::getInstance()->findSpriteFrame("demo/hero_0.png"));
        _hero->setSpriteFrame(first ? "demo/hero_1.png" : "demo/hero_0.png");
    }

    // Critters walk left a little faster than the ground drifts and come round again.
    for (Node* critter : _critters->getChildren()) {
        float x = critter->getPositionX() - (kScroll + 40) * dt;
        // Leaving at -60 and returning 60 beyond the right edge hides the jump. Adding to x,
        // rather than setting it, keeps the overshoot and so the spacing between critters.
        critter->setPositionX(x < -60 ? x + visible.width + 120 : x);
    }

    float scrolled = _time * kScroll;
    _parallax->setPositionX(-std::fmod(scrolled, kWrap));
    // Five tiles, 320 points, is the interval at which the stone tile recurs in the lower row.
    _ground->setPositionX(-std::fmod(scrolled, float(kTile * 5)));
    _coins->setPositionX(-std::fmod(scrolled, 160.0f));
    // Restarts at 0 each frame, so every coin keeps its own phase, 0.6 radians after the one
    // before.
    int i = 0;
    // Coins turn about their upright axis: the x scale runs through zero to mirrored.
    for (Node* coin : _coins->getChildren()) coin->setScaleX(1.5f * std::cos(_time * 3 + float(i++) * 0.6f));

    // Rewrites the text only every 15th frame, about four times a second at 60 frames.
    if (_status && _frames % 15 == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "frame %d \xC2\xB7 jumps %d", _frames, _jumps);
        _status->setString(text);
    }
}

} // namespace desktop
