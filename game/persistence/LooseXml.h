#pragma once
// A reader for the game's own XML files that builds a TinyXML-2 document.
//
// The save file (replay counters) and the tile-gid table use element names that begin with a digit,
// which TinyXML-2 refuses, so their whole content would be lost. This reader follows XML otherwise and
// accepts the looser name rule: a name is a run of ASCII letters, ASCII digits, '_', ':' or bytes of
// 128 and above, in any position, plus '-' and '.' anywhere but first. The result is an ordinary
// TinyXML-2 document, so the rest of the code keeps one DOM API and TinyXML-2's printer (which writes
// such names as they are).
//
// Reading rules (as TinyXML-2 with entities processed and white space preserved): the five named
// entities and decimal or hexadecimal character references are replaced, unknown entities are kept as
// written; line ends become "\n"; a text made only of white space is dropped, any other text is kept
// byte for byte; comments, CDATA sections, declarations and "<!...>" items are kept.

#include <string>
#include <string_view>

#include <tinyxml2.h>

class LooseXml {
public:
    /// Element nesting deeper than this is refused (TinyXML-2's own limit: its printer and its
    /// destructor recurse).
    static constexpr int kMaxDepth = 500;

    /// Parses `text` into `doc`, which is emptied first. True on success; on failure `doc` is left
    /// empty and `error`, when given, says what is wrong and on which line ("line 3: ...").
    /// A document with nothing but white space, comments or declarations succeeds with no root element.
    static bool parse(std::string_view text, tinyxml2::XMLDocument& doc, std::string* error = nullptr);
    /// Reads the data file `file` (found through the search paths) into `doc`. Its root element, or
    /// nullptr when the file is missing, broken or empty, with a log line "`what`: <file>: <reason>;
    /// `otherwise`" (what the game does without it). The element belongs to `doc`.
    static tinyxml2::XMLElement* loadFile(const std::string& file, tinyxml2::XMLDocument& doc, const char* what,
                                          const char* otherwise);
    /// Whether `name` is a name under the loose rule above (not empty).
    static bool isName(std::string_view name);
    /// The document as TinyXML-2 prints it: indented by four spaces, one element per line.
    static std::string print(const tinyxml2::XMLDocument& doc);
};
