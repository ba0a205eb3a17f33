// Every name the game uses exists in data/: files, sounds, skeletons with their animations, skins
// and events, layouts with their children and timeline animations, sprite frames, table entries,
// world-map pages and levels. The names are listed here, where the game's screens and actors ask
// for them. Each table is checked twice: by reading the files directly (so a broken loader cannot
// hide a missing name) and through the engine's own loaders (so what ships is what loads).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "ContentFixture.h"
#include "audio/AudioFileInfo.h"
#include "scene/SpriteFrameCache.h"
#include "skeleton/SkeletonData.h"
#include "tilemap/ObjectGroup.h"
#include "tilemap/TileMap.h"
#include "ui/LayoutLoader.h"
#include "ui/PageView.h"
#include "ui/Timeline.h"

using namespace tarbo::test;

namespace {

// The world map's three pages of ten levels each.
constexpr int kLevels = 30;

// ---- the names the game uses ---------------------------------------------------------------
const char* const kFiles[] = {
    "res/splash.png",     "res/tiles.plist",    "res/tiles.png",
    "res/point.png",      "res/spineData.json", "res/tmx_data.xml",
    "res/skin_data.xml",  "res/sound.json",     "res/sfx/sfx_collect_coin.mp3",
    "res/map/lv_1.tmx",   "res/map/lv_2.tmx",   "res/map/lv_3.tmx",
    "res/layermap/1.xml", "res/layermap/2.xml", "res/layermap/3.xml",
    "res/icon.png", // the desktop window's
};

// Keys looked up in sound.json by TheSoundListHasEveryNameTheGamePlays, which adds the names found
// in the tile table and the levels. The name also picks the length rule: "bg_music_menu" starts
// with "bg_music" and must last over 8 seconds, while every other entry here must stay under 3.
const char* const kSounds[] = {
    "click",      "coin_collect", "ready",   "go",       "fall",          "checkpoint", "map_1stars", "map_2stars",
    "map_3stars", "jump_1",       "jump_2",  "jump_3",   "jump_4",        "jump_5",     "jump_6",     "jump_7",
    "land_1",     "land_2",       "land_3",  "land_4",   "land_5",        "land_6",     "land_7",     "attack",
    "eat_item",   "win",          "win_boy", "gameover", "bg_music_menu",
};

// What one skeleton must contain. Rows are filled by position, so a new field belongs at the end
// or every table row has to change. An empty list means nothing of that sort is checked for the
// skeleton.
struct SkeletonNames {
    std::string name;
    std::vector<std::string> animations;
    std::vector<std::string> skins;
    std::vector<std::pair<std::string, std::string>> events; // (animation, event)
    std::vector<std::string> shortAnimations;                // the game waits for these: < 2 s
};

// Required of every skin pack alike, because heroNames() copies this list for each "spine" named
// in skin_data.xml. Adding a name here makes the tests demand it from all packs at once.
const std::vector<std::string> kHeroAnimations = {"sleep", "wakeup", "idle",  "idle2", "move", "jump",      "jump2",
                                                  "fall",  "drive",  "slide", "dead",  "win",  "attack_row"};
const std::vector<std::string> kHeroSkins = {"average", "tail", "sword", "tail_sword"};

// Builds the requirements for one hero skeleton, where only the name varies. Events are matched by
// exact string comparison, so "damge" has to be spelled the same way in the skeleton's own data.
SkeletonNames heroNames(const std::string& name) {
    return {name,
            kHeroAnimations,
            kHeroSkins,
            {{"win", "win"}, {"win", "music"}, {"attack_row", "damge"}},
            {"wakeup", "dead", "win", "attack_row"}};
}

// Skeletons whose names do not come from a data table. Fields run name, animations, skins, events,
// short animations. The list is built on the first call and lives until the program ends, so the
// returned reference stays valid; allSkeletonNames() copies it before adding more.
const std::vector<SkeletonNames>& fixedSkeletons() {
    static const std::vector<SkeletonNames> v = {
        {"tien", {"show", "blink"}, {}, {}, {"blink"}},
        {"bao_cake", {"show", "blink", "whatever"}, {}, {}, {"blink"}},
        {"ene1", {"idle", "walk", "dead_jump", "dead"}, {}, {}, {"dead_jump", "dead"}},
        {"ene2", {"idle", "walk", "dead_jump", "dead"}, {}, {}, {"dead_jump", "dead"}},
        {"ene_fly", {"fly", "dead_jump", "dead"}, {}, {}, {"dead_jump", "dead"}},
        {"gate", {"show"}, {}, {}, {}},
        {"flag", {"below", "drag", "above"}, {}, {}, {"drag"}},
        {"ready", {"animation"}, {}, {{"animation", "go"}, {"animation", "done"}}, {"animation"}},
        {"transform", {"transform"}, {}, {}, {"transform"}},
        {"menu_board", {"stand"}, {}, {}, {}},
        {"dragon_menu", {"stand"}, {}, {}, {}},
        {"gohan_menu", {"animation"}, {}, {}, {}},
        {"gohan_win", {"show"}, {}, {}, {}},
        {"gohan_cry", {"show"}, {}, {}, {}},
        {"gohan_help", {"show"}, {}, {}, {}},
    };
    return v;
}

// What one file under cos/ must contain. The anchor says which point of the screen the layout's
// origin sits on; only EveryButtonFitsTheDesignScreen reads it, and rows that leave it out count
// as centred.
struct LayoutNames {
    std::string file;
    std::vector<std::string> children; // "path" or "path:Type"
    std::vector<std::string> animations;
    enum Anchor { CENTRE, TOP, BOTTOM } anchor = CENTRE;
};

// The one list behind every layout test, so a row added here is checked for its file, children,
// timelines, images and button positions. Leaving out ":Type" requires the child to exist but
// accepts any type.
const std::vector<LayoutNames>& layouts() {
    static const std::vector<LayoutNames> v = {
        {"transcene.csb", {}, {"fadeIn", "fadeOut"}},
        {"menu.csb", {"spineNode:Node", "facebook_btn:Button", "play_btn:Button"}, {}},
        {"loading.csb", {"Text_1:Text", "spineGohan:Node"}, {"run"}},
        {"hud.csb",
         {"lb_score:Text", "coin_text:Text", "btn_pause:Button", "star_1", "star_2", "star_3"},
         {},
         LayoutNames::TOP},
        {"banh_bao.csb", {}, {"disable", "enable", "animation"}},
        {"controll.csb",
         {"ui/left/left_btn:Button", "ui/left/right_btn:Button", "ui/right/jump_btn:Button",
          "ui/right/fire_btn:Button"},
         {},
         LayoutNames::BOTTOM},
        {"enemy_score.csb", {"score_text:Text"}, {"show"}},
        {"hud_text.csb", {"img_gold", "lbgold:Text"}, {}, LayoutNames::TOP},
        {"game_win.csb",
         {"node", "node/ui_banh_bao_end_1", "node/ui_banh_bao_end_2", "node/ui_banh_bao_end_3", "node/lb_score:Text",
          "node/lb_best:Text", "node/fb_btn:Button", "node/rate_btn:Button", "node/ld_btn:Button",
          "node/replay_btn:Button", "node/next_btn:Button", "node/menu_btn:Button", "node/watch_btn_1:Button",
          "node/watch_btn_1/text_coin:Text", "node/watch_btn:Button", "node/watch_btn/text_coin:Text",
          "node/spineNode:Node", "img_no_video:ImageView"},
         {"in"}},
        {"game_over.csb",
         {"node", "node/lb_score:Text", "node/lb_best:Text", "node/replay_btn:Button", "node/menu_btn:Button",
          "node/spineNode:Node"},
         {"in"}},
        {"play_continue_1.csb",
         {"node", "node/buy_btn:Button", "node/buy_btn/Text_2:Text", "node/watch_btn:Button", "node/invite_btn:Button",
          "node/btn_close:Button", "node/spineNode:Node", "img_no_video:ImageView"},
         {"in", "out"}},
        {"pause.csb", {"btn_resume:Button", "btn_tutorial:Button", "btn_menu:Button"}, {"in"}},
        {"tutorial.csb", {"ui", "ui/page_index", "ui/PageView_1:PageView", "ui/btn_close:Button"}, {"in", "out"}},
        {"hero_skin.csb",
         {"ui", "ui/close_btn:Button", "ui/listview:ListView", "ui/listview/row/check", "ui/listview/row/price:Text",
          "ui/listview/row/image_banana", "ui/listview/row/tile:Text", "ui/listview/row/img:ImageView",
          "ui/listview/row/button:Button"},
         {"in"}},
        {"reward_skin.csb",
         {"img_glow", "node", "node/menu_btn:Button", "node/watch_btn:Button", "node/spineNode:Node",
          "img_no_video:ImageView"},
         {"in"}},
        {"selectlevel_hud_top.csb",
         {"btn_lb:Button", "btn_tut:Button", "skin_btn:Button", "Text_1_1:Text"},
         {},
         LayoutNames::TOP},
        {"selectlevel_hud_bot.csb", {"btn_back:Button"}, {}, LayoutNames::BOTTOM},
        {"selectlevel_hud_center.csb", {"back_btn:Button", "next_btn:Button"}, {}},
        {"button_level_map.csb",
         {"button:Button", "button/level", "button/star_1", "button/star_2", "button/star_3", "lock"},
         {}},
    };
    return v;
}

// ---- helpers --------------------------------------------------------------------------------
std::pair<std::string, std::string> splitType(const std::string& entry) {
    // Cuts at the first colon: "node/lb_score:Text" gives {"node/lb_score", "Text"}, and "star_1"
    // gives {"star_1", ""}. Callers read the empty type as "do not check the type".
    auto c = entry.find(':');
    if (c == std::string::npos) return {entry, ""};
    return {entry.substr(0, c), entry.substr(c + 1)};
}

// "ui/left/left_btn" becomes {"ui", "left", "left_btn"}. An empty path gives no steps at all,
// which jsonChild() answers with the starting node itself.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) out.push_back(part);
    return out;
}

