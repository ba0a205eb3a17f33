// The layout loader: node types and their fields, nesting, defaults, and broken documents.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "render/Texture.h"
#include "scene/ColorLayer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "ui/BitmapText.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LayoutLoader.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Text.h"

using namespace engine;

namespace {

class LayoutLoaderTest : public tarbo::test::UiFixture {};

TEST_F(LayoutLoaderTest, BuildsTheTreeWithEveryField) {
    Node* root = LayoutLoader::createNode("dialog.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));

    auto* dim = root->getChildByName<ColorLayer*>("dim");
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getContentSize(), Size(1280, 720));
    EXPECT_EQ(dim->getOpacity(), 128);
    EXPECT_EQ(dim->getDepth(), -1);

    auto* bg = root->getChildByName<Sprite*>("bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(bg->getContentSize(), Size(32, 24));
    // Scale is kept apart from size: the content size checked above stays 32 × 24 although the
    // sprite is scaled by 2 and 3.
    EXPECT_FLOAT_EQ(bg->getScaleX(), 2);
    EXPECT_FLOAT_EQ(bg->getScaleY(), 3);

    Node* ui = root->getChildByName("ui");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->getPosition(), Vec2(10, 20));
    EXPECT_FLOAT_EQ(ui->getRotation(), 15);

    auto* score = ui->getChildByName<Text*>("lb_score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "0");
    EXPECT_FLOAT_EQ(score->getFontSize(), 36);
    EXPECT_EQ(score->getColor(), Rgb(255, 230, 0));
    // The exact height depends on the font, so this only checks that the text was laid out at all.
    EXPECT_GT(score->getContentSize().height, 0);

    auto* close = ui->getChildByName<Button*>("btn_close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getContentSize(), Size(100, 40));
    EXPECT_EQ(close->getTitleText(), "Close");
    EXPECT_FLOAT_EQ(close->getTitleFontSize(), 18);
    EXPECT_TRUE(close->isTouchEnabled());
    EXPECT_TRUE(close->isEnabled());

    auto* img = ui->getChildByName<ImageView*>("img");
    ASSERT_NE(img, nullptr);
    EXPECT_FALSE(img->isVisible());
    EXPECT_EQ(img->getContentSize(), Size(64, 48)); // stretched over the given size
    EXPECT_EQ(img->getNaturalSize(), Size(32, 24));
    EXPECT_EQ(img->getDepth(), 3);
    EXPECT_FALSE(img->isTouchEnabled());

    auto* bm = ui->getChildByName<BitmapText*>("bm");
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->getString(), "12");
    // The string survives even though no bitmap font is loaded for the node.
    EXPECT_FALSE(bm->hasBitmapFont());

    // An unknown type loads as a plain node, with a line that names it.
    Node* odd = ui->getChildByName("odd");
    ASSERT_NE(odd, nullptr);
    // Compares the exact dynamic type. A cast to Node would succeed for every subclass and prove
    // nothing.
    EXPECT_EQ(typeid(*odd), typeid(Node));
    // Set once a single log line holds both the unknown type and the file name; the two words in
    // separate lines do not count.
    bool named = false;
    for (const auto& l : logs)
        named |= l.find("Mystery") != std::string::npos && l.find("dialog.csb") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(LayoutLoaderTest, ListAndPageChildrenBecomeItemsAndPages) {
    Node* root = LayoutLoader::createNode("list.csb");
    ASSERT_NE(root, nullptr);
    auto* list = root->getChildByName<ListView*>("listview");
    ASSERT_NE(list, nullptr);
    // Fatal, because the items are used below without a null check.
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getItem(0)->getName(), "row");
    EXPECT_FLOAT_EQ(list->getItemSpacing(), 10);
    EXPECT_TRUE(list->isScrollBarEnabled());
    EXPECT_TRUE(list->clipsChildren());
    // Stacked from the top: row (100 high) at the top, row2 10 below it.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 150));
    // The first row's bottom is at 150, so row2's top is at 140 after the spacing of 10. Its
    // origin at 80 makes it 60 high: rows are stacked by their own heights, not by a common one.
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 80));

    Node* pages = LayoutLoader::createNode("pages.csb");
    ASSERT_NE(pages, nullptr);
    // The path is walked name by name from below the given root, so the root's own name is not
    // part of it.
    auto* pv = dynamic_cast<PageView*>(LayoutLoader::findNodeByPath(pages, "ui/PageView_1"));
    ASSERT_NE(pv, nullptr);
    ASSERT_EQ(pv->getPageCount(), 3u);
    EXPECT_EQ(pv->getItem(1)->getContentSize(), Size(800, 400)); // a page of no size takes the view's
    // Pages lie side by side, so page i starts at i × 800 while the view is scrolled to the first
    // one.
    EXPECT_EQ(pv->getItem(1)->getPosition(), Vec2(800, 0));
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
}

// One bad document with the words its log line must contain. Rewording a message in the loader
// means changing the reason here as well.
struct BrokenLayout {
    const char* name;
    const char* text;
    const char* reason;
};

