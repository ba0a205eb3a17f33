/*
 * Builds a node tree and a timeline from one JSON layout document. NodeBuilder walks the "root"
 * object recursively: makeNode creates the node with the properties of its type, buildNode applies
 * the shared ones, then builds and attaches the children. TimelineBuilder reads the "timeline"
 * object into named animations and sorted key frame tracks, which address nodes by path. Bad
 * details are mostly warned about and skipped or replaced, while an unreadable document gives no
 * result. The public functions read the text, pick a builder, and can run the timeline on the new
 * tree.
 */
#include "ui/LayoutLoader.h"

#include <algorithm>

#include "core/JsonReader.h"
#include "core/Log.h"
#include "scene/ColorLayer.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "ui/BitmapText.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Panel.h"
#include "ui/Text.h"

namespace engine {

namespace {

// The subject passed along with read errors and warnings about nodes; the timeline builder uses
// its own.
constexpr const char* kWhat = "layout";
using Json = rapidjson::Value;

/// Reads one layout document into nodes.
class NodeBuilder {
public:
    explicit NodeBuilder(const std::string& file) : _in(file) {}

    // Returns nullptr unless the text parses, is an object and has a "root" object. Problems
    // further down do not fail the build.
    Node* build(const std::string& bytes) {
        rapidjson::Document doc;
        if (!_in.parse(bytes, doc, kWhat)) return nullptr;
        if (!doc.IsObject()) {
            _in.warn(kWhat, "the document is not a JSON object");
            return nullptr;
        }
        const Json* root = JsonReader::member(doc, "root");
        if (!root || !root->IsObject()) {
            _in.warn(kWhat, "no \"root\" node object; a layout needs one");
            return nullptr;
        }
        return buildNode(*root, 0);
    }

private:
    // Creates the node and sets what belongs to its type alone. An unknown type returns nullptr,
    // which buildNode replaces with a plain Node, so its children and position survive.
    Node* makeNode(const std::string& type, const Json& v, Widget::ImageSource images) {
        if (type == "Node") return Node::create();
        if (type == "Sprite") {
            Sprite* s = Sprite::create();
            std::string image = _in.getString(v, "image", "");
            if (!image.empty()) {
                if (images == Widget::ImageSource::SPRITE_FRAME)
                    s->setSpriteFrame(image);
                else
                    s->setTexture(image);
            }
            s->setFlippedX(_in.getBool(v, "flipX", false));
            s->setFlippedY(_in.getBool(v, "flipY", false));
            return s;
        }
        if (type == "ImageView") {
            ImageView* iv = ImageView::create();
            std::string image = _in.getString(v, "image", "");
            if (!image.empty()) iv->setPicture(image, images);
            return iv;
        }
        if (type == "Button") {
            Button* b = Button::create();
            b->loadTextures(_in.getString(v, "normal", ""), _in.getString(v, "pressed", ""),
                            _in.getString(v, "disabled", ""), images);
            std::string title = _in.getString(v, "title", "");
            std::string font = _in.getString(v, "titleFont", "");
            // Each title setter creates the label, so they are called only when a title, a font or
            // a size is given. A colour alone does not count, and such a button stays without a
            // label.
            if (!title.empty() || !font.empty() || JsonReader::member(v, "titleSize")) {
                b->setTitleFontName(font);
                b->setTitleFontSize(_in.getFloat(v, "titleSize", 24));
                b->setTitleColor(_in.getRgb(v, "titleColor", Rgb::WHITE));
                b->setTitleText(title);
            }
            b->setZoomOnPress(_in.getBool(v, "zoomOnPress", false));
            b->setEnabled(_in.getBool(v, "enabled", true));
            return b;
        }
        if (type == "Text") {
            Text* t = Text::create();
            t->setFontName(_in.getString(v, "font", ""));
            t->setFontSize(_in.getFloat(v, "fontSize", 20));
            std::string align = _in.getString(v, "align", "center");
            // Any value other than "left" or "right" is centred.
            t->setTextHorizontalAlignment(align == "left"    ? HorizontalAlign::LEFT
                                          : align == "right" ? HorizontalAlign::RIGHT
                                                             : HorizontalAlign::CENTER);
            t->setString(_in.getString(v, "text", ""));
            return t;
        }
        if (type == "BitmapText") {
            BitmapText* t = BitmapText::create();
            t->setFontFile(_in.getString(v, "font", ""));
            t->setString(_in.getString(v, "text", ""));
            return t;
        }
        if (type == "Layout" || type == "ListView" || type == "PageView") {
            Panel* l = type == "Layout"     ? Panel::create()
                       : type == "ListView" ? static_cast<Panel*>(ListView::create())
                                            : static_cast<Panel*>(PageView::create());
            // Set only when the key is present, so each panel type otherwise keeps its own
            // clipping default.
            if (JsonReader::member(v, "clip")) l->setClippingEnabled(_in.getBool(v, "clip", false));
            if (JsonReader::member(v, "backgroundColor")) {
                l->setBackgroundColor(_in.getRgb(v, "backgroundColor", Rgb::WHITE));
                // Clamping comes before the cast because a uint8_t wraps: 300 would become 44
                // instead of 255. The opacity is read only together with a background colour.
                l->setBackgroundOpacity(uint8_t(std::clamp(_in.getInt(v, "backgroundOpacity", 255), 0, 255)));
            }
            std::string bg = _in.getString(v, "backgroundImage", "");
            if (!bg.empty()) l->setBackgroundImage(bg, images);
            // Lists run vertically and page views horizontally unless the file names the other
            // direction; any other word gives the default.
            if (auto* lv = dynamic_cast<ListView*>(l)) {
                lv->setDirection(_in.getString(v, "direction", "vertical") == "horizontal"
                                     ? ScrollView::Direction::HORIZONTAL
                                     : ScrollView::Direction::VERTICAL);
                lv->setItemSpacing(_in.getFloat(v, "itemMargin", 0));
                lv->setScrollBarEnabled(_in.getBool(v, "scrollBar", true));
                lv->setBounceEnabled(_in.getBool(v, "bounce", true));
            } else if (auto* pv = dynamic_cast<PageView*>(l)) {
                pv->setDirection(_in.getString(v, "direction", "horizontal") == "vertical"
                                     ? ScrollView::Direction::VERTICAL
                                     : ScrollView::Direction::HORIZONTAL);
            }
            return l;
        }
        if (type == "ColorLayer") {
            Rgb c = _in.getRgb(v, "color", Rgb::WHITE);
            int o = std::clamp(_in.getInt(v, "opacity", 255), 0, 255);
            // Colour and opacity are handed over together here, so buildNode skips them for this
            // type. The size starts at 0 × 0 and comes from the "size" key.
            return ColorLayer::create(Rgba(c, uint8_t(o)), 0, 0);
        }
        return nullptr;
    }