/// The layout node at a path in a layout's JSON (each step the first direct child of that name).
const rapidjson::Value* jsonChild(const rapidjson::Value& node, const std::vector<std::string>& path, size_t i = 0) {
    // All steps are used up, so the node reached is the one asked for.
    if (i == path.size()) return &node;
    if (!node.HasMember("children") || !node["children"].IsArray()) return nullptr;
    // The search commits to the first match and never backtracks: if two siblings are both called
    // "node", a grandchild that exists only under the second is reported as missing.
    for (const auto& c : node["children"].GetArray())
        if (jsonHasString(c, "name") && path[i] == c["name"].GetString()) return jsonChild(c, path, i + 1);
    return nullptr;
}

// Collects the keys of a JSON object and ignores the values. A value that is not an object gives
// an empty set, so each name then looked up in it fails as missing.
std::set<std::string> jsonNames(const rapidjson::Value& obj) {
    std::set<std::string> out;
    if (obj.IsObject())
        for (const auto& m : obj.GetObject()) out.insert(m.name.GetString());
    return out;
}

// Reads the frame names straight from the XML, without SpriteFrameCache, so that
// TheSpriteSheetLoadsEveryFrame can compare the engine's result with an independent list. A file
// without the expected plist and dict elements yields an empty set.
std::set<std::string> plistFrames() {
    std::set<std::string> out;
    tinyxml2::XMLDocument doc;
    doc.Parse(readDataText("res/tiles.plist").c_str());
    auto* dict = doc.FirstChildElement("plist") ? doc.FirstChildElement("plist")->FirstChildElement("dict") : nullptr;
    if (!dict) return out;
    // In a plist dict a key and its value are siblings, one after the other, not parent and child.
    // Stepping by "key" therefore jumps over the values.
    for (auto* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        if (std::string(k->GetText() ? k->GetText() : "") != "frames") continue;
        // The value of "frames" is the next dict sibling, and its own keys are the frame names.
        auto* frames = k->NextSiblingElement("dict");
        for (auto* f = frames ? frames->FirstChildElement("key") : nullptr; f; f = f->NextSiblingElement("key"))
            out.insert(f->GetText() ? f->GetText() : "");
    }
    return out;
}

