/*
 * Checks how a label picks its font file, measures and wraps its text, and draws it in a tinted
 * colour. The base fixture skips where there is no default font and gathers log lines, so a test
 * can count the messages a lookup gives. A derived fixture points the installed-font search at a
 * temporary folder holding copies of the default font, so the path a label reports tells which
 * lookup won. Font folders, remembered lookups and the keep-pixels switch are shared by all labels
 * and textures, so set-up and tear-down reset them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "RecordingRenderer.h"
#include "scene/Label.h"

using namespace engine;
using tarbo::test::RecordingRenderer;
using tarbo::test::TempDir;

namespace {

class LabelTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The skip returns from this SetUp only: a derived SetUp runs on unless it asks
        // IsSkipped(), and TearDown is still called.
        if (Label::getDefaultFontPath().empty()) GTEST_SKIP() << "no DejaVu Sans on this machine";
        Label::forgetInstalledFonts(); // what an earlier test found or logged
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is.
        setLogSink({});
        // Reset here, not at the end of a test, because a failed ASSERT leaves the test early.
        Texture::setKeepPixels(false);
        EngineFixture::TearDown();
    }
    std::vector<std::string> logLines;
};

TEST_F(LabelTest, DefaultFontIsDejaVuFoundAtRunTime) {
    const std::string& path = Label::getDefaultFontPath();
    EXPECT_NE(path.find("DejaVuSans.ttf"), std::string::npos);
    Label* l = Label::createWithFontName("x", "Arial", 20);
    EXPECT_EQ(l->getFontPath(), path);
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LabelTest, HeadlessSizeIsMeasuredFromTheFont) {
    Label* l = Label::createWithFontName("Score", "", 24);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getTexture(), nullptr); // headless: measured, not drawn
    // A copy, kept as the yardstick for the texts set below.
    Size one = l->getContentSize();
    EXPECT_GT(one.width, 24.0f);
    EXPECT_FLOAT_EQ(one.height, l->getLineHeight());
    EXPECT_GT(l->getLineHeight(), 24.0f * 0.9f);

    l->setString("Score Score");
    EXPECT_EQ(l->getString(), "Score Score");
    // Two words and the space between them, hence more than twice one word.
    EXPECT_GT(l->getContentSize().width, 2 * one.width);

    l->setString("Score\nScore");
    EXPECT_EQ(l->getLineCount(), 2);
    // The widest line gives the width. Both lines are the same word, so it equals the single one.
    EXPECT_FLOAT_EQ(l->getContentSize().width, one.width);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 2 * l->getLineHeight());

    l->setString("Score");
    l->setFontSize(48);
    // Twice the font size gives about twice the width. The tolerance allows for advances that do
    // not scale exactly.
    EXPECT_NEAR(l->getContentSize().width / one.width, 2.0f, 0.15f);
}

TEST_F(LabelTest, FixedWidthWrapsWordsAndBreaksOverlongOnes) {
    // Width 90 is fixed. Height 0 leaves the height to follow the number of lines.
    Label* l = Label::createWithFontFile("one two three four five six", "", 20, Size(90, 0));
    ASSERT_NE(l, nullptr);
    EXPECT_GT(l->getLineCount(), 1);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 90);
    EXPECT_FLOAT_EQ(l->getContentSize().height, l->getLineHeight() * float(l->getLineCount()));
    std::string rejoined;
    for (const auto& line : l->getLines()) {
        // An unwrapped label of the same size measures each line by itself, since the wrapped
        // label reports 90 whatever its lines need.
        Label* probe = Label::createWithFontFile(line, "", 20);
        EXPECT_LE(probe->getContentSize().width, 90) << line;
        rejoined += (rejoined.empty() ? "" : " ") + line;
    }
    // Joining with one space restores the text, so a wrap loses nothing but the space it breaks
    // at.
    EXPECT_EQ(rejoined, "one two three four five six");

    // With no space to break at, the word is cut inside. Joining the pieces without a separator
    // shows that no hyphen is added.
    l->setString("Supercalifragilistic");
    EXPECT_GT(l->getLineCount(), 1);
    std::string word;
    for (const auto& line : l->getLines()) word += line;
    EXPECT_EQ(word, "Supercalifragilistic");

    // With both dimensions given the size is that box, whatever the lines take up.
    l->setDimensions(90, 200);
    EXPECT_EQ(l->getContentSize(), Size(90, 200));
}

TEST_F(LabelTest, MissingFontFileFallsBackToTheDefaultWithALogLine) {
    Label* l = Label::createWithFontFile("Hi", "fonts/nope.ttf", 30);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getFontPath(), Label::getDefaultFontPath());
    EXPECT_GT(l->getContentSize().width, 0);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("fonts/nope.ttf not found"), std::string::npos);
}

// Fonts named by their file name alone are looked for among the installed fonts, here a folder of
// our own holding copies of the default font under other names.
class LabelInstalledFontTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        // Leaves _saved empty, which tells TearDown that the folders were not touched.
        if (IsSkipped()) return;
        _saved = Label::getFontFolders();
        Label::setFontFolders({_fonts.path()});
    }
    void TearDown() override {
        if (!_saved.empty()) Label::setFontFolders(_saved);
        LabelTest::TearDown();
    }
    /// Copies the default font to `folder`/`name` under the installed-font folder; returns its path.
    std::string install(const std::string& folder, const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(_fonts.path()) / folder;
        std::filesystem::create_directories(dir);
        // Throws if the name already exists in that folder, so a test can install a name there
        // once.
        std::filesystem::copy_file(Label::getDefaultFontPath(), dir / name);
        return (dir / name).string();
    }
    TempDir _fonts;
    std::vector<std::string> _saved;
};

TEST_F(LabelInstalledFontTest, IsFoundByItsFileNameInAnySubfolder) {
    // Two folders deep, so the search has to go down the tree.
    std::string path = install("truetype/round", "Round-Bold.ttf");
    EXPECT_EQ(Label::createWithFontFile("Hi", "Round-Bold.ttf", 30)->getFontPath(), path);
    EXPECT_EQ(Label::createWithFontName("Hi", "Round-Bold.ttf", 30)->getFontPath(), path);
    Label* l = Label::create();
    l->setFontName("Round-Bold.ttf");
    EXPECT_EQ(l->getFontPath(), path);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(LabelInstalledFontTest, AFontUnderTheDataFoldersComesFirst) {
    install("truetype", "Shared.ttf");
    TempDir data;
    // The same file name now exists in both places, and only the path tells the copies apart.
    std::filesystem::copy_file(Label::getDefaultFontPath(), data.file("Shared.ttf"));
    Files::getInstance()->setSearchPaths({data.path()});
    EXPECT_EQ(Label::createWithFontFile("Hi", "Shared.ttf", 30)->getFontPath(), data.file("Shared.ttf"));
    Files::getInstance()->setSearchPaths({});
}

TEST_F(LabelInstalledFontTest, AMissingOneIsTheDefaultFontAndIsLoggedOnce) {
    EXPECT_EQ(Label::createWithFontFile("Hi", "Nowhere-Bold.ttf", 30)->getFontPath(), Label::getDefaultFontPath());
    EXPECT_EQ(Label::createWithFontName("Hi", "Nowhere-Bold.ttf", 30)->getFontPath(), Label::getDefaultFontPath());
    Label* l = Label::create();
    l->setFontName("Nowhere-Bold.ttf");
    EXPECT_EQ(l->getFontPath(), Label::getDefaultFontPath());
    // Three labels asked for the same missing name, by three different calls, yet one line is
    // logged: the miss is remembered.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("Nowhere-Bold.ttf not found"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("installed fonts"), std::string::npos) << logLines[0];

    // installed later: found once the engine is told to look again
    std::string path = install("late", "Nowhere-Bold.ttf");
    // The file is there now, but the remembered miss still answers until it is forgotten.
    EXPECT_EQ(Label::createWithFontFile("Hi", "Nowhere-Bold.ttf", 30)->getFontPath(), Label::getDefaultFontPath());
    Label::forgetInstalledFonts();
    EXPECT_EQ(Label::createWithFontFile("Hi", "Nowhere-Bold.ttf", 30)->getFontPath(), path);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(LabelInstalledFontTest, ANameWithAFolderIsNotLookedForAmongThem) {
    // The file does exist at fonts/Inside.ttf below the installed-font folder, so the default font
    // below shows that the folder in the name rules that search out.
    install("fonts", "Inside.ttf");
    EXPECT_EQ(Label::createWithFontFile("Hi", "fonts/Inside.ttf", 30)->getFontPath(), Label::getDefaultFontPath());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].find("installed fonts"), std::string::npos) << logLines[0];
}

TEST_F(LabelTest, WithPixelsItDrawsItsTextInTextAndNodeColour) {
    // Has to come before the label is created: without it the label is measured but gets no
    // texture.
    Texture::setKeepPixels(true);
    Label* l = Label::createWithFontName("Go!", "", 32, Size::ZERO, HorizontalAlign::CENTER);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->getTexture(), nullptr);
    EXPECT_EQ(l->getTexture()->getWidth(), int(l->getContentSize().width));
    EXPECT_EQ(l->getTexture()->getHeight(), int(l->getContentSize().height));
    // Some glyph pixels are opaque, the picture is not all ink.
    const auto& px = l->getTexture()->getPixels();
    size_t ink = 0;
    // Pixels are four bytes with alpha last, so the loop starts at 3 and steps by 4. px.size() / 4
    // below is the number of pixels.
    for (size_t i = 3; i < px.size(); i += 4) ink += px[i] > 128;
    EXPECT_GT(ink, 20u);
    EXPECT_LT(ink, px.size() / 4);

    l->setTextColor(Rgba(255, 0, 0, 255));
    l->setColor(Rgb(128, 255, 255));
    l->setOpacity(51);
    l->setPosition(640, 360);
    scene()->addChild(l);
    RecordingRenderer r;
    r.render(scene());
    ASSERT_EQ(r.textures.size(), 1u);
    // Text and node colour are multiplied per channel: red 255 × 128 / 255 = 128, green and blue 0
    // × 255 / 255 = 0. The opacity 51 scales the text's alpha of 255 to 51.
    EXPECT_EQ(r.textures[0].color, Rgba(128, 0, 0, 51));
    EXPECT_EQ(r.textures[0].texture, l->getTexture());
}

} // namespace
