// Pictures of the content as the engine draws it, for looking at art and layouts after a change:
// every layout placed as its screen places it (with its characters in their "spineNode"s and its
// "in" animation played to the end), the opening screens of every level (tile map, backgrounds
// and the level's skeletons where the game puts them) and each world-map page. Off-screen: no
// window is needed.
//
//   content_preview OUT_DIR [--data DIR] [--tall]
//
// --tall draws on a 4:3 screen (1280 x 960 points) to check how layouts fit taller screens.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include "core/Files.h"
#include "core/Log.h"
#include "platform/View.h"
#include "render/SoftwareRenderer.h"
#include "render/Texture.h"
#include "scene/ColorLayer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"
#include "stage/Stage.h"
#include "tilemap/ObjectGroup.h"
#include "tilemap/TileLayer.h"
#include "tilemap/TileMap.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"
#include "ui/Timeline.h"

using namespace engine;

namespace {

// Height of the visible area in points: 720, or 960 with --tall. main sets it before a shot is
// built. The width stays 1280, which is why 640 is used as the centre throughout.
float gVisibleH = 720;

// One picture: the file name without its extension, and the function that fills a scene which is
// already running.
struct Shot {
    std::string file;
    std::function<void(Scene*)> build;
};

/// A node of a skeleton (each skeleton's files are read once) playing `anim`.
SkeletonAnimation* skeleton(const std::string& name, const std::string& anim, bool loop = true) {
    // The static map holds a reference to the loaded data, so levels that use the same skeleton
    // again share it instead of reading the files again.
    static std::map<std::string, Retained<SkeletonData>> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end())
        it = loaded
                 .emplace(name, Retained<SkeletonData>(SkeletonData::createWithFiles("spine/" + name + ".skel",
                                                                                     "spine/" + name + ".atlas", 1)))
                 .first;
    auto* s = SkeletonAnimation::createWithData(it->second.get());
    // A failed creation is passed on as null, so callers check the result or hand it to into(),
    // which accepts null.
    if (s) s->setAnimation(0, anim, loop);
    return s;
}

/// A layout placed at the centre (0), top (1) or bottom (-1) centre of the screen.
Node* layout(Scene* scene, const std::string& file, int where, int z = 1) {
    Node* n = LayoutLoader::createNodeWithTimeline(file);
    if (!n) return nullptr;
    // On the 960-point screen this gives 480 for the centre, 960 for the top and 0 for the bottom.
    float y = where == 0 ? gVisibleH / 2 : where > 0 ? gVisibleH : 0;
    n->setPosition(640, y);
    scene->addChild(n, z);
    // The timeline travels as the node's user object. Playing only starts here; the frames main
    // runs after the build move it forward.
    if (auto* tl = dynamic_cast<Timeline*>(n->getUserObject()))
        if (tl->hasAnimation("in")) tl->play("in", false);
    return n;
}

void backdrop(Scene* scene) {
    auto* bg = Sprite::create("ui/bg_menu.png");
    if (bg) {
        bg->setPosition(640, gVisibleH / 2);
        scene->addChild(bg, -10);
    }
}

// Accepts a null root or child, so a layout or skeleton that fails to load leaves a gap in the
// picture instead of stopping the run. A path that is not found is passed over too.
void into(Node* root, const std::string& path, Node* child) {
    if (!root || !child) return;
    if (Node* at = LayoutLoader::findNodeByPath(root, path)) at->addChild(child);
}

// Reads "320x180" as (320, 180) and moves it up by half the extra height, so on the 960-point
// screen it becomes (320, 300). Control points get the same shift as locations, which keeps the
// curves' shape. Null text counts as 0x0.
Vec2 point(const char* text) {
    float x = 0, y = 0;
    if (text) std::sscanf(text, "%fx%f", &x, &y);
    return Vec2(x, y + (gVisibleH - 720) / 2);
}

std::string readFile(const std::string& name) { return Files::getInstance()->readText(name); }