// One element of skin_data.xml: the id is the element's tag name, such as "pack_1", and the
// attributes stay as unparsed text.
struct SkinPack {
    std::string id;
    std::map<std::string, std::string> attrs;
};

// Reads the packs in file order. Nothing is validated here: an attribute may be absent, so callers
// test with count() or use at(), which throws when the key is missing.
std::vector<SkinPack> skinPacks() {
    std::vector<SkinPack> out;
    tinyxml2::XMLDocument doc;
    doc.Parse(readDataText("res/skin_data.xml").c_str());
    for (auto* e = doc.RootElement() ? doc.RootElement()->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement()) {
        SkinPack p{e->Name(), {}};
        for (auto* a = e->FirstAttribute(); a; a = a->Next()) p.attrs[a->Name()] = a->Value();
        out.push_back(p);
    }
    return out;
}

// Merges the names from all arrays in spineData.json into one set, so it does not matter under
// which key a skeleton is listed.
std::set<std::string> listedSkeletons() {
    std::set<std::string> out;
    auto d = readDataJson("res/spineData.json");
    for (const auto& m : d.GetObject()) {
        // "folder_spine" holds the directory, not a list of skeletons, and must not end up among
        // the names.
        if (std::string(m.name.GetString()) == "folder_spine" || !m.value.IsArray()) continue;
        for (const auto& n : m.value.GetArray())
            if (n.IsString()) out.insert(n.GetString());
    }
    return out;
}

// Callers put the result directly in front of a skeleton name, so the stored value has to bring
// its own trailing slash. It is empty when the key is missing.
std::string spineFolder() {
    auto d = readDataJson("res/spineData.json");
    return jsonHasString(d, "folder_spine") ? d["folder_spine"].GetString() : "";
}

/// Every skeleton the game asks for, with the names it needs from each.
std::vector<SkeletonNames> allSkeletonNames() {
    // Starts from the fixed list and grows with the data, so a new skin pack, table entry or map
    // decoration is checked without editing this file. The same skeleton may be added twice, which
    // only repeats its checks.
    std::vector<SkeletonNames> all = fixedSkeletons();
    for (const auto& p : skinPacks())
        if (p.attrs.count("spine")) all.push_back(heroNames(p.attrs.at("spine")));
    for (const auto& [id, e] : readNumberedTable("res/tmx_data.xml")) {
        const std::string kind = e.count("kind") ? e.at("kind") : "";
        if (!e.count("name")) continue;
        // The first matching branch wins, so an entry with both "ability" and "state" is treated
        // as an ability. A named entry that fits none of the three adds nothing here; the enemies,
        // for example, are covered by fixedSkeletons().
        if (e.count("ability"))
            all.push_back({e.at("name"), {"show", "blink"}, {}, {}, {"blink"}});
        else if (e.count("state"))
            all.push_back({e.at("name"), {"normal", "transform", "explose", "blink"}, {}, {}, {}});
        else if (kind == "decor")
            all.push_back({e.at("name"), {"show"}, {}, {}, {}});
    }
    // The children of each world-map page's background name a skeleton in "image" and the
    // animation to play in "animation". A missing attribute becomes an empty string instead of
    // being skipped, so the entry still goes through the checks.
    for (int page = 1; page <= 3; ++page) {
        tinyxml2::XMLDocument doc;
        doc.Parse(readDataText("res/layermap/" + std::to_string(page) + ".xml").c_str());
        auto* bg = doc.RootElement() ? doc.RootElement()->FirstChildElement("background") : nullptr;
        for (auto* it = bg ? bg->FirstChildElement() : nullptr; it; it = it->NextSiblingElement())
            all.push_back({it->Attribute("image") ? it->Attribute("image") : "",
                           {it->Attribute("animation") ? it->Attribute("animation") : ""},
                           {},
                           {},
                           {}});
    }
    return all;
}

// ---- files, sounds, tables --------------------------------------------------------------------
TEST(ContentFiles, EveryNamedFileExists) {
    // EXPECT rather than ASSERT, so one run reports all the missing files instead of stopping at
    // the first.
    for (const char* f : kFiles) EXPECT_TRUE(dataFileExists(f)) << f;
    for (const auto& l : layouts()) EXPECT_TRUE(dataFileExists("cos/" + l.file)) << l.file;
}

// Looks at the header bytes before asking the engine's probe, so a file of another format under an
// .mp3 name is caught on its own terms.
TEST(ContentFiles, TheCoinBurstIsARealMp3) {
    const std::string bytes = readDataText("res/sfx/sfx_collect_coin.mp3");
    ASSERT_GE(bytes.size(), 4u);
    size_t at = 0;
    // An ID3v2 tag may precede the audio. Its header takes 10 bytes, and the last four hold the
    // tag's length with seven bits in each: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so the first frame
    // starts at byte 267.
    if (bytes.compare(0, 3, "ID3") == 0)
        at = 10 + ((size_t(bytes[6]) << 21) | (size_t(bytes[7]) << 14) | (size_t(bytes[8]) << 7) | size_t(bytes[9]));
    // Both header bytes read below must exist, which also catches a file that ends with its tag.
    ASSERT_LT(at + 1, bytes.size());
    EXPECT_EQ(uint8_t(bytes[at]), 0xFF) << "no MPEG frame sync";
    // The mask keeps the last three sync bits and the two layer bits, and ignores the version and
    // checksum bits. A common second byte, 0xFB, gives 0xFB & 0xE6 = 0xE2: sync bits 111, layer
    // bits 01, which is Layer III.
    EXPECT_EQ(uint8_t(bytes[at + 1]) & 0xE6, 0xE2) << "not MPEG layer III";
    std::vector<uint8_t> raw(bytes.begin(), bytes.end());
    double seconds = 0;
    std::string why;
    EXPECT_TRUE(engine::AudioFileInfo::probeDuration(raw, seconds, why)) << why;
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 3.0);
}

