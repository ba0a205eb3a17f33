/*
 * Builds a self-running view of one tile map. Initialisation loads the map first, since the
 * backgrounds, object groups, item cells and ground height are all read from it. Map, skeletons
 * and hero then hang under one world node, while backgrounds and HUD stay on the layer itself.
 * Each frame advances a single camera value, which shifts the world left, shifts the backgrounds
 * by a fraction of it, and gives the hero's place in the map. The hero's height comes from a small
 * jump-and-fall simulation against the terrain tiles, where a touch and the automatic look ahead
 * start the same jump.
 */
#include "desktop/LevelPreviewScene.h"

#include "desktop/DemoApp.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/tilemap/TMXTiledMap.h"

namespace desktop {

using namespace engine;

namespace {
constexpr float kCameraSpeed = 260; // points / s
constexpr float kHeroScreenX = 320; // where the hero runs, on screen
constexpr float kGravity = -2600;   // points / s²
// With this gravity a jump peaks at 1150² / (2 · 2600), about 254 points, and returns to its
// starting height after about 0.88 s, in which the camera travels some 230 points.
constexpr float kJumpSpeed = 1150;  // points / s
// Marks "no tile found". Callers compare with it exactly, so it has to be passed on unchanged; it
// also lies far below the fall limit in update.
constexpr float kNoGround = -1e9f;
} // namespace

Scene* LevelPreviewScene::createScene(int level) {
    // The layer is made first, so a level that fails to load leaves no empty scene behind.
    LevelPreviewScene* layer = create(level);
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

LevelPreviewScene* LevelPreviewScene::create(int level) {
    auto* layer = new (std::nothrow) LevelPreviewScene();
    // Only a fully initialised layer goes to the autorelease pool. One that fails is still owned
    // here alone, so it is deleted directly.
    if (layer && layer->initWithLevel(level)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LevelPreviewScene::~LevelPreviewScene() {
    // The index stays at -1 when no music was started, which includes a layer deleted after a
    // failed initialisation.
    if (_music >= 0) AudioEngine::stop(_music);
}

// The loaded data is kept per name, so ten enemies of one kind share one load. A failed load is
// stored as null too, and later requests for that name return at once without reading files again.
// The new node has no parent yet; the caller has to position and add it.
SkeletonAnimation* LevelPreviewScene::skeleton(const std::string& name, const std::string& animation) {
    auto it = _skeletons.find(name);
    if (it == _skeletons.end()) {
        SkeletonData* data = SkeletonData::createWithFiles(name + ".skel", name + ".atlas");
        it = _skeletons.emplace(name, RefPtr<SkeletonData>(data)).first;
    }
    if (!it->second) return nullptr;
    SkeletonAnimation* node = SkeletonAnimation::createWithData(it->second.get());
    // Without the requested animation the node is still returned, just with none started.
    if (node && node->findAnimation(animation)) node->setAnimation(0, animation, true);
    return node;
}

bool LevelPreviewScene::initWithLevel(int level) {
    if (!Layer::init()) return false;
    // The longest int takes 11 characters, so the path needs at most 7 + 11 + 4 plus the
    // terminator, 23 bytes.
    char file[32];
    std::snprintf(file, sizeof file, "map/lv_%d.tmx", level);
    if (!FileUtils::getInstance()->isFileExist(file)) {
        log("preview: %s is not in the data folder; there is no level %d to show", file, level);
        return false;
    }
    _map = TMXTiledMap::create(file);
    if (!_map) return false; // the loader has said why
    // May be null when the map has no such layer; groundUnder then reports no ground everywhere.
    _terrain = _map->getLayer("terrain");
    // Item tiles only mark where the coins and stars go; their skeletons stand there instead.
    if (TMXLayer* items = _map->getLayer("items")) items->setVisible(false);
    auto* frames = SpriteFrameCache::getInstance();
    // The HUD pictures are looked up by frame name, so the sheet has to be loaded before buildHud
    // runs.
    if (!frames->isSpriteFramesWithFileLoaded("tiles.plist")) frames->addSpriteFramesWithFile("tiles.plist");

    Size visible = Director::getInstance()->getVisibleSize();
    addChild(LayerColor::create(Color4B(150, 205, 245, 255), visible.width, visible.height), -20);
    buildBackgrounds(visible);
    _world = Node::create();
    _world->addChild(_map);
    addChild(_world);
    placeObjects();
    placeItems();

    _hero = skeleton("gohan_1", "move");
    if (_hero) {
        // The huge limit lets every tile in the column count, so the hero starts on the topmost
        // one, or at half the screen height when the column is empty.
        _heroY = groundUnder(kHeroScreenX, 1e9f);
        if (_heroY == kNoGround) _heroY = visible.height / 2;
        _hero->setPosition(kHeroScreenX, _heroY);
        _world->addChild(_hero, 50);
    }
    buildHud(visible, level);

    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch*, Event*) {
        jump();
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [](KeyCode k, Event*) {
        if (k == KeyCode::KEY_TAB) DemoApp::toggleScene();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // The property is a key into sound.json, not a path. A missing list, a parse error, an unknown
    // key or a value that is not a string leaves the preview silent, without failing the level.
    Value music = _map->getProperty("music");
    if (!music.isNull()) {
        // The sound list names the level's music.
        rapidjson::Document sounds;
        std::string list = FileUtils::getInstance()->getStringFromFile("sound.json");
        if (!list.empty() && !sounds.Parse(list.c_str()).HasParseError() && sounds.IsObject()) {
            auto it = sounds.FindMember(music.asString().c_str());
            if (it != sounds.MemberEnd() && it->value.IsString())
                _music = AudioEngine::play2d(it->value.GetString(), true, 0.6f);
        }
    }
    scheduleUpdate();
    return true;
}

void LevelPreviewScene::buildBackgrounds(const Size& visible) {
    // Map properties bg_1.. name the layers: ["meadow_sky", z, "ratio"], pictures <name>_1.png …
    for (int i = 1; i <= 9; ++i) {
        Value v = _map->getProperty("bg_" + std::to_string(i));
        // A missing number is skipped rather than ending the search, so bg_1 and bg_3 work without
        // bg_2.
        if (v.isNull()) continue;
        rapidjson::Document doc;
        std::string text = v.asString();
        // The size is checked before the elements are read, because RapidJSON asserts on an index
        // out of range.
        if (doc.Parse(text.c_str()).HasParseError() || !doc.IsArray() || doc.Size() < 3 || !doc[0].IsString()) {
            log("preview: bg_%d: \"%s\" is not [name, z, ratio]; that background is left out", i, text.c_str());
            continue;
        }
        std::string name = doc[0].GetString();
        int z = doc[1].IsInt() ? doc[1].GetInt() : -1;
        // The ratio may be written as text or as a number. At 0.5 the background moves one point
        // for every two of the camera; at 0 it stands still.
        float ratio = doc[2].IsString()   ? float(std::atof(doc[2].GetString()))
                      : doc[2].IsNumber() ? doc[2].GetFloat()
                                          : 0.5f;
        auto* node = Node::create();
        float x = 0;
        // Two runs of the pictures, so that one covers the screen while the other wraps round.
        for (int strip = 0; strip < 2; ++strip)
            for (int k = 1; k <= 9; ++k) {
                std::string picture = "bg/" + name + "_" + std::to_string(k) + ".png";
                // The first missing number ends the strip, so pictures must be numbered from 1
                // without gaps.
                if (!FileUtils::getInstance()->isFileExist(picture)) break;
                Sprite* s = Sprite::create(picture);
                if (!s) break;
                s->setAnchorPoint(Vec2::ZERO);
                s->setPosition(x, 0);
                // x is not reset between strips, so the second begins exactly where the first
                // ends.
                x += s->getContentSize().width;
                node->addChild(s);
            }
        // No picture was found. Leaving here also keeps a zero width out of the fmod in update.
        if (x <= 0) continue;
        addChild(node, -10 + z);
        // x spans both strips, so half of it is the wrapping distance: three pictures 1000 points
        // wide give x = 6000 and a width of 3000.
        _backgrounds.push_back({node, ratio, x / 2});
    }
    (void)visible;
}

// Everything is added to the map node and so scrolls with it. The z orders put decorations (5)
// behind flags (6), items (10) and enemies (20); the hero is a sibling of the map at 50.
void LevelPreviewScene::placeObjects() {
    auto place = [&](const char* group, auto&& make) {
        TMXObjectGroup* g = _map->getObjectGroup(group);
        if (!g) return;
        for (const Value& o : g->getObjects()) {
            if (o.getType() != Value::Type::MAP) continue;
            const ValueMap& m = o.asValueMap();
            // An absent attribute counts as 0, so an object without a size becomes a point.
            auto num = [&](const char* key) {
                auto it = m.find(key);
                return it == m.end() ? 0.0f : it->second.asFloat();
            };
            auto it = m.find("name");
            std::string name = it == m.end() ? "" : it->second.asString();
            // A tile object's bottom edge is at y + height in map space.
            make(name, Rect(num("x"), num("y") + num("height"), num("width"), num("height")));
        }
    };
    place("decor", [&](const std::string& name, const Rect& r) {
        if (SkeletonAnimation* s = skeleton(name, "show")) { // roots at the bottom-left corner
            s->setPosition(r.origin);
            _map->addChild(s, 5);
        }
    });
    place("save_point", [&](const std::string&, const Rect& r) {
        // The object's name is ignored here: each save point shows the same skeleton.
        if (SkeletonAnimation* s = skeleton("flag", "below")) {
            s->setPosition(r.getMidX(), r.origin.y);
            _map->addChild(s, 6);
        }
    });
    place("enemies", [&](const std::string& name, const Rect& r) {
        if (SkeletonAnimation* s = skeleton(name, "walk")) { // roots at the feet
            s->setPosition(r.getMidX(), r.origin.y);
            _map->addChild(s, 20);
        }
    });
}

// Reads the layer that initWithLevel has hidden; hiding it stops only the drawing, and its cells
// can still be queried.
void LevelPreviewScene::placeItems() {
    TMXLayer* items = _map->getLayer("items");
    if (!items) return;
    const Size& cells = items->getLayerSize();
    for (int row = 0; row < int(cells.height); ++row)
        for (int column = 0; column < int(cells.width); ++column) {
            int gid = items->getTileGIDAt(column, row);
            // A gid of 0 is an empty cell.
            if (!gid) continue;
            // The tile's own "name" property chooses the skeleton; tiles without one are passed
            // over.
            ValueMap props = _map->getPropertiesForGID(gid);
            auto name = props.find("name");
            if (name == props.end()) continue;
            if (SkeletonAnimation* s = skeleton(name->second.asString(), "show")) {
                Size tile = _map->getTileSize();
                // Half a tile is added to reach the cell's middle, so a 64-point tile shifts the
                // skeleton by 32 each way.
                s->setPosition(items->getPositionAt(Vec2(float(column), float(row))) +
                               Vec2(tile.width / 2, tile.height / 2));
                _map->addChild(s, 10);
            }
        }
}

void LevelPreviewScene::buildHud(const Size& visible, int level) {
    // The coin counter's panel and icon, and the three stars, from the game's sprite sheet.
    if (Sprite* panel = Sprite::createWithSpriteFrameName("hud_panel.png")) {
        panel->setAnchorPoint(Vec2(0, 1));
        panel->setPosition(16, visible.height - 16);
        addChild(panel, 30);
        Size p = panel->getContentSize();
        if (Sprite* coin = Sprite::createWithSpriteFrameName("image_coin.png")) {
            // Shrinks the icon to leave 12 points of the panel's height free, but never enlarges
            // it: in a 60-point panel a 96-point coin is scaled by 0.5, while a 40-point one stays
            // at 1.
            coin->setScale(std::min(1.0f, (p.height - 12) / coin->getContentSize().height));
            coin->setPosition(16 + p.height / 2 + 4, visible.height - 16 - p.height / 2);
            addChild(coin, 31);
        }
        if (Label* count = Label::createWithTTF("0", "", 30)) {
            count->setAnchorPoint(Vec2(0, 0.5f));
            count->setPosition(16 + p.height + 12, visible.height - 16 - p.height / 2);
            count->setTextColor(Color4B(90, 50, 20, 255));
            addChild(count, 31);
        }
    }
    for (int i = 0; i < 3; ++i)
        if (Sprite* star = Sprite::createWithSpriteFrameName(i == 2 ? "hud_star_full.png" : "hud_star_empty.png")) {
            // Counts from the right edge inwards, so the full star (i = 2) is the leftmost: on a
            // 1280-point screen the stars stand at 1220, 1150 and 1080.
            star->setPosition(visible.width - 60 - 70 * float(i), visible.height - 50);
            addChild(star, 30);
        }
    std::string title = "Level " + std::to_string(level);
    Value name = _map->getProperty("title");
    if (!name.isNull()) title += " \xE2\x80\x94 " + name.asString();
    Label* shadow = Label::createWithTTF(title, "", 34);
    Label* text = Label::createWithTTF(title, "", 34);
    if (shadow && text) {
        // Two points right of and below the title, and one z order under it, so that the copy
        // shows as a shadow.
        shadow->setPosition(visible.width / 2 + 2, visible.height - 52);
        shadow->setColor(Color3B(20, 40, 80));
        shadow->setOpacity(140);
        addChild(shadow, 31);
        text->setPosition(visible.width / 2, visible.height - 50);
        addChild(text, 32);
    }
    if (Label* hint = Label::createWithTTF(
            "A preview of the level's art \xC2\xB7 touch or Space jumps \xC2\xB7 Tab: back", "", 20)) {
        hint->setAnchorPoint(Vec2(0.5f, 0));
        hint->setPosition(visible.width / 2, 12);
        hint->setOpacity(220);
        addChild(hint, 31);
    }
}

float LevelPreviewScene::groundUnder(float x, float below) const {
    if (!_terrain) return kNoGround;
    Size tile = _map->getTileSize();
    const Size& cells = _terrain->getLayerSize();
    int column = int(std::floor(x / tile.width));
    if (column < 0 || column >= int(cells.width)) return kNoGround;
    for (int row = 0; row < int(cells.height); ++row) {
        // Row 0 is the top of the map while heights grow upwards, hence the reversal: with 10 rows
        // of 64 points, row 7 has its top at (10 - 7) · 64 = 192.
        float top = (cells.height - float(row)) * tile.height;
        // Rows run downwards, so the first match is the highest. The extra point keeps the tile
        // under a standing hero in range despite rounding.
        if (top <= below + 1 && _terrain->getTileGIDAt(column, row)) return top;
    }
    return kNoGround;
}

void LevelPreviewScene::jump() {
    // Refuses a second jump in the air, so touches during a flight have no effect.
    if (!_hero || !_onGround) return;
    _vy = kJumpSpeed;
    _onGround = false;
    if (_hero->findAnimation("jump")) _hero->setAnimation(0, "jump", false);
}

void LevelPreviewScene::update(float dt) {
    Size visible = Director::getInstance()->getVisibleSize();
    float mapWidth = _map->getContentSize().width;
    _camera += kCameraSpeed * dt;
    // Wraps once the screen's right edge would pass the map's end. The hero is put on the start
    // column's ground; if there is none, his height becomes kNoGround and the fall check below
    // brings him in from the top.
    if (_camera > mapWidth - visible.width) {
        _camera = 0; // round again from the start
        _heroY = groundUnder(kHeroScreenX, 1e9f);
        _vy = 0;
    }
    _world->setPositionX(-_camera);
    // The remainder keeps the shift under one strip: at ratio 0.5 and width 2000, camera 5000
    // gives 2500 and a shift of 500. A strip has to be at least as wide as the screen for the
    // second one to reach the right edge.
    for (const Background& b : _backgrounds) b.node->setPositionX(-std::fmod(_camera * b.ratio, b.width));

    if (!_hero) return;
    float x = _camera + kHeroScreenX;
    // Jumps by itself where the ground ahead rises or stops, so that it runs through on its own.
    float here = groundUnder(x, _heroY), ahead = groundUnder(x + 80, _heroY + 80);
    if (_onGround && (ahead == kNoGround || ahead > here + 1)) jump();
    // Speed is updated before height, so a jump begun in this frame already loses one frame of
    // gravity.
    _vy += kGravity * dt;
    float y = _heroY + _vy * dt;
    // Searches from the height before this frame's move, so a fast fall cannot skip a surface:
    // dropping from 200 to 185 past a top at 192 still finds 192 and lands there. Tiles whose tops
    // are above the feet are ignored, so he rises through them.
    float ground = groundUnder(x, _heroY);
    bool wasOnGround = _onGround;
    _onGround = ground != kNoGround && y <= ground;
    if (_onGround) {
        y = ground;
        _vy = 0;
        // Restarted only on the frame of landing; doing it on every grounded frame would hold the
        // run at its first pose.
        if (!wasOnGround && _hero->findAnimation("move")) _hero->setAnimation(0, "move", true);
    }
    if (y < -300) { // fell through a gap: back onto the ground further on
        y = visible.height;
        _vy = 0;
    }
    _heroY = y;
    // The position is in world space. The world is shifted by -_camera, so on screen he stays at
    // kHeroScreenX.
    _hero->setPosition(x, y);
}

} // namespace desktop