/// The opening of a level around map x = `from`, with what the game shows there.
void level(Scene* scene, int n, float from) {
    auto* map = TileMap::create("map/lv_" + std::to_string(n) + ".tmx");
    if (!map) return;
    const float tw = map->getTileSize().width, th = map->getTileSize().height;
    const int cols = int(map->getMapSize().width), rows = int(map->getMapSize().height);
    const float mapH = th * float(rows);
    // Moving the map left by `from` brings that map x to the screen's left edge: with 72-point
    // tiles, 2880 puts column 40 there.
    map->setPosition(-from, 0);
    scene->addChild(map, 1);
    // backgrounds: the strips side by side at the bottom of the screen
    for (int k = 1;; ++k) {
        // Properties are read as bg_1, bg_2 and so on up to the first absent or malformed one, so
        // a gap in the numbering hides those after it. The value is a JSON array with the image
        // name first and the scroll ratio, written as a string, third.
        Value v = map->getProperty("bg_" + std::to_string(k));
        if (v.isNull()) break;
        rapidjson::Document d;
        d.Parse(v.asString().c_str());
        if (!d.IsArray() || d.Size() < 3 || !d[0].IsString()) break;
        const float ratio = std::stof(d[2].GetString());
        // Four strips 639 apart repeat after 2556 points. For `from` 5760 and ratio 0.5 the scroll
        // is 2880, which leaves 324 and starts x at -325. Two repeats span 5112 points, so even
        // the largest offset still covers the 1280-point width.
        float x = -1 - std::fmod(from * ratio, 639.f * 4);
        for (int rep = 0; rep < 2; ++rep)
            for (int s = 1; s <= 4; ++s, x += 639) {
                auto* sp = Sprite::create(std::string("bg/") + d[0].GetString() + "_" + std::to_string(s) + ".png");
                // x advances in the loop header, so a missing strip leaves a hole without shifting
                // its neighbours.
                if (!sp) continue;
                sp->setAnchorPoint(Vec2(0, 0));
                sp->setPosition(x, 0);
                // Higher-numbered backgrounds lie in front: bg_1 gets z -9 and bg_2 gets -8, both
                // behind the map at 1.
                scene->addChild(sp, -10 + k);
            }
    }
    // the game draws background tile layers darkened
    for (auto* layer : map->getLayers())
        if (layer->getLayerName().rfind("background", 0) == 0)
            for (int c = 0; c < cols; ++c)
                for (int r = 0; r < rows; ++r)
                    if (Sprite* t = layer->getTileSprite(Vec2(float(c), float(r)))) t->setColor(Rgb(100, 100, 100));
    // the tile-gid table, read loosely (its element names are numbers)
    std::map<int, std::string> names;
    {
        std::string t = readFile("tmx_data.xml");
        size_t at = 0;
        // Entries are recognised by a line break, exactly two spaces and "<", so changing the
        // table's indentation would make this loop miss them. The step of 4 lands on the digits of
        // the element name.
        while ((at = t.find("\n  <", at)) != std::string::npos) {
            at += 4;
            int id = std::atoi(t.c_str() + at);
            size_t q = t.find("name=\"", at);
            if (q == std::string::npos) break;
            q += 6;
            // Gid 0 means an empty cell, so ids move up by one: element 12 becomes gid 13. This
            // holds for a tileset whose first gid is 1.
            names[id + 1] = t.substr(q, t.find('"', q) - q);
        }
    }
    // Skeletons become children of the map, so p is in map space and scrolls with it.
    auto place = [&](const std::string& name, const std::string& anim, Vec2 p, int z) {
        if (auto* s = skeleton(name, anim)) {
            s->setPosition(p);
            map->addChild(s, z);
            return s;
        }
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<SkeletonAnimation*>(nullptr);
    };
    for (const char* layerName : {"items", "bricks"})
        if (auto* layer = map->getLayer(layerName))
            for (int c = 0; c < cols; ++c)
                for (int r = 0; r < rows; ++r) {
                    int gid = layer->getGid(c, r);
                    if (gid <= 0 || !names.count(gid)) continue;
                    // The cell is emptied so that the tile is not drawn as well as the skeleton
                    // standing in for it. Gids without a name in the table stay ordinary tiles.
                    layer->setGid(0, Vec2(float(c), float(r)));
                    std::string nm = names[gid];
                    std::string anim = std::string(layerName) == "items" ? "show" : "normal";
                    // Rows count from the top but y grows upwards, hence the flip: with 10 rows of
                    // 72-point tiles, row 9 has its centre at y 36 and row 0 at 684.
                    place(nm, anim, Vec2((float(c) + 0.5f) * tw, (float(rows - r - 1) + 0.5f) * th), 99);
                }
    auto objects = [&](const char* group) {
        ValueVector out;
        // A level without this group yields an empty list, so the loops below simply do nothing.
        if (auto* g = map->getObjectGroup(group)) out = g->getObjects();
        return out;
    };
    for (const auto& o : objects("enemies")) {
        const auto& m = o.asValueMap();
        std::string nm = names[m.at("gid").asInt()];
        place(nm, nm == "ene_fly" ? "fly" : "walk",
              Vec2(m.at("x").asFloat() + m.at("width").asFloat() / 2, m.at("y").asFloat() + m.at("height").asFloat()),
              11);
    }
    for (const auto& o : objects("decor")) {
        const auto& m = o.asValueMap();
        // Decor is placed at the object's x itself, while enemies, gates and flags use the middle
        // of its width.
        place(names[m.at("gid").asInt()], "show",
              Vec2(m.at("x").asFloat(), m.at("y").asFloat() + m.at("height").asFloat()), 1);
    }
    for (const char* g : {"fly_point", "save_point"})
        for (const auto& o : objects(g)) {
            const auto& m = o.asValueMap();
            place(
                std::string(g) == "fly_point" ? "gate" : "flag", std::string(g) == "fly_point" ? "show" : "below",
                Vec2(m.at("x").asFloat() + m.at("width").asFloat() / 2, m.at("y").asFloat() + m.at("height").asFloat()),
                1);
        }
    for (const auto& o : objects("terrain")) {
        const auto& m = o.asValueMap();
        // The terrain group also holds objects that are not the player, and some may lack a name,
        // so the key is checked before it is read. At z 10 the hero stands behind enemies at 11
        // and in front of decor at 1.
        if (m.count("name") && m.at("name").asString() == "player")
            if (auto* hero = place("gohan_1", "move", Vec2(m.at("x").asFloat(), m.at("y").asFloat()), 10))
                hero->setSkin("average");
    }
    (void)mapH;
    if (Node* hud = layout(scene, "hud.csb", 1, 5))
        for (int i = 1; i <= 3; ++i)
            into(hud, "star_" + std::to_string(i), LayoutLoader::createNodeWithTimeline("banh_bao.csb"));
}