// Gathers names from three places, the fixed list, the enemies' death sounds and each level's
// music, then requires each to lead to a file whose duration can be read.
TEST(ContentTables, TheSoundListHasEveryNameTheGamePlays) {
    auto d = readDataJson("res/sound.json");
    // A set, because several table entries or levels may name the same sound and one check of it
    // is enough.
    std::set<std::string> needed(std::begin(kSounds), std::end(kSounds));
    for (const auto& [id, e] : readNumberedTable("res/tmx_data.xml"))
        for (const char* k : {"sound_dead_jump", "sound_dead_slice"})
            if (e.count(k)) needed.insert(e.at(k));
    for (int n = 1; n <= kLevels; ++n) {
        tinyxml2::XMLDocument doc;
        doc.Parse(readDataText("res/map/lv_" + std::to_string(n) + ".tmx").c_str());
        auto* props = doc.RootElement() ? doc.RootElement()->FirstChildElement("properties") : nullptr;
        // The music is a property of the whole map, so only the "properties" element directly
        // under the root is read, not those of layers or objects.
        for (auto* p = props ? props->FirstChildElement("property") : nullptr; p; p = p->NextSiblingElement("property"))
            if (std::string(p->Attribute("name")) == "music") needed.insert(p->Attribute("value"));
    }
    for (const auto& name : needed) {
        SCOPED_TRACE(name);
        // The name must be present before it is used as an index below, since rapidjson's
        // operator[] asserts on a missing member. The ASSERT ends the whole test, so names later
        // in the set go unchecked in that run.
        ASSERT_TRUE(jsonHasString(d, name.c_str())) << "sound.json lacks " << name;
        // The list stores paths relative to res/, so the prefix is added before the file is looked
        // up.
        const std::string file = std::string("res/") + d[name.c_str()].GetString();
        ASSERT_TRUE(dataFileExists(file)) << file;
        const std::string bytes = readDataText(file);
        double seconds = 0;
        std::string why;
        EXPECT_TRUE(
            engine::AudioFileInfo::probeDuration(std::vector<uint8_t>(bytes.begin(), bytes.end()), seconds, why))
            << why;
        // rfind with position 0 can match only at the very start, which makes it a prefix test:
        // "bg_music_1" counts as a loop, "win" as an effect.
        if (name.rfind("bg_music", 0) == 0) {
            EXPECT_GT(seconds, 8.0) << "a music loop should not repeat too often";
        } else {
            EXPECT_LT(seconds, 3.0) << "an effect should be short";
        }
    }
}

// Checks the table by meaning rather than by fixed ids, so tiles may be renumbered as long as each
// kind of actor is still present.
TEST(ContentTables, TheTileGidTableHasEveryKindOfActor) {
    auto table = readNumberedTable("res/tmx_data.xml");
    ASSERT_FALSE(table.empty());
    // Returns the ids of all entries whose attribute has exactly this value. One value may belong
    // to several tiles, and an empty result means the kind is absent.
    auto find = [&](const std::string& key, const std::string& value) {
        std::vector<int> ids;
        for (const auto& [id, e] : table)
            if (e.count(key) && e.at(key) == value) ids.push_back(id);
        return ids;
    };
    for (const char* n : {"tien", "bao_cake", "ene1", "ene2", "ene_fly"}) EXPECT_FALSE(find("name", n).empty()) << n;
    for (const char* a : {"jump_the_air", "sword", "cloud"}) EXPECT_FALSE(find("ability", a).empty()) << a;
    for (const char* n : {"ene1", "ene2", "ene_fly"})
        for (int id : find("name", n)) {
            // The count() comes first, so std::stof never sees the empty string that operator[]
            // would create for a missing attribute.
            EXPECT_TRUE(table[id].count("speed") && std::stof(table[id]["speed"]) > 0) << n;
            EXPECT_TRUE(table[id].count("sound_dead_jump")) << n;
            EXPECT_TRUE(table[id].count("sound_dead_slice")) << n;
        }
    // a bumped brick becomes the next gid, which must be its used block
    auto normal = find("state", "normal");
    // Without this the loop below would pass when no brick exists at all.
    ASSERT_FALSE(normal.empty());
    for (int id : normal) {
        // If a normal brick has id 40, entry 41 must exist with state "block" and the same name.
        // The check has to precede the lookups, because operator[] would insert an empty entry for
        // a missing id.
        ASSERT_TRUE(table.count(id + 1)) << id;
        EXPECT_EQ(table[id + 1]["state"], "block");
        EXPECT_EQ(table[id + 1]["name"], table[id]["name"]);
    }
}

// Asks for pack_1 to pack_6 by name and allows further packs. At least one has to cost nothing.
TEST(ContentTables, TheSkinTableHasSixPacksAndAFreeOne) {
    auto packs = skinPacks();
    std::set<std::string> ids;
    int free = 0;
    for (const auto& p : packs) {
        ids.insert(p.id);
        for (const char* a : {"title", "price", "image", "spine"}) EXPECT_TRUE(p.attrs.count(a)) << p.id << " " << a;
        // The price is text in the XML; "0" converts to 0 and counts as free. A pack without a
        // price is not counted, since count() is tested first.
        if (p.attrs.count("price") && std::atoi(p.attrs.at("price").c_str()) == 0) ++free;
    }
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(ids.count("pack_" + std::to_string(n))) << n;
    EXPECT_GE(free, 1);
}

