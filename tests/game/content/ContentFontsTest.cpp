// The words the player reads are set in the game's rounded display face, not in the system font:
// every text of every layout names one font, and that font is found on this machine (install-deps
// installs it), so nothing falls back to the default face.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "ContentFixture.h"
#include "scene/Label.h"

using namespace tarbo::test;

namespace {

// One piece of text in a layout and the font it asks for; font is empty when the layout gives
// none.
struct NamedFont {
    std::string layout;
    std::string node;
    std::string font;
};

// Collects the font of each text and titled button, going through every .csb file directly inside
// cos, without subfolders.
std::vector<NamedFont> textFonts() {
    std::vector<NamedFont> out;
    for (const auto& entry : std::filesystem::directory_iterator(dataPath("cos"))) {
        if (entry.path().extension() != ".csb") continue;
        const std::string file = "cos/" + entry.path().filename().string();
        rapidjson::Document d = readDataJson(file);
        // A file that does not parse has already failed the test in readDataJson; skipping it lets
        // the other layouts still be gathered.
        if (!d.IsObject() || !d.HasMember("root")) continue;
        // A std::function, because the walk has to call itself by name to reach nested children.
        std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& n) {
            if (!n.IsObject()) return;
            const std::string type = jsonHasString(n, "type") ? n["type"].GetString() : "";
            const std::string name = jsonHasString(n, "name") ? n["name"].GetString() : "";
            // A text without a font is kept with an empty one, so the test can report it instead
            // of missing it.
            if (type == "Text") out.push_back({file, name, jsonHasString(n, "font") ? n["font"].GetString() : ""});
            // A button without a title shows no words, so it is left out.
            if (type == "Button" && jsonHasString(n, "title"))
                out.push_back({file, name, jsonHasString(n, "titleFont") ? n["titleFont"].GetString() : ""});
            if (n.HasMember("children") && n["children"].IsArray())
                for (const auto& c : n["children"].GetArray()) walk(c);
        };
        walk(d["root"]);
    }
    return out;
}

class ContentFonts : public ContentFixture {};

TEST_F(ContentFonts, EveryTextIsSetInTheOneDisplayFaceFoundOnThisMachine) {
    if (engine::Label::getDefaultFontPath().empty()) GTEST_SKIP() << "no fonts on this machine";
    const auto texts = textFonts();
    ASSERT_FALSE(texts.empty());
    std::set<std::string> faces;
    for (const auto& t : texts) {
        SCOPED_TRACE(t.layout + " " + t.node);
        EXPECT_FALSE(t.font.empty()) << "a text in the system font";
        faces.insert(t.font);
    }
    // An empty font also goes into the set, so one face plus one unset text gives 2 and fails here
    // too.
    EXPECT_EQ(faces.size(), 1u) << ::testing::PrintToString(faces);
    for (const auto& face : faces) {
        engine::Label* probe = engine::Label::createWithFontFile("Tap to jump", face, 28);
        ASSERT_NE(probe, nullptr);
        // A face that cannot be found leaves the label on the default path, so equal paths mean
        // the fallback was used.
        EXPECT_NE(probe->getFontPath(), engine::Label::getDefaultFontPath())
            << face << " is not installed (scripts/install-deps.sh installs it)";
    }
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

} // namespace