void worldMap(Scene* scene, int page) {
    tinyxml2::XMLDocument doc;
    // The text comes through Files so that the page is found under the same data root as the art.
    // A page without a root element adds nothing, but one that has a root must also contain
    // background, locations and attributes.
    doc.Parse(readFile("layermap/" + std::to_string(page) + ".xml").c_str());
    auto* root = doc.RootElement();
    if (!root) return;
    Node* content = Node::create();
    scene->addChild(content, 0);
    for (auto* it = root->FirstChildElement("background")->FirstChildElement(); it; it = it->NextSiblingElement())
        if (auto* s = skeleton(it->Attribute("image"), it->Attribute("animation"))) {
            s->setPosition(point(it->Attribute("pos")));
            content->addChild(s, it->IntAttribute("z"));
        }
    // The three lists run in parallel. Entry i - 1 of ca and cb bends the path from location i - 1
    // to location i, so the last location's control points are not used.
    std::vector<Vec2> pos, ca, cb;
    for (auto* it = root->FirstChildElement("locations")->FirstChildElement(); it; it = it->NextSiblingElement()) {
        pos.push_back(point(it->Attribute("pos")));
        ca.push_back(point(it->Attribute("controlA")));
        cb.push_back(point(it->Attribute("controlB")));
    }
    const int start = root->FirstChildElement("attributes")->FirstChildElement()->IntAttribute("start_level");
    for (size_t i = 1; i < pos.size(); ++i) {
        Vec2 prev = pos[i - 1];
        // Walks a cubic Bézier curve in 200 steps and adds up the distance covered, because equal
        // steps of t are not equal lengths on the curve. With steps of 5 points the sum reaches 20
        // on the fourth, a dot is placed and the count restarts. Stopping at k 195 keeps dots away
        // from the next button.
        float acc = 0;
        for (int k = 1; k <= 200; ++k) {
            float t = float(k) / 200, u = 1 - t;
            Vec2 p = pos[i - 1] * (u * u * u) + ca[i - 1] * (3 * t * u * u) + cb[i - 1] * (3 * t * t * u) +
                     pos[i] * (t * t * t);
            acc += (p - prev).length();
            prev = p;
            if (acc >= 18 && k < 195) {
                acc = 0;
                if (auto* dot = Sprite::create("point.png")) {
                    dot->setPosition(p);
                    content->addChild(dot, 1);
                }
            }
        }
    }
    for (size_t i = 0; i < pos.size(); ++i) {
        Node* b = LayoutLoader::createNodeWithTimeline("button_level_map.csb");
        if (!b) continue;
        const int lv = start + int(i);
        // The first four levels of a page are shown open and the rest locked: with start 1, levels
        // 1 to 4 are open and 5 is locked.
        const bool locked = lv > start + 3;
        Node* part = b->getChildByName(locked ? "lock" : "button");
        if (!part) continue;
        // Removing the part can drop its last reference, so it is held until content has taken it
        // over.
        part->retain();
        part->removeFromParent(false);
        // The part keeps its offset within the button layout, now measured from the location.
        part->setPosition(pos[i] + part->getPosition());
        content->addChild(part, 2);
        part->release();
        if (!locked) {
            if (auto* t = dynamic_cast<Text*>(part->getChildByName("level"))) t->setString(std::to_string(lv));
            // The four open buttons show 0, 1, 2 and 3 stars in turn, so one page covers each star
            // count.
            for (int s = 1; s <= 3; ++s)
                if (Node* st = part->getChildByName("star_" + std::to_string(s))) st->setVisible(s <= int(i % 4));
        }
    }
    layout(scene, "selectlevel_hud_top.csb", 1, 5);
    layout(scene, "selectlevel_hud_bot.csb", -1, 5);
    layout(scene, "selectlevel_hud_center.csb", 0, 5);
}