// Compares names from the skin table and from every layout with the sheet's frame list, descending
// through each layout's whole tree.
TEST(ContentTables, TheSpriteSheetHasEveryFrameTheGameNames) {
    auto frames = plistFrames();
    EXPECT_TRUE(frames.count("image_coin.png"));
    for (const auto& p : skinPacks()) EXPECT_TRUE(frames.count(p.attrs.at("image"))) << p.id;
    // and every frame a layout shows
    std::function<void(const rapidjson::Value&, const std::string&)> walk = [&](const rapidjson::Value& n,
                                                                                const std::string& file) {
        // One imageType covers all the pictures of its node: with "frame" they are names in the
        // sprite sheet, otherwise paths of separate files under res/.
        const bool frame = jsonHasString(n, "imageType") && std::string(n["imageType"].GetString()) == "frame";
        // Different widgets use different keys, so all four are tried on every node. An absent or
        // empty one means the widget has no picture for that state and is passed over.
        for (const char* k : {"image", "normal", "pressed", "disabled"})
            if (jsonHasString(n, k) && *n[k].GetString()) {
                if (frame) {
                    EXPECT_TRUE(frames.count(n[k].GetString())) << file << ": " << n[k].GetString();
                } else {
                    EXPECT_TRUE(dataFileExists(std::string("res/") + n[k].GetString()))
                        << file << ": " << n[k].GetString();
                }
            }
        if (n.HasMember("children") && n["children"].IsArray())
            for (const auto& c : n["children"].GetArray()) walk(c, file);
    };
    for (const auto& l : layouts()) {
        auto d = readDataJson("cos/" + l.file);
        walk(d["root"], l.file);
    }
}

// ---- skeletons --------------------------------------------------------------------------------
TEST(ContentSkeletons, EverySkeletonTheGameAsksForIsListedWithItsAnimations) {
    // The list and the folder are read once, then each skeleton is checked without the engine:
    // first that it is listed and its files exist, then its names, then its link to the atlas.
    const auto listed = listedSkeletons();
    const std::string folder = spineFolder();
    for (const auto& s : allSkeletonNames()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(listed.count(s.name)) << "spineData.json does not list it";
        const std::string base = folder + s.name;
        ASSERT_TRUE(dataFileExists(base + ".skel"));
        ASSERT_TRUE(dataFileExists(base + ".atlas"));
        auto skel = readDataJson(base + ".skel");
        auto atlas = readDataJson(base + ".atlas");
        // Both files are JSON, with animations, skins and regions stored as objects keyed by name,
        // so the key sets are all that is needed for these checks.
        const auto anims = jsonNames(skel["animations"]);
        for (const auto& a : s.animations) EXPECT_TRUE(anims.count(a)) << "animation " << a;
        const auto skins = jsonNames(skel["skins"]);
        for (const auto& k : s.skins) EXPECT_TRUE(skins.count(k)) << "skin " << k;
        for (const auto& [anim, event] : s.events) {
            bool found = false;
            // The animation must be known to exist before it is indexed. When it does not, found
            // stays false and the event is reported as missing too.
            if (anims.count(anim) && skel["animations"][anim.c_str()].HasMember("events"))
                for (const auto& e : skel["animations"][anim.c_str()]["events"].GetArray())
                    found = found || (jsonHasString(e, "name") && event == e["name"].GetString());
            EXPECT_TRUE(found) << "event " << event << " in " << anim;
        }
        // An absent animation was already reported above, so its length is not examined.
        for (const auto& a : s.shortAnimations)
            if (anims.count(a)) {
                const auto& an = skel["animations"][a.c_str()];
                ASSERT_TRUE(an.HasMember("duration")) << a;
                // The lower limit rejects an animation that is practically empty; the upper one
                // follows from the game waiting for the animation to end.
                EXPECT_GT(an["duration"].GetDouble(), 0.05) << a;
                EXPECT_LE(an["duration"].GetDouble(), 2.0) << a << " keeps the game waiting";
            }
        // every attachment's region is in the atlas, and the atlas's page exists
        ASSERT_TRUE(jsonHasString(atlas, "image"));
        // The atlas names its image without a directory, so the skeleton's own is put in front:
        // "a/b/tien" gives "a/b/". Without any slash, npos + 1 wraps to 0 and the prefix is empty.
        const std::string page = base.substr(0, base.rfind('/') + 1) + atlas["image"].GetString();
        EXPECT_TRUE(dataFileExists(page)) << page;
        const auto regions = jsonNames(atlas["regions"]);
        // Skins hold slots and slots hold attachments, so three nested loops reach every picture
        // that any skin can show.
        for (const auto& skin : skel["skins"].GetObject())
            for (const auto& slot : skin.value.GetObject())
                for (const auto& att : slot.value.GetObject()) {
                    // An attachment that names no region uses the one called like itself.
                    const std::string region =
                        jsonHasString(att.value, "region") ? att.value["region"].GetString() : att.name.GetString();
                    EXPECT_TRUE(regions.count(region)) << "region " << region;
                }
    }
}

// Groups the tests that go through the engine. They need what ContentFixture provides, such as the
// logs they clear and inspect, while the plain TESTs above read the files without it.
class ContentLoads : public ContentFixture {};

TEST_F(ContentLoads, EveryPackSkeletonLoadsFromItsOwnFilesAsTheRewardDialogLoadsIt) {
    // The reward-skin dialog loads "spine" + ".skel" / ".atlas" through the search paths, outside
    // the skeleton cache, and plays "idle2", then "win" in the skin "average".
    for (const auto& p : skinPacks()) {
        SCOPED_TRACE(p.id);
        ASSERT_TRUE(p.attrs.count("spine"));
        const std::string base = p.attrs.at("spine");
        // The base name carries no folder here, so the file has to be reachable through the search
        // paths. The next test adds the folder instead and so cannot show a missing search path.
        EXPECT_FALSE(engine::Files::getInstance()->fullPath(base + ".skel").empty());
        // Cleared for each pack, so that the messages printed on a failure belong to this pack and
        // not to an earlier one.
        logs.clear();
        engine::Retained<engine::SkeletonData> data(
            engine::SkeletonData::createWithFiles(base + ".skel", base + ".atlas", 1));
        ASSERT_NE(data.get(), nullptr) << ::testing::PrintToString(logs);
        for (const char* a : {"idle2", "win"}) EXPECT_NE(data->findAnimation(a), nullptr) << a;
        EXPECT_NE(data->findSkin("average"), nullptr);
    }
}