    // Builds one node with its whole subtree; depth is 0 for the root. The order matters in
    // places: the depth is set before the parent reads it in addChild, and a page index has to
    // wait until the pages are in.
    Node* buildNode(const Json& v, int depth) {
        std::string type = _in.getString(v, "type", "Node");
        std::string name = _in.getString(v, "name", "");
        std::string imageType = _in.getString(v, "imageType", "file");
        if (imageType != "file" && imageType != "frame")
            _in.warn(kWhat, "node \"" + name + "\": imageType \"" + imageType + "\" is neither \"file\" nor \"frame\"");
        auto images = imageType == "frame" ? Widget::ImageSource::SPRITE_FRAME : Widget::ImageSource::IMAGE_FILE;
        Node* node = makeNode(type, v, images);
        if (!node) {
            _in.warn(kWhat, "node \"" + name + "\": unknown type \"" + type + "\"; made a plain Node");
            node = Node::create();
            type = "Node";
        }
        node->setName(name);
        node->setTag(_in.getInt(v, "tag", Node::INVALID_TAG));
        if (JsonReader::member(v, "anchor")) node->setAnchorPoint(_in.getVec2(v, "anchor", node->getAnchorPoint()));
        // Sprites and texts take their size from their content, so a "size" given for them is not
        // applied.
        if (JsonReader::member(v, "size") && type != "Sprite" && type != "Text" && type != "BitmapText") {
            Size size = _in.getSize(v, "size", node->getContentSize());
            // Following the picture must be off before the size is set: Button::setContentSize
            // would otherwise put the normal picture's size back.
            if (auto* iv = dynamic_cast<ImageView*>(node)) iv->setSizeFollowsPicture(false);
            if (auto* b = dynamic_cast<Button*>(node)) b->setSizeFollowsPicture(false);
            node->setContentSize(size);
        }
        Vec2 scale = _in.getScale(v, "scale", Vec2(1, 1));
        node->setScaleX(scale.x);
        node->setScaleY(scale.y);
        node->setRotation(_in.getFloat(v, "rotation", 0));
        node->setVisible(_in.getBool(v, "visible", true));
        if (type != "ColorLayer") {
            node->setOpacity(uint8_t(std::clamp(_in.getInt(v, "opacity", 255), 0, 255)));
            node->setColor(_in.getRgb(v, "color", Rgb::WHITE));
        }
        // addChild passes this value on as the child's order in an ordinary parent.
        node->setDepth(_in.getInt(v, "z", 0));
        // Widgets pass opacity on to their children by default and other nodes do not. Colour
        // follows the opacity setting unless given: a Sprite with only "cascadeOpacity": true also
        // cascades its colour.
        bool widgetLike = dynamic_cast<Widget*>(node) != nullptr;
        bool cascadeOpacity = _in.getBool(v, "cascadeOpacity", widgetLike);
        node->setCascadeOpacityEnabled(cascadeOpacity);
        node->setCascadeColorEnabled(_in.getBool(v, "cascadeColor", cascadeOpacity));
        if (auto* w = dynamic_cast<Widget*>(node)) {
            // These types react to touches unless the file says otherwise. The value is set for
            // every widget, so it replaces whatever the widget chose for itself on creation.
            bool byDefault = type == "Button" || type == "ListView" || type == "PageView";
            w->setTouchEnabled(_in.getBool(v, "touchEnabled", byDefault));
        }
        node->setPosition(_in.getVec2(v, "position", Vec2::ZERO));

        const Json* children = JsonReader::member(v, "children");
        if (children && !children->IsArray()) {
            _in.warn(kWhat, "node \"" + name + "\": \"children\" should be an array; ignored");
            children = nullptr;
        }
        if (children && !children->Empty()) {
            // Bounds the recursion, and with it the stack that a deeply nested file can use. A
            // node at depth kMaxDepth - 1 is still built but loses its children.
            if (depth + 1 >= LayoutLoader::kMaxDepth) {
                _in.warn(kWhat, "node \"" + name + "\": nesting deeper than " +
                                    std::to_string(LayoutLoader::kMaxDepth) + " levels; its children are dropped");
            } else {
                for (const Json& c : children->GetArray()) {
                    if (!c.IsObject()) {
                        _in.warn(kWhat, "node \"" + name + "\": a child is not an object; skipped");
                        continue;
                    }
                    Node* child = buildNode(c, depth + 1);
                    addChild(node, child);
                }
            }
        }
        // Done after the loop above, since the index refers to pages added there. Without the key,
        // the first page is selected.
        if (auto* pv = dynamic_cast<PageView*>(node)) pv->setCurrentPageIndex(_in.getInt(v, "currentPage", 0));
        return node;
    }

