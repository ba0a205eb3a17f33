#pragma once
// The JNI method signatures the engine can call: parameters and result among boolean (Z), int (I),
// double (D) and java.lang.String, results also void (V).

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// One argument or result of a static Java call: none (void), boolean, int, double or a UTF-8 string.
using JniValue = std::variant<std::monostate, bool, int, double, std::string>;

struct JniSignature {
    enum class Kind { VOID, BOOLEAN, INT, DOUBLE, STRING };

    std::vector<Kind> params;
    Kind result = Kind::VOID;

    /// Parses a signature such as "(Ljava/lang/String;II)V"; nullopt when it is malformed or uses a
    /// type the engine cannot pass (arrays, objects other than String, long, float, ...).
    static std::optional<JniSignature> parse(const std::string& text);
    /// The kind a value carries (VOID for none).
    static Kind kindOf(const JniValue& value);
    /// The kind's name for messages ("boolean", "int", ...).
    static const char* kindName(Kind kind);
    /// The empty value of a kind: false, 0, 0.0, "" or none.
    static JniValue defaultValue(Kind kind);
};

} // namespace engine