TEST_F(ContentLoads, EverySkeletonLoadsWithItsAnimationsSkinsAndEvents) {
    const std::string folder = spineFolder();
    for (const auto& s : allSkeletonNames()) {
        SCOPED_TRACE(s.name);
        logs.clear();
        engine::Retained<engine::SkeletonData> data(
            engine::SkeletonData::createWithFiles(folder + s.name + ".skel", folder + s.name + ".atlas", 1));
        ASSERT_NE(data.get(), nullptr) << ::testing::PrintToString(logs);
        // Stricter than a successful load: a skeleton that loads but leaves a message in the log
        // fails as well.
        EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
        for (const auto& a : s.animations) EXPECT_NE(data->findAnimation(a), nullptr) << a;
        for (const auto& k : s.skins) EXPECT_NE(data->findSkin(k), nullptr) << k;
        for (const auto& [anim, event] : s.events) {
            const auto* an = data->findAnimation(anim);
            ASSERT_NE(an, nullptr) << anim;
            // An event refers to its definition through a pointer, which is tested before the name
            // is read. The events of this animation alone are searched, so the same event in
            // another animation does not count.
            EXPECT_TRUE(std::any_of(an->getEvents().begin(), an->getEvents().end(),
                                    [&](const engine::SkeletonEvent& e) { return e.data && e.data->name == event; }))
                << event;
        }
    }
}

// ---- layouts ----------------------------------------------------------------------------------
struct Box {
    // Left, bottom, right and top edges in layout units, measured from the layout's origin, with y
    // growing upwards.
    float x0, y0, x1, y1;
};

// Works on the raw JSON and also checks child types, which the engine-side test
// EveryLayoutLoadsWithItsChildrenAndTimelines does not.
TEST(ContentLayouts, EveryLayoutHasItsChildrenAndTimelines) {
    for (const auto& l : layouts()) {
        SCOPED_TRACE(l.file);
        auto d = readDataJson("cos/" + l.file);
        ASSERT_TRUE(d.HasMember("root"));
        for (const auto& entry : l.children) {
            auto [path, type] = splitType(entry);
            const auto* n = jsonChild(d["root"], splitPath(path));
            ASSERT_NE(n, nullptr) << "no child " << path;
            if (!type.empty()) {
                // A node without a "type" is a plain one, which is why "spineNode:Node" matches an
                // entry that states none.
                const std::string t = jsonHasString(*n, "type") ? (*n)["type"].GetString() : "Node";
                EXPECT_EQ(t, type) << path;
            }
        }
        // The timeline is optional. Without it the set stays empty, which fails only for layouts
        // that are listed with animations.
        std::set<std::string> anims;
        if (d.HasMember("timeline") && d["timeline"].HasMember("animations"))
            for (const auto& a : d["timeline"]["animations"].GetArray()) anims.insert(a["name"].GetString());
        for (const auto& a : l.animations) EXPECT_TRUE(anims.count(a)) << "animation " << a;
    }
}

TEST(ContentLayouts, TheTutorialHasThreePagesOrMoreAndADotForEach) {
    auto d = readDataJson("cos/tutorial.csb");
    const auto* pv = jsonChild(d["root"], {"ui", "PageView_1"});
    ASSERT_NE(pv, nullptr);
    const size_t pages = (*pv)["children"].Size();
    EXPECT_GE(pages, 3u);
    // The dots are numbered from 1, so with three pages ui_page_circle_22_1 to ui_page_circle_22_3
    // must exist. Adding a page without its dot fails here.
    for (size_t i = 1; i <= pages; ++i)
        EXPECT_NE(jsonChild(d["root"], {"ui", "ui_page_circle_22_" + std::to_string(i)}), nullptr) << i;
}

TEST(ContentLayouts, EveryButtonFitsTheDesignScreen) {
    // Layouts are placed at the centre, the top or the bottom of the visible screen, which is
    // 1280 wide and at least 720 tall: every button must lie inside that band to be pressed.
    std::map<std::string, std::pair<float, float>> sizes;
    {
        // The layouts give positions but not button sizes, so those are taken from the frames in
        // the sprite sheet.
        tinyxml2::XMLDocument doc;
        doc.Parse(readDataText("res/tiles.plist").c_str());
        // Matches a frame rectangle written as "{{x,y},{width,height}}" in whole numbers. For
        // "{{2,4},{100,60}}" groups 3 and 4 give a size of 100 by 60.
        const std::regex rect(R"(\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\})");
        auto* frames = doc.RootElement()->FirstChildElement("dict")->FirstChildElement("dict");
        for (auto* k = frames->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
            auto* body = k->NextSiblingElement("dict");
            std::smatch m;
            std::string text = body->FirstChildElement("string")->GetText();
            // A frame whose first string has another form gets no size, and a button that shows it
            // is not measured below.
            if (std::regex_search(text, m, rect)) sizes[k->GetText()] = {std::stof(m[3]), std::stof(m[4])};
        }
    }
    for (const auto& l : layouts()) {
        SCOPED_TRACE(l.file);
        // The band is the 1280 by 720 screen seen from the layout's origin. Centred, it reaches
        // 360 up and down; at the top edge it hangs from 0 to -720; at the bottom edge it rises
        // from 0 to 720.
        Box band{-640, -360, 640, 360};
        if (l.anchor == LayoutNames::TOP) band = {-640, -720, 640, 0};
        if (l.anchor == LayoutNames::BOTTOM) band = {-640, 0, 640, 720};
        auto d = readDataJson("cos/" + l.file);
        // A std::function, because the lambda has to call itself. It receives the origin its node
        // is placed from, the product of the scales above that node, and whether a list or page
        // view lies above it.
        std::function<void(const rapidjson::Value&, float, float, float, bool)> walk =
            [&](const rapidjson::Value& n, float ox, float oy, float scale, bool inList) {
                float px = ox, py = oy;
                if (n.HasMember("position")) {
                    // Positions are relative to the parent, so they are scaled by what lies above:
                    // with an origin of 100 and a scale of 0.5, a child at 40 ends up at 120.
                    px += n["position"][0].GetFloat() * scale;
                    py += n["position"][1].GetFloat() * scale;
                }
                const std::string type = jsonHasString(n, "type") ? n["type"].GetString() : "Node";
                // Buttons inside a list or page view are left out, since scrolling moves them and
                // their resting place may lie outside the band.
                if (type == "Button" && !inList && jsonHasString(n, "normal") && sizes.count(n["normal"].GetString())) {
                    auto [w, h] = sizes[n["normal"].GetString()];
                    // The position is the button's centre, so half its size is taken to each side:
                    // at x = 500 with width 200 and scale 1 it spans 400 to 600 and fits within
                    // 640.
                    EXPECT_GE(px - w / 2 * scale, band.x0) << n["name"].GetString();
                    EXPECT_LE(px + w / 2 * scale, band.x1) << n["name"].GetString();
                    EXPECT_GE(py - h / 2 * scale, band.y0) << n["name"].GetString();
                    EXPECT_LE(py + h / 2 * scale, band.y1) << n["name"].GetString();
                }
                // a widget's children are placed from its bottom-left corner
                float cx = px, cy = py;
                if ((type == "Button" || type == "ImageView" || type == "Sprite") && jsonHasString(n, "normal") &&
                    sizes.count(n["normal"].GetString())) {
                    // For a button of 80 by 40 centred at (100, 0) with scale 1, the children
                    // start from (60, -20).
                    cx -= sizes[n["normal"].GetString()].first / 2 * scale;
                    cy -= sizes[n["normal"].GetString()].second / 2 * scale;
                }
                const float s = n.HasMember("scale") && n["scale"].IsNumber() ? n["scale"].GetFloat() : 1.f;
                // Once set, the list flag stays on for all descendants, however deep, because each
                // call passes it further down.
                if (n.HasMember("children"))
                    for (const auto& c : n["children"].GetArray())
                        walk(c, cx, cy, scale * s, inList || type == "ListView" || type == "PageView");
            };
        walk(d["root"], 0, 0, 1, false);
    }
}