    // Attaches a child the way its parent needs: widgets become items of a list view or pages of a
    // page view. Other nodes in those parents are warned about and then added as ordinary
    // children, so they are kept but do not count as items or pages.
    void addChild(Node* parent, Node* child) {
        if (!child) return;
        auto* w = dynamic_cast<Widget*>(child);
        if (auto* lv = dynamic_cast<ListView*>(parent)) {
            if (w) return lv->addItem(w);
            _in.warn(kWhat, "list view \"" + parent->getName() + "\": child \"" + child->getName() +
                                "\" is not a widget, so it is not an item");
        } else if (auto* pv = dynamic_cast<PageView*>(parent)) {
            if (w) return pv->addPage(w);
            _in.warn(kWhat, "page view \"" + parent->getName() + "\": child \"" + child->getName() +
                                "\" is not a widget, so it is not a page");
        }
        parent->addChild(child, child->getDepth());
    }

    JsonReader _in;
};

/// Reads a layout document's timeline.
class TimelineBuilder {
public:
    explicit TimelineBuilder(const std::string& file) : _in(file) {}

    // Returns nullptr only when the text does not parse or is not an object. A document without a
    // usable "timeline" gives empty data instead, since a layout need not be animated.
    std::shared_ptr<TimelineData> build(const std::string& bytes) {
        rapidjson::Document doc;
        if (!_in.parse(bytes, doc, "timeline")) return nullptr;
        if (!doc.IsObject()) {
            _in.warn("timeline", "the document is not a JSON object");
            return nullptr;
        }
        auto data = std::make_shared<TimelineData>();
        const Json* tl = JsonReader::member(doc, "timeline");
        if (!tl) return data;
        if (!tl->IsObject()) {
            _in.warn("timeline", "\"timeline\" should be an object; the layout has no animations");
            return data;
        }
        // The highest frame named by an animation's end or a kept key, used as the duration when
        // none is given. An animation ending at 40 and a key at 55 give 55; an explicit "duration"
        // takes precedence, with negatives raised to 0.
        int maxFrame = 0;
        if (const Json* anims = JsonReader::member(*tl, "animations"); anims && anims->IsArray()) {
            for (const Json& a : anims->GetArray()) {
                TimelineAnimation info;
                info.name = _in.getString(a, "name", "");
                info.startIndex = std::max(_in.getInt(a, "start", 0), 0);
                info.endIndex = _in.getInt(a, "end", 0);
                // A missing "end" reads as 0, so such an animation survives only if it starts at
                // 0. A negative start has already been raised to 0.
                if (info.name.empty() || info.endIndex < info.startIndex) {
                    _in.warn("timeline", "animation \"" + info.name + "\" needs a name and end ≥ start; dropped");
                    continue;
                }
                maxFrame = std::max(maxFrame, info.endIndex);
                // Names are keys here, so a later animation of the same name replaces the earlier
                // one.
                data->animations[info.name] = info;
            }
        }
        if (const Json* tracks = JsonReader::member(*tl, "tracks"); tracks && tracks->IsArray()) {
            for (const Json& t : tracks->GetArray()) readTrack(t, *data, maxFrame);
        }
        data->duration = std::max(_in.getInt(*tl, "duration", maxFrame), 0);
        return data;
    }

private:
    // Reads one track and appends it to data, raising maxFrame for the keys it keeps. A track with
    // an unknown property or without a usable key is left out.
    void readTrack(const Json& t, TimelineData& data, int& maxFrame) {
        static const struct {
            const char* name;
            TimelineData::Property property;
        } kProperties[] = {{"position", TimelineData::Property::POSITION}, {"scale", TimelineData::Property::SCALE},
                           {"rotation", TimelineData::Property::ROTATION}, {"opacity", TimelineData::Property::OPACITY},
                           {"visible", TimelineData::Property::VISIBLE},   {"color", TimelineData::Property::COLOR}};
        TimelineData::Track track;
        std::string path = _in.getString(t, "node", "");
        std::string prop = _in.getString(t, "property", "");
        bool known = false;
        for (const auto& p : kProperties)
            if (prop == p.name) {
                track.property = p.property;
                known = true;
            }
        if (!known) {
            _in.warn("timeline", "track of \"" + path + "\": unknown property \"" + prop + "\"; dropped");
            return;
        }
        // Splits the path at slashes and skips empty parts, so "panel//ok/" becomes "panel" and
        // "ok". At the last part slash equals the length, and start moves past it to end the loop.
        // findNodeByPath splits in the same way; keep the two alike.
        for (size_t start = 0; start < path.size();) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            if (slash > start) track.path.push_back(path.substr(start, slash - start));
            start = slash + 1;
        }
        const Json* frames = JsonReader::member(t, "frames");
        if (!frames || !frames->IsArray()) return;
        for (const Json& f : frames->GetArray()) {
            if (!f.IsObject()) continue;
            TimelineData::Key key;
            key.frame = std::max(_in.getInt(f, "frame", 0), 0);
            // Visibility is a yes or no with nothing in between, so its keys do not tween,
            // whatever the file says.
            key.tween = _in.getBool(f, "tween", true) && track.property != TimelineData::Property::VISIBLE;
            const Json* value = JsonReader::member(f, "value");
            bool ok = value != nullptr;
            // The property decides which form the value must have and which field of the key
            // receives it. A missing value or one of the wrong form costs only this key, not the
            // track.
            if (ok) switch (track.property) {
                case TimelineData::Property::POSITION: ok = _in.toVec2(*value, key.vec); break;
                case TimelineData::Property::SCALE: ok = _in.toScale(*value, key.vec); break;
                case TimelineData::Property::ROTATION:
                case TimelineData::Property::OPACITY: ok = _in.toFloat(*value, key.number); break;
                case TimelineData::Property::VISIBLE:
                    ok = value->IsBool();
                    if (ok) key.flag = value->GetBool();
                    break;
                case TimelineData::Property::COLOR: ok = _in.toRgb(*value, key.color); break;
                }
            if (!ok) {
                _in.warn("timeline", "track of \"" + path + "\" " + prop + ": key frame " + std::to_string(key.frame) +
                                         " has no usable \"value\"; skipped");
                continue;
            }
            // Reached only by valid keys, so a skipped one does not lengthen the timeline.
            maxFrame = std::max(maxFrame, key.frame);
            track.keys.push_back(key);
        }
        if (track.keys.empty()) return;
        // The file may list keys in any order. The stable sort puts them by frame and leaves keys
        // on the same frame in the order written.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const TimelineData::Key& a, const TimelineData::Key& b) { return a.frame < b.frame; });
        data.tracks.push_back(std::move(track));
    }

