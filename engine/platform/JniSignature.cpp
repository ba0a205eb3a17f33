/*
 * Turns a signature text into kinds by walking one shared position through it, and maps between
 * those kinds and the values that carry them. parse() calls readType() once per parameter and once
 * for the result, and gives up at the first type it cannot read.
 */
#include "platform/JniSignature.h"

namespace engine {

namespace {
constexpr const char* kStringType = "Ljava/lang/String;";

// Reads one type at `pos`; advances past it.
std::optional<JniSignature::Kind> readType(const std::string& text, size_t& pos, bool allowVoid) {
    if (pos >= text.size()) return std::nullopt;
    switch (text[pos]) {
    case 'Z': ++pos; return JniSignature::Kind::BOOLEAN;
    case 'I': ++pos; return JniSignature::Kind::INT;
    case 'D': ++pos; return JniSignature::Kind::DOUBLE;
    case 'V':
        if (!allowVoid) return std::nullopt;
        ++pos;
        return JniSignature::Kind::VOID;
    case 'L': {
        const std::string type = kStringType;
        // compare() stops at the end of the text, so a cut-off class name simply fails to match,
        // as does any other class.
        if (text.compare(pos, type.size(), type) != 0) return std::nullopt;
        pos += type.size();
        return JniSignature::Kind::STRING;
    }
    default: return std::nullopt;
    }
}
} // namespace

std::optional<JniSignature> JniSignature::parse(const std::string& text) {
    if (text.empty() || text[0] != '(') return std::nullopt;
    JniSignature sig;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        auto kind = readType(text, pos, false);
        if (!kind) return std::nullopt;
        sig.params.push_back(*kind);
    }
    if (pos >= text.size()) return std::nullopt;
    ++pos; // ')'
    auto result = readType(text, pos, true);
    // The result must end the text: "(IZ)V" leaves pos at 5, its length, while "(I)VV" stops at 4
    // of 5 and is refused.
    if (!result || pos != text.size()) return std::nullopt;
    sig.result = *result;
    return sig;
}

JniSignature::Kind JniSignature::kindOf(const JniValue& value) {
    // The cases are positions in JniValue, so a change to the order of its alternatives has to be
    // matched here.
    switch (value.index()) {
    case 1: return Kind::BOOLEAN;
    case 2: return Kind::INT;
    case 3: return Kind::DOUBLE;
    case 4: return Kind::STRING;
    default: return Kind::VOID;
    }
}

const char* JniSignature::kindName(Kind kind) {
    switch (kind) {
    case Kind::VOID: return "void";
    case Kind::BOOLEAN: return "boolean";
    case Kind::INT: return "int";
    case Kind::DOUBLE: return "double";
    case Kind::STRING: return "String";
    }
    return "?";
}

JniValue JniSignature::defaultValue(Kind kind) {
    switch (kind) {
    case Kind::BOOLEAN: return false;
    case Kind::INT: return 0;
    case Kind::DOUBLE: return 0.0;
    case Kind::STRING: return std::string();
    case Kind::VOID: break;
    }
    return std::monostate{};
}

} // namespace engine
