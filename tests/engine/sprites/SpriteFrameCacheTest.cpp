/*
 * Checks how sprite sheets in property list form become named frames, and how the list parser
 * under them treats good and bad text. Most sheets are fixture files; one is written at run time
 * to spread its frames over several page images. Sheets go in through the frame cache, which gets
 * their images from the texture cache. Both caches are singletons, so the fixture destroys them
 * after each test and no frame or texture carries over to the next. Bad input is judged by what is
 * missing from the cache and by the gathered log lines. The last test needs no fixture, since it
 * calls the parser directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "render/PixelBuffer.h"
#include "render/TextureCache.h"
#include "scene/PropertyList.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

using namespace engine;

namespace {

class SpriteFrameCacheTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Lets the tests name fixture sheets by file name alone.
        Files::getInstance()->setSearchPaths({std::string(TARBO_TEST_FIXTURES) + "/sprites"});
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink({});
        // A frame left behind would be found by name in the next test and would change its frame
        // counts.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        EngineFixture::TearDown();
    }
    // True if any line gathered so far contains the part, so neither the order nor the number of
    // lines is checked. A test that cares about the number counts for itself.
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logLines;
};

// One expected frame. rect has the size of the picture as shown; region differs from it only when
// the frame is stored rotated.
struct FrameCase {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
    Rect region; // what it occupies in the texture
};

TEST_F(SpriteFrameCacheTest, FormatTwoSheetGivesRectanglesOffsetsRotationAndSourceSizes) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSheet("sheet.plist"));
    EXPECT_TRUE(cache->hasSheet("sheet.plist"));
    // trimmed.png keeps 8 x 12 pixels of a 16 x 16 picture, so its rectangle and its original size
    // differ. turned.png is shown 20 x 10 but stored on its side, so it occupies 10 x 20 from (32,
    // 0): width and height swap, the corner stays.
    const FrameCase cases[] = {
        {"whole.png", {0, 0, 16, 16}, false, {0, 0}, {16, 16}, {0, 0, 16, 16}},
        {"trimmed.png", {16, 0, 8, 12}, false, {2, -1}, {16, 16}, {16, 0, 8, 12}},
        {"turned.png", {32, 0, 20, 10}, true, {0, 0}, {20, 10}, {32, 0, 10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* f = cache->getFrame(c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), c.rect);
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.original);
        EXPECT_EQ(f->getRegionInTexture(), c.region);
        ASSERT_NE(f->getTexture(), nullptr);
        EXPECT_EQ(f->getTexture()->getWidth(), 64);
    }
    // One texture for the whole sheet, through the cache.
    EXPECT_EQ(cache->getFrame("whole.png")->getTexture(), TextureCache::getInstance()->find("sheet.png"));
}

TEST_F(SpriteFrameCacheTest, MalformedAndOutOfBoundsFramesAreSkippedWithALogLine) {
    auto* cache = SpriteFrameCache::getInstance();
    // Still true: a bad frame costs only itself, not the sheet.
    ASSERT_TRUE(cache->addSheet("sheet.plist"));
    EXPECT_EQ(cache->findFrame("outside.png"), nullptr);
    EXPECT_EQ(cache->findFrame("broken.png"), nullptr);
    EXPECT_TRUE(logged("\"outside.png\" lies outside the 64 x 32 image"));
    EXPECT_TRUE(logged("\"broken.png\" has no valid rectangle"));
    // The three good frames of the sheet remain.
    EXPECT_EQ(cache->getFrameCount(), 3u);
}

TEST_F(SpriteFrameCacheTest, FormatThreeWithAliasesAndLaterSheetReplacesByName) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSheet("sheet.plist"));
    // The order matters: both sheets have a whole.png, and the later one wins the name.
    ASSERT_TRUE(cache->addSheet("sheet3.plist"));
    SpriteFrame* run = cache->getFrame("hero_run_1.png");
    ASSERT_NE(run, nullptr);
    // The alias leads to the same frame object, not to an equal copy.
    EXPECT_EQ(cache->getFrame("hero_idle.png"), run);
    EXPECT_EQ(run->getRect(), Rect(0, 16, 10, 6));
    EXPECT_EQ(run->getOffset(), Vec2(-1, 1));
    EXPECT_EQ(run->getOriginalSize(), Size(14, 10));
    // The first sheet's whole.png was (0, 0, 16, 16), so this rectangle can only come from the
    // second.
    EXPECT_EQ(cache->getFrame("whole.png")->getRect(), Rect(40, 16, 8, 8));

    // Removing the second sheet takes its frames, including the one it replaced, but not the first sheet's
    // others.
    cache->removeSheet("sheet3.plist");
    EXPECT_EQ(cache->findFrame("hero_idle.png"), nullptr);
    // The first sheet's frame of this name does not come back.
    EXPECT_EQ(cache->findFrame("whole.png"), nullptr);
    EXPECT_NE(cache->findFrame("trimmed.png"), nullptr);
    EXPECT_FALSE(cache->hasSheet("sheet3.plist"));
}

TEST_F(SpriteFrameCacheTest, UnreadableSheetsAddNothingAndSayWhy) {
    auto* cache = SpriteFrameCache::getInstance();
    EXPECT_FALSE(cache->addSheet("missing.plist"));
    EXPECT_TRUE(logged("missing.plist: no such sheet"));
    EXPECT_FALSE(cache->addSheet("truncated.plist"));
    EXPECT_TRUE(logged("truncated.plist: not well-formed XML"));
    // The second argument names the image to use. The sheet itself is good, but without its image
    // it adds no frames.
    EXPECT_FALSE(cache->addSheet("sheet.plist", "no_such_image.png"));
    EXPECT_EQ(cache->getFrameCount(), 0u);
    // Asking for an absent name gives null and the log line checked below.
    EXPECT_EQ(cache->getFrame("whole.png"), nullptr);
    EXPECT_TRUE(logged("no frame named \"whole.png\""));
}

// A sheet can spread its frames over pages, so that a screen draws (and uploads) only the page its
// pictures are on. A page that cannot be loaded is said once and only its frames are missing.
TEST_F(SpriteFrameCacheTest, FramesOnPagesOfTheirOwnComeFromThosePages) {
    ASSERT_TRUE(PixelBuffer(32, 16, Rgba::WHITE).savePNG(writable().file("main.png")));
    ASSERT_TRUE(PixelBuffer(64, 64, Rgba::WHITE).savePNG(writable().file("second.png")));
    // Builds the entry of one frame. A null page leaves the key out, which puts the frame on the
    // sheet's own texture, main.png.
    auto frame = [](const char* name, const char* rect, const char* page) {
        std::string entry = std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
                            "</string><key>rotated</key><false/>";
        if (page) entry += std::string("<key>page</key><string>") + page + "</string>";
        return entry + "</dict>";
    };
    // a.png is on the main page and b.png on the second. c.png and d.png share a page that does
    // not exist. e.png spans x 60 to 68 on a page 64 wide.
    std::string sheet = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>frames</key><dict>)" +
                        frame("a.png", "{{0,0},{8,8}}", nullptr) + frame("b.png", "{{40,40},{20,20}}", "second.png") +
                        frame("c.png", "{{0,0},{4,4}}", "gone.png") + frame("d.png", "{{4,0},{4,4}}", "gone.png") +
                        frame("e.png", "{{60,0},{8,8}}", "second.png") +
                        R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer>)"
                        R"(<key>textureFileName</key><string>main.png</string></dict></dict></plist>)";
    const std::string path = writable().file("paged.plist");
    // The unnamed stream is destroyed at the end of this statement, which writes the file out
    // before addSheet reads it.
    std::ofstream(path) << sheet;

    auto* cache = SpriteFrameCache::getInstance();
    // The missing page does not fail the sheet as a missing main image would.
    ASSERT_TRUE(cache->addSheet(path));
    Texture* main = TextureCache::getInstance()->find(writable().file("main.png"));
    Texture* second = TextureCache::getInstance()->find(writable().file("second.png"));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(cache->findFrame("a.png"), nullptr);
    ASSERT_NE(cache->findFrame("b.png"), nullptr);
    EXPECT_EQ(cache->findFrame("a.png")->getTexture(), main);
    // b.png reaches to (60, 60), which fits the 64 x 64 page but not the 32 x 16 main image, so it
    // is here only if it was checked against its own page.
    EXPECT_EQ(cache->findFrame("b.png")->getTexture(), second);
    EXPECT_EQ(cache->findFrame("c.png"), nullptr);
    EXPECT_EQ(cache->findFrame("d.png"), nullptr);
    // Bounds are those of the frame's own page.
    EXPECT_EQ(cache->findFrame("e.png"), nullptr);
    EXPECT_TRUE(logged("\"e.png\" lies outside the 64 x 64 image"));
    size_t pageLines = 0;
    for (const auto& l : logLines) pageLines += l.find("its page gone.png cannot be loaded") != std::string::npos;
    // Two frames wanted the missing page, but it is reported once.
    EXPECT_EQ(pageLines, 1u) << ::testing::PrintToString(logLines);
    EXPECT_EQ(cache->getFrameCount(), 2u);
    // Removing the sheet takes the frames of every page.
    cache->removeSheet(path);
    EXPECT_EQ(cache->getFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, FramesOutliveTheCacheWhileASpriteShowsThem) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSheet("sheet.plist"));
    // Holds a reference of its own, so the sprite survives the draining of the pool below.
    Retained<Sprite> sprite(Sprite::createWithFrameName("trimmed.png"));
    ASSERT_TRUE(sprite);
    // Both caches have to let go before the frame runs; otherwise the texture could still be alive
    // because of them, and the checks would prove nothing.
    cache->removeAllFrames();
    TextureCache::getInstance()->removeAllTextures();
    frames(1); // drains the pool: only the sprite holds frame and texture now
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getWidth(), 64);
    EXPECT_EQ(sprite->getSpriteFrame()->getRect(), Rect(16, 0, 8, 12));
}

// One text for the rectangle reader. expected counts only where ok is true.
struct GeometryCase {
    const char* text;
    bool ok;
    Rect expected;
};

TEST(PropertyListGeometry, ReadsNestedBracesAndRefusesShortOrNonFiniteText) {
    // Spaces around numbers and braces are accepted. A missing number, an infinite one and an
    // empty text are refused.
    const GeometryCase cases[] = {
        {"{{1,2},{3,4}}", true, {1, 2, 3, 4}},
        {"{{ -1.5 , 2 }, { 3 , 4.25 }}", true, {-1.5f, 2, 3, 4.25f}},
        {"{{1,2},{3}}", false, {}},
        {"{{1,2},{-inf,4}}", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Rect r;
        EXPECT_EQ(PropertyList::rectFromString(c.text, r), c.ok);
        // After a refusal only the result is checked, not what r holds.
        if (c.ok) {
            EXPECT_EQ(r, c.expected);
        }
    }
    ValueMap root;
    std::string error;
    // A key has to be followed by its value; here the dict ends first.
    EXPECT_FALSE(PropertyList::parse("<plist><dict><key>a</key></dict></plist>", root, error));
    EXPECT_NE(error.find("has no value"), std::string::npos);
    // The XML is well formed, but the top element has to be a dict, since the result is a map.
    EXPECT_FALSE(PropertyList::parse("<plist><array/></plist>", root, error));
    ASSERT_TRUE(PropertyList::parse(
        "<plist><dict><key>n</key><integer>7</integer><key>r</key><real>0.5</real><key>b</key><true/>"
        "<key>l</key><array><string>x</string></array></dict></plist>",
        root, error));
    // Each element keeps its type: integer, real, true and string become values that compare equal
    // to an int, a double, a bool and a text.
    EXPECT_EQ(root["n"], Value(7));
    EXPECT_EQ(root["r"], Value(0.5));
    EXPECT_EQ(root["b"], Value(true));
    EXPECT_EQ(root["l"].asValueVector().at(0), Value("x"));
}

} // namespace