TEST_F(ContentLoads, EveryLayoutLoadsWithItsChildrenAndTimelines) {
    // Layouts refer to frames by name, so the sheet has to be in the cache before the first of
    // them is created.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSheet("tiles.plist"));
    for (const auto& l : layouts()) {
        SCOPED_TRACE(l.file);
        logs.clear();
        engine::Retained<engine::Node> root(engine::LayoutLoader::createNodeWithTimeline(l.file));
        ASSERT_NE(root.get(), nullptr) << ::testing::PrintToString(logs);
        for (const auto& entry : l.children) {
            auto path = splitType(entry).first;
            EXPECT_NE(engine::LayoutLoader::findNodeByPath(root.get(), path), nullptr) << path;
        }
        // The loader hands over the timeline as the root's user object. It is required even for
        // layouts listed without animations.
        auto* timeline = dynamic_cast<engine::Timeline*>(root->getUserObject());
        ASSERT_NE(timeline, nullptr);
        for (const auto& a : l.animations) {
            EXPECT_TRUE(timeline->hasAnimation(a)) << a;
            // A timeline of no length would pass the name check yet show nothing.
            EXPECT_GT(timeline->getAnimationDuration(a), 0.f) << a;
        }
        EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
    }
    // The cache is shared by the whole process, so it is dropped here to keep its frames from
    // reaching the next test.
    engine::SpriteFrameCache::destroyInstance();
}

TEST_F(ContentLoads, TheSpriteSheetLoadsEveryFrame) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSheet("tiles.plist"));
    // The names come from the direct reading of the plist, so a frame that the engine's loader
    // skips shows up as null here.
    for (const auto& f : plistFrames()) EXPECT_NE(engine::SpriteFrameCache::getInstance()->findFrame(f), nullptr) << f;
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
    engine::SpriteFrameCache::destroyInstance();
}

// ---- world map and levels ---------------------------------------------------------------------
TEST(ContentWorldMap, EveryPageHasTenLocationsItsSizeAndItsFirstLevel) {
    // Ten levels to a page: page p starts at (p - 1) * 10 + 1. Together with the ten locations
    // counted below, this fits the 30 levels of kLevels.
    const int firstLevel[] = {1, 11, 21};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(readDataText("res/layermap/" + std::to_string(page) + ".xml").c_str()),
                  tinyxml2::XML_SUCCESS);
        auto* root = doc.RootElement();
        auto* attrs = root->FirstChildElement("attributes");
        ASSERT_NE(attrs, nullptr);
        auto* a = attrs->FirstChildElement();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->IntAttribute("start_level"), firstLevel[page - 1]);
        ASSERT_NE(a->Attribute("size"), nullptr);
        // atoi reads the number at the start of the text and ignores what follows. A strip no
        // wider than the 1280 screen would leave nothing to scroll.
        EXPECT_GT(std::atoi(a->Attribute("size")), 1280) << "the strip scrolls";
        int n = 0;
        for (auto* loc = root->FirstChildElement("locations")->FirstChildElement(); loc;
             loc = loc->NextSiblingElement()) {
            // Every location needs its own position and both control attributes; all three are
            // checked, so one run names each that is missing.
            for (const char* k : {"pos", "controlA", "controlB"}) EXPECT_NE(loc->Attribute(k), nullptr) << k;
            ++n;
        }
        EXPECT_EQ(n, 10);
        EXPECT_NE(root->FirstChildElement("background")->FirstChildElement(), nullptr);
    }
}

// What the level test gathers about one map. It is created anew for each level, so nothing carries
// over from the previous one.
struct LevelFacts {
    std::set<std::string> markers, polylineNames, groups;
    int stars = 0;
    std::vector<std::string> backgrounds;
};