// Builds the list only; the drawing code runs later, when main calls each build. The level search
// asks Files which maps exist, so the data root has to be set before this is called.
std::vector<Shot> shots() {
    std::vector<Shot> v;
    v.push_back({"menu", [](Scene* s) {
                     Node* n = layout(s, "menu.csb", 0);
                     for (auto [name, anim] :
                          {std::pair{"menu_board", "stand"}, {"dragon_menu", "stand"}, {"gohan_menu", "animation"}})
                         into(n, "spineNode", skeleton(name, anim));
                 }});
    v.push_back({"loading", [](Scene* s) {
                     Node* n = layout(s, "loading.csb", 0);
                     if (auto* h = skeleton("gohan_1", "move")) {
                         h->setSkin("average");
                         into(n, "spineGohan", h);
                     }
                 }});
    auto dialog = [](const std::string& file, const std::string& hero, const std::string& anim) {
        // Captures by value because the returned function runs long after dialog's arguments are
        // gone.
        return [=](Scene* s) {
            level(s, 1, 0);
            Node* n = layout(s, file, 0, 10);
            if (!hero.empty()) into(n, "node/spineNode", skeleton(hero, anim));
        };
    };
    v.push_back({"game_win", dialog("game_win.csb", "gohan_win", "show")});
    v.push_back({"game_over", dialog("game_over.csb", "gohan_cry", "show")});
    v.push_back({"play_continue_1", dialog("play_continue_1.csb", "gohan_help", "show")});
    v.push_back({"pause", dialog("pause.csb", "", "")});
    v.push_back({"tutorial", [](Scene* s) {
                     worldMap(s, 1);
                     layout(s, "tutorial.csb", 0, 10);
                 }});
    v.push_back({"hero_skin", [](Scene* s) {
                     worldMap(s, 1);
                     layout(s, "hero_skin.csb", 0, 10);
                 }});
    v.push_back({"reward_skin", [](Scene* s) {
                     level(s, 1, 0);
                     Node* n = layout(s, "reward_skin.csb", 0, 10);
                     into(n, "node/spineNode", skeleton("gohan_2", "idle2"));
                 }});
    v.push_back({"controll", [](Scene* s) {
                     level(s, 1, 0);
                     layout(s, "controll.csb", -1, 10);
                     layout(s, "hud_text.csb", 1, 11);
                     // Placed through layout() for its loading and "in" animation, then moved from
                     // the centre.
                     if (Node* n = layout(s, "enemy_score.csb", 0, 12)) n->setPosition(900, 300);
                 }});
    v.push_back({"transcene", [](Scene* s) {
                     backdrop(s);
                     // Holds the transition at frame 25, since otherwise the picture would depend
                     // on how far main's frames had carried it.
                     if (Node* n = layout(s, "transcene.csb", 0, 10))
                         if (auto* tl = dynamic_cast<Timeline*>(n->getUserObject())) tl->pauseAt(25);
                 }});
    // every shipped level: its first three screens of 40 columns
    for (int n = 1; Files::getInstance()->exists("map/lv_" + std::to_string(n) + ".tmx"); ++n)
        for (int part = 0; part < 3; ++part)
            v.push_back({"level_" + std::to_string(n) + "_" + std::to_string(part + 1),
                         [n, part](Scene* s) { level(s, n, float(part) * 72 * 40); }});
    for (int page = 1; page <= 3; ++page)
        v.push_back({"map_" + std::to_string(page), [page](Scene* s) { worldMap(s, page); }});
    return v;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && argv[1][0] == '-') {
        // an option where the output folder goes is a mistake, not a folder to create
        std::fprintf(stderr, "usage: content_preview [OUT_DIR] [--data DIR] [--tall]\n"
                             "  draws every layout, the openings of every level and the world-map pages to OUT_DIR\n");
        // Asking for help exits with 0 and a misplaced option with 2, which keeps 1 for pictures
        // that could not be saved.
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    std::string out = argc > 1 ? argv[1] : "content-preview";
    std::string data = TARBO_DATA_DIR;
    bool tall = false;
    for (int i = 2; i < argc; ++i) {
        // A --data with nothing after it is ignored, as are unknown options.
        if (!std::strcmp(argv[i], "--data") && i + 1 < argc)
            data = argv[++i];
        else if (!std::strcmp(argv[i], "--tall"))
            tall = true;
    }
    std::filesystem::create_directories(out);
    // Has to come before the first texture loads, since the software renderer draws from pixels
    // kept in memory.
    Texture::setKeepPixels(true);
    Files::getInstance()->setResourceRoot(data);
    Files::getInstance()->setSearchPaths({"res", "cos", "spine"});
    const int fw = 1280, fh = tall ? 960 : 720;
    gVisibleH = float(fh);
    auto view = std::make_shared<View>("content", Size(float(fw), float(fh)));
    // Fixed width keeps 1280 points across and lets the height follow the frame, so a 1280 x 960
    // view shows 960 points, matching gVisibleH.
    view->setDesignSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
    auto* stage = Stage::getInstance();
    stage->setView(view);
    SpriteFrameCache::getInstance()->addSheet("tiles.plist");
    int failures = 0;
    for (const auto& shot : shots()) {
        Scene* scene = Scene::create();
        scene->addChild(ColorLayer::create(Rgba(120, 180, 230, 255)), -100);
        stage->runScene(scene);
        // One frame makes the new scene the running one before the build adds to it.
        stage->runFrame(1.0f / 60);
        shot.build(stage->getRunningScene());
        // 40 frames are two thirds of a second, the time "in" animations and skeletons have to
        // move before the picture is taken.
        for (int f = 0; f < 40; ++f) stage->runFrame(1.0f / 60);
        SoftwareRenderer renderer(fw, fh);
        renderer.render(stage->getRunningScene());
        std::string path = out + "/" + shot.file + ".png";
        // A failed save is counted and the remaining shots still run; only saved paths are
        // printed.
        if (!renderer.savePNG(path))
            ++failures;
        else
            std::printf("%s\n", path.c_str());
        // Swapping in an empty scene and running a frame lets go of this shot's nodes before the
        // next is built.
        stage->replaceScene(Scene::create());
        stage->runFrame(1.0f / 60);
    }
    Stage::destroyInstance();
    return failures ? 1 : 0;
}
