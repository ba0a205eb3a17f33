/*
 * Runs LooseXml over tables of inputs and pins down what it accepts, what it refuses and with
 * which message. Accepted text is parsed into a TinyXML-2 document and printed again, so each
 * expectation is a plain string; refused text must give an error with its line number and leave
 * the document empty. Further tests cover the nesting limit, the rule for names, and agreement
 * with TinyXML-2's own parser on strict XML.
 */
#include <gtest/gtest.h>

#include <tinyxml2.h>

#include "PersistFixture.h"
#include "persistence/LooseXml.h"

namespace {

// One accepted input. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct Accepted {
    const char* name;
    std::string input;
    std::string printed; // what TinyXML-2's printer makes of the document
};

class LooseXmlAccepts : public ::testing::TestWithParam<Accepted> {};

// Compares printed text instead of walking the tree, so differences that printing evens out do not
// count: single quotes come back as double ones, and an empty element as <a/>.
TEST_P(LooseXmlAccepts, BuildsTheDocument) {
    tinyxml2::XMLDocument doc;
    std::string error;
    ASSERT_TRUE(LooseXml::parse(GetParam().input, doc, &error)) << error;
    EXPECT_EQ(LooseXml::print(doc), GetParam().printed);
}

// References are decoded before printing: &#65; and &#x42; come out as "AB", while &lt; is decoded
// and then escaped again by the printer. Text of white space alone disappears, but the spaces
// around " x " stay. In attributes and text alike, CR LF and a lone CR turn into LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, LooseXmlAccepts,
    ::testing::Values(
        Accepted{"DigitNames", "<r><12 a='1'/><3fdsfdsnumberreplaydsadasd>7</3fdsfdsnumberreplaydsadasd></r>",
                 "<r>\n    <12 a=\"1\"/>\n    <3fdsfdsnumberreplaydsadasd>7</3fdsfdsnumberreplaydsadasd>\n</r>\n"},
        Accepted{"NameCharacters", "<_a:b-c.d \xC3\xA9t\xC3\xA9=\"x\"/>", "<_a:b-c.d \xC3\xA9t\xC3\xA9=\"x\"/>\n"},
        Accepted{"DeclarationAndComment", "<?xml version=\"1.0\"?>\n<!-- c -->\n<r/>",
                 "<?xml version=\"1.0\"?>\n<!-- c -->\n<r/>\n"},
        Accepted{"ByteOrderMarkSkipped", "\xEF\xBB\xBF<r/>", "<r/>\n"},
        Accepted{"Entities", "<r a=\"&lt;&amp;&quot;&apos;&gt;\">&#65;&#x42;&#x1F600;&lt;</r>",
                 "<r a=\"&lt;&amp;&quot;&apos;&gt;\">AB\xF0\x9F\x98\x80&lt;</r>\n"},
        // Unknown or invalid references stay as written (the printer escapes their '&').
        Accepted{"UnknownEntitiesKept", "<r>&foo; &#0; &#xD800; &#x; &</r>",
                 "<r>&amp;foo; &amp;#0; &amp;#xD800; &amp;#x; &amp;</r>\n"},
        Accepted{"WhiteSpaceOnlyTextDropped", "<r>\n  <a>   </a>\n  <b> x </b>\n</r>",
                 "<r>\n    <a/>\n    <b> x </b>\n</r>\n"},
        Accepted{"LineEndsNormalised", "<r a=\"1\r\n2\">x\r\ny\rz</r>", "<r a=\"1\n2\">x\ny\nz</r>\n"},
        Accepted{"CData", "<r><![CDATA[ <x> & ]]></r>", "<r><![CDATA[ <x> & ]]></r>\n"},
        Accepted{"Doctype", "<!DOCTYPE r [ <!ENTITY e \"v\"> ]>\n<r/>", "<!DOCTYPE r [ <!ENTITY e \"v\"> ]>\n<r/>\n"},
        Accepted{"SpaceInTags", "<r  a = '1'\n b=\"2\" ></r >", "<r a=\"1\" b=\"2\"/>\n"},
        Accepted{"OnlyAComment", "<!-- nothing -->", "<!-- nothing -->"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::string input;
    // Only the beginning is compared, so the text after it may change freely.
    std::string error; // the start of the error text
};

class LooseXmlRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(LooseXmlRefuses, ReportsWhereAndLeavesTheDocumentEmpty) {
    tinyxml2::XMLDocument doc;
    // An element is put in beforehand, so that an empty document afterwards proves parse() cleared
    // it and did not merely add nothing.
    doc.InsertEndChild(doc.NewElement("stale"));
    std::string error;
    EXPECT_FALSE(LooseXml::parse(GetParam().input, doc, &error));
    // Cuts the real message to the expected length before comparing; the whole message is printed
    // on failure.
    EXPECT_EQ(error.substr(0, GetParam().error.size()), GetParam().error) << error;
    EXPECT_EQ(doc.FirstChild(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LooseXmlRefuses,
    ::testing::Values(
        Refused{"Mismatched", "<r>\n<a></b>\n</r>", "line 2: </b> closes <a>"},
        Refused{"NotClosed", "<r>\n<a>", "line 2: <a> is not closed"},
        Refused{"Truncated", "<r><a x=\"1", "line 1: value of attribute \"x\" is not closed"},
        Refused{"TruncatedTag", "<r><a", "line 1: <a> is not finished"},
        Refused{"StrayClose", "</r>", "line 1: </r> closes nothing"},
        Refused{"TextOutsideRoot", "<r/>junk", "line 1: text outside the root element"},
        Refused{"BinaryGarbage", "\x01\xff<<", "line 1: text outside the root element"},
        Refused{"NulByte", std::string("<r>a\n\0b</r>", 11), "line 2: NUL byte"},
        Refused{"NameStartsWithDash", "<-a/>", "line 1: bad element name"},
        Refused{"NameStartsWithDot", "<r><.a/></r>", "line 1: bad element name"},
        Refused{"SpaceAfterBracket", "< r/>", "line 1: bad element name"},
        Refused{"DuplicateAttribute", "<r a=\"1\" a=\"2\"/>", "line 1: attribute \"a\" given twice"},
        Refused{"UnquotedAttribute", "<r a=1/>", "line 1: value of attribute \"a\" is not quoted"},
        Refused{"AttributesRunTogether", "<r a=\"1\"b=\"2\"/>", "line 1: attributes of <r> need white space"},
        Refused{"DeclarationLate", "<r/>\n<?xml version=\"1.0\"?>", "line 2: declaration after the document began"},
        Refused{"CommentNotClosed", "<r><!-- x</r>", "line 1: comment is not closed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LooseXml, RefusesNestingBeyondTheLimit) {
    std::string deep;
    // One element more than allowed, and none is closed. The error must still be about depth, so
    // the limit has to be checked on the way down and not after the missing end tags are noticed.
    for (int i = 0; i < LooseXml::kMaxDepth + 1; ++i) deep += "<a>";
    tinyxml2::XMLDocument doc;
    std::string error;
    EXPECT_FALSE(LooseXml::parse(deep, doc, &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;

    // Exactly kMaxDepth levels are still accepted. The same document is used again, which also
    // shows that a refused parse does not spoil it for the next one.
    std::string fits;
    for (int i = 0; i < LooseXml::kMaxDepth; ++i) fits += "<a>";
    for (int i = 0; i < LooseXml::kMaxDepth; ++i) fits += "</a>";
    EXPECT_TRUE(LooseXml::parse(fits, doc, &error)) << error;
}

// For documents that strict XML allows, the loose reader must build what TinyXML-2 itself builds.
TEST(LooseXml, AgreesWithTinyXmlOnStrictDocuments) {
    const std::string docs[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<me_may>\n    "
        "<dfsdsss654dffsdf>350</dfsdsss654dffsdf>\n</me_may>\n",
        "<map a=\"x &amp; y\"><layer name=\"l\"><data>1,2,\n3</data></layer><!--c--><o/></map>",
        "<r>  lead <b>bold</b> tail  </r>",
        "<skins><pack_1 title=\"Tarbo\" price=\"0\"/><pack_2 title='A &lt;b&gt;' price=\"500\"/></skins>",
        tarbo::test::readBytes(tarbo::test::fixture("skin_data.xml")),
    };
    for (const auto& text : docs) {
        // This mode keeps the spaces at the ends of text, as in "  lead ", which the loose reader
        // keeps too; a collapsing mode would make the two differ.
        tinyxml2::XMLDocument strict(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_EQ(strict.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS) << text;
        tinyxml2::XMLDocument loose;
        // The error argument is optional and is left out here.
        ASSERT_TRUE(LooseXml::parse(text, loose));
        EXPECT_EQ(LooseXml::print(loose), LooseXml::print(strict)) << text;
    }
}

// A digit may start a name, which strict XML forbids. A dash or dot may only follow: "a-b.c" is a
// name, "-a" and ".a" are not. UTF-8 bytes beyond ASCII are accepted.
TEST(LooseXml, NameRule) {
    for (const char* good : {"a", "12", "3fdsf", "_", ":x", "a-b.c", "\xC3\xA9"})
        EXPECT_TRUE(LooseXml::isName(good)) << good;
    // Besides the empty name, these hold characters that would end a name or break the markup if
    // written into a tag.
    for (const char* bad : {"", "-a", ".a", "a b", "a<", "a/", "a=b", "a\"", "a&"})
        EXPECT_FALSE(LooseXml::isName(bad)) << bad;
}

} // namespace