TEST_F(ContentLoads, EveryLevelLoadsWithWhatALevelNeeds) {
    // The table and the sound list do not change between levels, so they are read once, before the
    // loop.
    auto table = readNumberedTable("res/tmx_data.xml");
    auto sounds = readDataJson("res/sound.json");
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        logs.clear();
        engine::Retained<engine::TileMap> map(engine::TileMap::create("map/lv_" + std::to_string(n) + ".tmx"));
        ASSERT_NE(map.get(), nullptr) << ::testing::PrintToString(logs);
        EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
        EXPECT_EQ(map->getTileSize().width, 72);
        EXPECT_EQ(map->getTileSize().height, 72);
        LevelFacts f;
        auto* terrain = map->getObjectGroup("terrain");
        ASSERT_NE(terrain, nullptr);
        for (const auto& o : terrain->getObjects()) {
            const auto& m = o.asValueMap();
            const std::string name = m.count("name") ? m.at("name").asString() : "";
            // Objects with polyline points are stretches of ground and all others are markers.
            // Keeping them apart means that a polyline called "win" cannot stand in for the "win"
            // marker. Objects without a name are filed under an empty string.
            if (m.count("polylinePoints"))
                f.polylineNames.insert(name);
            else
                f.markers.insert(name);
        }
        for (const char* marker : {"player", "win", "door"}) EXPECT_TRUE(f.markers.count(marker)) << marker;
        EXPECT_TRUE(f.polylineNames.count("ground")) << "plain ground";
        // One deadly kind is enough; a level need not use them all.
        EXPECT_TRUE(f.polylineNames.count("die") || f.polylineNames.count("die_top") ||
                    f.polylineNames.count("die_bot") || f.polylineNames.count("die_left") ||
                    f.polylineNames.count("die_right"))
            << "a deadly kind of ground";
        // Each of these groups must exist and hold at least one object, so a level without
        // enemies, a save point or decoration fails.
        for (const char* g : {"enemies", "save_point", "decor"}) {
            auto* group = map->getObjectGroup(g);
            ASSERT_NE(group, nullptr) << g;
            EXPECT_FALSE(group->getObjects().empty()) << g;
            for (const auto& o : group->getObjects()) {
                const auto& m = o.asValueMap();
                if (m.count("gid")) {
                    // Map gids are one higher than table ids: gid 5 belongs to entry 4. Objects
                    // that carry no gid are not looked up.
                    EXPECT_TRUE(table.count(m.at("gid").asInt() - 1)) << g << " gid " << m.at("gid").asInt();
                }
            }
        }
        auto* items = map->getLayer("items");
        ASSERT_NE(items, nullptr);
        for (int c = 0; c < int(map->getMapSize().width); ++c)
            for (int r = 0; r < int(map->getMapSize().height); ++r) {
                const int gid = items->getGid(c, r);
                // Zero means an empty cell.
                if (gid <= 0) continue;
                // Must come before the lookup below, where operator[] would otherwise add an empty
                // entry and hide the missing one from later levels.
                ASSERT_TRUE(table.count(gid - 1)) << "item gid " << gid;
                // The comparison adds 1 for a star and 0 for any other item, so the total is the
                // number of stars in the level.
                f.stars += table[gid - 1]["name"] == "bao_cake";
            }
        EXPECT_EQ(f.stars, 3) << "three dumpling stars";
        // music from the sound list, backgrounds as three-entry arrays naming strips that exist
        const std::string music = map->getProperty("music").asString();
        EXPECT_TRUE(jsonHasString(sounds, music.c_str())) << music;
        // each page of the map has its own music and scenery: meadow, desert, snow
        const int page = (n - 1) / 10 + 1;
        // Integer division puts levels 1 to 10 on page 1, 11 to 20 on page 2 and 21 to 30 on page
        // 3: for level 10, 9 / 10 + 1 = 1, and for level 11, 10 / 10 + 1 = 2.
        EXPECT_EQ(music, "bg_music_" + std::to_string(page));
        const char* const theme = page == 1 ? "meadow" : page == 2 ? "desert" : "snow";
        // Compares the raw property text, which must begin with [" and the theme directly, such as
        // ["meadow_, with no space in between.
        EXPECT_EQ(map->getProperty("bg_1").asString().rfind(std::string("[\"") + theme + "_", 0), 0u)
            << map->getProperty("bg_1").asString();
        int k = 1;
        // Backgrounds are numbered from bg_1 without gaps, and the first missing number ends the
        // search. With bg_1 and bg_2 present k stops at 3, so k - 1 is their count.
        for (; !map->getProperty("bg_" + std::to_string(k)).isNull(); ++k) {
            rapidjson::Document bg;
            bg.Parse(map->getProperty("bg_" + std::to_string(k)).asString().c_str());
            ASSERT_TRUE(bg.IsArray() && bg.Size() == 3) << "bg_" << k;
            // The types are settled before the values are read, since rapidjson asserts when a
            // getter does not fit the stored type.
            ASSERT_TRUE(bg[0].IsString() && bg[1].IsInt() && bg[2].IsString()) << "bg_" << k;
            // The third entry is a number written as a string. It must lie strictly between 0 and
            // 1, so both "0" and "1" are refused.
            const float ratio = std::stof(bg[2].GetString());
            EXPECT_TRUE(ratio > 0 && ratio < 1) << "bg_" << k;
            // The array gives only the base name of the strip; the first image on disk adds
            // "_1.png" to it.
            EXPECT_TRUE(dataFileExists(std::string("res/bg/") + bg[0].GetString() + "_1.png")) << bg[0].GetString();
        }
        EXPECT_GE(k - 1, 1) << "at least one background";
    }
}

TEST_F(ContentLoads, TheTablesLoadThroughTheirReaders) {
    engine::Retained<engine::TileMap> map(engine::TileMap::create("map/lv_1.tmx"));
    ASSERT_NE(map.get(), nullptr);
    // every gid any level uses has an entry, terrain included
    auto table = readNumberedTable("res/tmx_data.xml");
    for (int n = 1; n <= kLevels; ++n) {
        engine::Retained<engine::TileMap> m(engine::TileMap::create("map/lv_" + std::to_string(n) + ".tmx"));
        ASSERT_NE(m.get(), nullptr);
        // Goes through every layer, where the level test looks only at "items", so a terrain tile
        // without a table entry is found here.
        for (auto* layer : m->getLayers())
            for (int c = 0; c < int(m->getMapSize().width); ++c)
                for (int r = 0; r < int(m->getMapSize().height); ++r) {
                    const int gid = layer->getGid(c, r);
                    if (gid > 0) {
                        EXPECT_TRUE(table.count(gid - 1)) << layer->getLayerName() << " gid " << gid;
                    }
                }
    }
    // The logs are not cleared between levels, so a message from any of the maps loaded above
    // fails the test.
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

} // namespace