// Lets the test library print the case by name instead of dumping the struct's bytes. It is found
// through the struct's namespace, so the two must stay together.
void PrintTo(const BrokenLayout& b, std::ostream* os) { *os << b.name; }

class BrokenLayoutTest : public LayoutLoaderTest, public ::testing::WithParamInterface<BrokenLayout> {};

TEST_P(BrokenLayoutTest, YieldsNullWithOneLineNamingTheFile) {
    // Drops whatever was logged during set-up, so that the count below covers this one call.
    logs.clear();
    EXPECT_EQ(LayoutLoader::createNodeFromData(std::string(GetParam().text), "cos/broken.csb"), nullptr);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("cos/broken.csb"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find(GetParam().reason), std::string::npos) << logs[0];
}

// The cases fail at successive stages: no bytes, text that does not parse, a top level of the
// wrong kind, then a root that is absent or is not an object. The last two share one reason.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenLayoutTest,
                         ::testing::Values(BrokenLayout{"Empty", "", "no data"},
                                           BrokenLayout{"NotJson", "{\"root\": {", "not valid JSON"},
                                           BrokenLayout{"Array", "[1, 2]", "not a JSON object"},
                                           BrokenLayout{"NoRoot", "{\"timeline\": {}}", "\"root\""},
                                           BrokenLayout{"RootNotObject", "{\"root\": 3}", "\"root\""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutLoaderTest, MissingFileYieldsNull) {
    logs.clear();
    EXPECT_EQ(LayoutLoader::createNode("cos/absent.csb"), nullptr);
    EXPECT_EQ(LayoutLoader::createTimeline("cos/absent.csb"), nullptr);
    // One line from each of the two calls, so neither fails silently and neither reports twice.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("cos/absent.csb"), std::string::npos);
}

TEST_F(LayoutLoaderTest, BadMembersFallBackToDefaults) {
    // Wrong types and values are mixed with good ones on purpose: a bad member must cost only
    // itself, not the node or its siblings.
    Node* n = LayoutLoader::createNodeFromData(
        std::string(R"({"root": {"name": 5, "position": "left", "opacity": 999, "children": [
            {"type": "ImageView", "name": "gone", "image": "no_such.png"},
            7,
            {"type": "Button", "name": "b", "normal": "btn_normal.png", "enabled": false}]}})"),
        "odd.csb");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getName(), "");
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    // 999 must not be cut down to a byte, which would give 999 − 768 = 231.
    EXPECT_EQ(n->getOpacity(), 255);
    auto* gone = n->getChildByName<ImageView*>("gone");
    // A missing image does not remove the node; it stays findable by name with a size of zero.
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->getContentSize(), Size(0, 0));
    // The bare 7 before this button in the list is not an object, and it must not stop the loading
    // of the children after it.
    auto* b = n->getChildByName<Button*>("b");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->isEnabled());
}

TEST_F(LayoutLoaderTest, DeepNestingIsCut) {
    std::string doc = R"({"root": )";
    // Builds 200 nodes nested in one another around an innermost empty object, 201 levels in all.
    // The second loop closes the array and the object of every level. kMaxDepth has to stay below
    // 201 for the cut to be exercised.
    for (int i = 0; i < 200; ++i) doc += R"({"type": "Node", "children": [)";
    doc += "{}";
    for (int i = 0; i < 200; ++i) doc += "]}";
    doc += "}";
    Node* n = LayoutLoader::createNodeFromData(doc, "deep.csb");
    ASSERT_NE(n, nullptr);
    int depth = 0;
    // Counts steps from parent to first child, which is one fewer than the number of levels:
    // kMaxDepth levels give kMaxDepth − 1 steps.
    for (Node* c = n; !c->getChildren().empty(); c = c->getChildren()[0]) ++depth;
    EXPECT_EQ(depth, LayoutLoader::kMaxDepth - 1);
}

TEST_F(LayoutLoaderTest, FramesBySpriteFrameName) {
    // Four bytes for each of the 64 × 64 pixels. The texture is larger than the frame, so the
    // checks below can tell the frame's 20 × 30 from the whole image.
    Texture* tex = Texture::createWithPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255), "sheet");
    SpriteFrameCache::getInstance()->addFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 20, 30)), "f.png");
    Node* n = LayoutLoader::createNodeFromData(std::string(R"({"root": {"children": [
            {"type": "Button", "name": "b", "imageType": "frame", "normal": "f.png"},
            {"type": "Sprite", "name": "s", "imageType": "frame", "image": "f.png"}]}})"),
                                               "frames.csb");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getChildByName("b")->getContentSize(), Size(20, 30));
    EXPECT_EQ(n->getChildByName("s")->getContentSize(), Size(20, 30));
    // The cache is shared by the whole process; emptying it keeps "f.png" from being found by
    // later tests.
    SpriteFrameCache::destroyInstance();
}

} // namespace
