/*
 * Reads XML text in one forward pass and builds a TinyXML-2 tree from it. The reader moves a byte
 * position from one '<' to the next, first storing the text before it and then the markup item
 * found there. A stack of open elements decides where a new node goes and which closing tag is
 * accepted. The first error stops the pass with a line number, and parse() then empties the
 * document, so callers do not see half a tree. File loading and printing are thin layers around
 * this.
 */
#include "persistence/LooseXml.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "core/Files.h"
#include "core/Log.h"
#include "core/Utf8.h"

namespace {

// Takes an unsigned char because bytes of 128 and above would be negative in a signed char and
// fail the last test. Such bytes pass one by one, so UTF-8 names work without being decoded.
bool isNameStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c >= 128;
}

bool isNameChar(unsigned char c) { return isNameStart(c) || c == '-' || c == '.'; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool allSpace(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return isSpace(c); });
}

// The entity at the start of `s` (which begins with '&'): its replacement and length, or 0 when it is
// not one we know (it is then kept as written).
size_t decodeEntity(std::string_view s, std::string& out) {
    size_t semi = s.find(';');
    // The limit leaves at most 11 characters between '&' and ';', so a lone '&' far ahead of some
    // semicolon stays plain text.
    if (semi == std::string_view::npos || semi > 12) return 0;
    std::string_view body = s.substr(1, semi - 1);
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [name, c] : kNamed) {
        if (body == name) {
            out += c;
            return semi + 1;
        }
    }
    if (body.size() < 2 || body[0] != '#') return 0;
    // Only a lower-case x marks hexadecimal. With a capital X the digit loop meets a non-digit and
    // the reference is kept as written.
    bool hex = body[1] == 'x';
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    uint32_t cp = 0;
    for (char c : digits) {
        uint32_t d;
        if (c >= '0' && c <= '9')
            d = uint32_t(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            d = uint32_t(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            d = uint32_t(c - 'A' + 10);
        else
            return 0;
        cp = cp * (hex ? 16 : 10) + d;
        // Tested after each digit, so cp cannot overflow 32 bits however many digits follow. For
        // "&#65;" the loop gives 6, then 6 * 10 + 5 = 65, the letter A, and 5 characters are used.
        if (cp > 0x10FFFF) return 0;
    }
    // Zero would end the DOM's C strings early, and surrogates are not characters that UTF-8 can
    // encode.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    engine::appendUtf8(out, cp);
    return semi + 1;
}

// Line ends become "\n"; with `entities`, references are replaced too.
std::string decodeText(std::string_view raw, bool entities) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\r') {
            out += '\n';
            // A "\r\n" pair gives one line end, a lone "\r" gives one too. A carriage return
            // written as a character reference is not changed, as it goes through decodeEntity().
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else if (c == '&' && entities) {
            // The replacement is not scanned again: "&amp;lt;" becomes "&lt;" and stays so. One
            // less than the used length is skipped because the loop adds the last step.
            size_t used = decodeEntity(raw.substr(i), out);
            if (used == 0)
                out += '&';
            else
                i += used - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// Holds a view of the text and a reference to the document, so both must outlive it. Built for a
// single run(), as the position and the stack are not reset.
class Reader {
public:
    Reader(std::string_view text, tinyxml2::XMLDocument& doc) : _s(text), _doc(doc) {}

    bool run() {
        // XML has no NUL character, and the DOM's C strings would silently cut the text there.
        if (size_t nul = _s.find('\0'); nul != std::string_view::npos) {
            _pos = nul;
            return fail("NUL byte");
        }
        if (_s.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
        size_t textStart = _pos;
        while (_pos < _s.size()) {
            if (_s[_pos] != '<') {
                ++_pos;
                continue;
            }
            // Text is stored before the markup is handled, while its own parent is still the
            // innermost open element.
            if (!flushText(textStart, _pos)) return false;
            if (!markup()) return false;
            textStart = _pos;
        }
        if (!flushText(textStart, _pos)) return false;
        if (!_open.empty()) {
            // Moves back to the opening tag of the innermost open element, so the error names that
            // line and not the end of the file.
            _pos = _open.back().start;
            return fail("<", _open.back().element->Name(), "> is not closed");
        }
        return true;
    }

    const std::string& error() const { return _error; }

private:
    struct Open {
        tinyxml2::XMLElement* element;
        size_t start;
    };

    // The error: "line N: " and the parts of the message.
    template <class... Parts>
    bool fail(const Parts&... parts) {
        size_t line = 1 + size_t(std::count(_s.begin(), _s.begin() + long(std::min(_pos, _s.size())), '\n'));
        _error = "line ";
        _error += std::to_string(line);
        _error += ": ";
        (_error.append(std::string_view(parts)), ...);
        return false;
    }

    tinyxml2::XMLNode* parent() {
        return _open.empty() ? static_cast<tinyxml2::XMLNode*>(&_doc) : _open.back().element;
    }

    void add(tinyxml2::XMLNode* node) {
        parent()->InsertEndChild(node);
        // Top-level comments, "<!" items and elements set this, but declarations do not, so
        // several declarations may stand in a row.
        if (_open.empty() && !node->ToDeclaration()) _documentStarted = true;
    }

    bool flushText(size_t from, size_t to) {
        std::string_view raw = _s.substr(from, to - from);
        if (raw.empty() || allSpace(raw)) return true;
        if (_open.empty()) {
            _pos = from;
            return fail("text outside the root element");
        }
        // Judged after decoding: a text that is only white space would be dropped the next time the
        // printed document is read, so it is dropped now.
        std::string text = decodeText(raw, true);
        // Text such as "&#32;" passes the raw test above but decodes to a space, and is dropped
        // here.
        if (!allSpace(text)) add(_doc.NewText(text.c_str()));
        return true;
    }

    // The item that starts at '<'.
    bool markup() {
        std::string_view rest = _s.substr(_pos);
        // Longer openings are tested first, since "<!" would also match comments and CDATA
        // sections.
        if (rest.substr(0, 4) == "<!--") return delimited("<!--", "-->", "comment");
        if (rest.substr(0, 9) == "<![CDATA[") return delimited("<![CDATA[", "]]>", "CDATA section");
        if (rest.substr(0, 2) == "<?") return delimited("<?", "?>", "declaration");
        if (rest.substr(0, 2) == "<!") return unknown();
        if (rest.substr(0, 2) == "</") return closeTag();
        return openTag();
    }

    bool delimited(std::string_view open, std::string_view close, const char* what) {
        // The search for the end starts after the whole opening, so the dashes of "<!--" cannot
        // also serve as part of the closing mark.
        size_t start = _pos + open.size();
        size_t end = _s.find(close, start);
        if (end == std::string_view::npos) return fail(what, " is not closed");
        std::string value = decodeText(_s.substr(start, end - start), false);
        if (open == "<!--") {
            add(_doc.NewComment(value.c_str()));
        } else if (open == "<?") {
            // Declarations belong before everything else, at the top of the document.
            if (!_open.empty() || _documentStarted) return fail("declaration after the document began");
            add(_doc.NewDeclaration(value.c_str()));
        } else {
            if (_open.empty()) return fail("CDATA section outside the root element");
            tinyxml2::XMLText* text = _doc.NewText(value.c_str());
            // Marks the text so that the printer writes it as a CDATA section again.
            text->SetCData(true);
            add(text);
        }
        _pos = end + close.size();
        return true;
    }

    // "<!DOCTYPE ...>" and the like: kept as written; brackets may hold '>' (an internal subset).
    bool unknown() {
        size_t start = _pos + 2;
        // Counts open square brackets. In "<!DOCTYPE a [<!ELEMENT a ANY>]>" the first '>' is met
        // at depth 1 and passed over, and the last one, at depth 0, ends the item. A ']' without a
        // partner is ignored.
        int depth = 0;
        for (size_t i = start; i < _s.size(); ++i) {
            char c = _s[i];
            if (c == '[')
                ++depth;
            else if (c == ']' && depth > 0)
                --depth;
            else if (c == '>' && depth == 0) {
                add(_doc.NewUnknown(decodeText(_s.substr(start, i - start), false).c_str()));
                _pos = i + 1;
                return true;
            }
        }
        return fail("\"<!\" item is not closed");
    }

    // Returns an empty view and leaves _pos alone when no name starts here; callers turn that into
    // their own error.
    std::string_view name() {
        size_t start = _pos;
        if (_pos < _s.size() && isNameStart((unsigned char)_s[_pos])) {
            ++_pos;
            while (_pos < _s.size() && isNameChar((unsigned char)_s[_pos])) ++_pos;
        }
        return _s.substr(start, _pos - start);
    }

    void skipSpace() {
        while (_pos < _s.size() && isSpace(_s[_pos])) ++_pos;
    }

    // White space is allowed after the name but not before it. The name must equal that of the
    // innermost open element, so overlapping elements are refused.
    bool closeTag() {
        size_t start = _pos;
        _pos += 2;
        std::string_view n = name();
        skipSpace();
        if (n.empty() || _pos >= _s.size() || _s[_pos] != '>') return fail("bad closing tag");
        if (_open.empty()) {
            _pos = start;
            return fail("</", n, "> closes nothing");
        }
        if (n != _open.back().element->Name()) {
            _pos = start;
            return fail("</", n, "> closes <", _open.back().element->Name(), ">");
        }
        _open.pop_back();
        ++_pos;
        return true;
    }

    bool openTag() {
        size_t start = _pos;
        ++_pos;
        std::string_view n = name();
        if (n.empty()) return fail("bad element name");
        // The stack holds the ancestors only, so an element with 500 of them is refused even if it
        // would close itself.
        if (int(_open.size()) >= LooseXml::kMaxDepth) return fail("elements nested too deeply");
        tinyxml2::XMLElement* element = _doc.NewElement(std::string(n).c_str());
        // Added before it goes on the stack, because add() takes the top of the stack as the
        // parent. If its attributes turn out bad, parse() clears it away with the rest.
        add(element);
        std::set<std::string, std::less<>> seen;
        while (true) {
            size_t before = _pos;
            skipSpace();
            if (_pos >= _s.size()) {
                _pos = start;
                return fail("<", n, "> is not finished");
            }
            if (_s[_pos] == '>') {
                ++_pos;
                _open.push_back({element, start});
                return true;
            }
            // A self-closing element does not go on the stack, so what follows becomes its
            // sibling.
            if (_s.substr(_pos, 2) == "/>") {
                _pos += 2;
                return true;
            }
            // Tested after both tag endings, which need no space before them. An attribute that
            // directly follows the closing quote of the one before it fails here.
            if (_pos == before) return fail("attributes of <", n, "> need white space between them");
            std::string_view attr = name();
            if (attr.empty()) return fail("bad attribute name in <", n, ">");
            skipSpace();
            if (_pos >= _s.size() || _s[_pos] != '=') return fail("attribute \"", attr, "\" has no value");
            ++_pos;
            skipSpace();
            if (_pos >= _s.size() || (_s[_pos] != '"' && _s[_pos] != '\''))
                return fail("value of attribute \"", attr, "\" is not quoted");
            char quote = _s[_pos++];
            // Only the same kind of quote ends the value, so the other kind, and '<' or '>', may
            // stand inside it.
            size_t end = _s.find(quote, _pos);
            if (end == std::string_view::npos) return fail("value of attribute \"", attr, "\" is not closed");
            // SetAttribute() would overwrite an earlier value of the same name without complaint,
            // so repeats are caught here.
            if (!seen.insert(std::string(attr)).second) return fail("attribute \"", attr, "\" given twice");
            element->SetAttribute(std::string(attr).c_str(), decodeText(_s.substr(_pos, end - _pos), true).c_str());
            _pos = end + 1;
        }
    }

    std::string_view _s;
    tinyxml2::XMLDocument& _doc;
    size_t _pos = 0;
    std::vector<Open> _open;
    bool _documentStarted = false;
    std::string _error;
};

} // namespace

// Uses the reader's own character tests, so a name accepted here can be read back by parse().
// Writers can check a key with it before making an element.
bool LooseXml::isName(std::string_view name) {
    if (name.empty() || !isNameStart((unsigned char)name[0])) return false;
    return std::all_of(name.begin() + 1, name.end(), [](char c) { return isNameChar((unsigned char)c); });
}

bool LooseXml::parse(std::string_view text, tinyxml2::XMLDocument& doc, std::string* error) {
    // Also drops what an earlier parse left in the document, so pointers to its old elements are
    // no longer valid after this call.
    doc.Clear();
    Reader reader(text, doc);
    if (reader.run()) return true;
    doc.Clear();
    if (error) *error = reader.error();
    return false;
}

tinyxml2::XMLElement* LooseXml::loadFile(const std::string& file, tinyxml2::XMLDocument& doc, const char* what,
                                         const char* otherwise) {
    auto* files = engine::Files::getInstance();
    std::string path = files->fullPath(file);
    if (path.empty()) {
        engine::log("%s: %s not found; %s", what, file.c_str(), otherwise);
        return nullptr;
    }
    std::string error;
    if (!parse(files->readText(path), doc, &error)) {
        engine::log("%s: %s: %s; %s", what, path.c_str(), error.c_str(), otherwise);
        return nullptr;
    }
    // Text that parses but holds, say, only a comment ends here: it is logged and null is
    // returned, as for a missing file.
    if (!doc.RootElement()) engine::log("%s: %s has no root element; %s", what, path.c_str(), otherwise);
    return doc.RootElement();
}

std::string LooseXml::print(const tinyxml2::XMLDocument& doc) {
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize() counts the closing NUL, which must not become part of the string: a size of 43
    // gives 42 characters. The test for 0 keeps the subtraction from going below zero and turning
    // into a huge size_t.
    return std::string(printer.CStr(), size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}