    JsonReader _in;
};

// Copies by range rather than as a C string, so zero bytes do not cut the data short.
std::string toText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace

Node* LayoutLoader::createNode(const std::string& file) {
    std::string text;
    return JsonReader::readFile(file, kWhat, text) ? createNodeFromData(text, file) : nullptr;
}

// The name serves messages only and no file is opened, so data from any source can be used.
Node* LayoutLoader::createNodeFromData(const std::string& bytes, const std::string& name) {
    if (bytes.empty()) {
        log("layout: %s: no data (the file is missing or empty)", name.c_str());
        return nullptr;
    }
    return NodeBuilder(name).build(bytes);
}

Node* LayoutLoader::createNodeFromData(const std::vector<uint8_t>& bytes, const std::string& name) {
    return createNodeFromData(toText(bytes), name);
}

Timeline* LayoutLoader::createTimeline(const std::string& file) {
    std::string text;
    return JsonReader::readFile(file, kWhat, text) ? createTimelineFromData(text, file) : nullptr;
}

// Reads only the timeline part of the document; the nodes it names are not looked up here.
Timeline* LayoutLoader::createTimelineFromData(const std::string& bytes, const std::string& name) {
    if (bytes.empty()) {
        log("timeline: %s: no data (the file is missing or empty)", name.c_str());
        return nullptr;
    }
    return Timeline::create(TimelineBuilder(name).build(bytes));
}

Timeline* LayoutLoader::createTimelineFromData(const std::vector<uint8_t>& bytes, const std::string& name) {
    return createTimelineFromData(toText(bytes), name);
}

// Reads the file once and parses the text twice, for the nodes and for the timeline. Without a
// node there is no result, but a missing timeline still returns the node.
Node* LayoutLoader::createNodeWithTimeline(const std::string& file) {
    std::string text;
    if (!JsonReader::readFile(file, kWhat, text)) return nullptr;
    Node* node = createNodeFromData(text, file);
    if (!node) return nullptr;
    if (Timeline* timeline = createTimelineFromData(text, file)) {
        node->runAction(timeline);
        // Keeps the running timeline with the node, where a caller can fetch it as the user
        // object.
        node->setUserObject(timeline);
    }
    return node;
}

// Goes down one name at a time. An empty path returns the root itself, and a name that is not
// found gives nullptr, which the check in the loop catches before the next step.
Node* LayoutLoader::findNodeByPath(Node* root, const std::vector<std::string>& path) {
    Node* node = root;
    for (const std::string& name : path) {
        if (!node) return nullptr;
        node = node->getChildByName(name);
    }
    return node;
}

// Empty parts are skipped, so "/panel/ok" and "panel/ok" find the same node and "" finds the root.
Node* LayoutLoader::findNodeByPath(Node* root, const std::string& path) {
    std::vector<std::string> parts;
    for (size_t start = 0; start < path.size();) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return findNodeByPath(root, parts);
}

} // namespace engine
