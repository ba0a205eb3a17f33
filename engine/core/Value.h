#pragma once
// The variant value that maps, tables and bridge messages carry.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
/// String-keyed map; ordered so that every walk over it is deterministic.
using ValueMap = std::map<std::string, Value>;
/// Integer-keyed map (a kind the bridge drops).
using ValueIntMap = std::map<int, Value>;

/// One value of any of the kinds below; containers are held by value (a copy copies them).
class Value {
public:
    enum class Type : uint8_t {
        NONE,
        BYTE,
        INTEGER,
        UNSIGNED,
        FLOAT,
        DOUBLE,
        BOOLEAN,
        STRING,
        VECTOR,
        MAP,
        INT_KEY_MAP
    };

    /// None.
    Value() = default;
    /// A byte.
    explicit Value(unsigned char v);
    /// An integer.
    explicit Value(int v);
    /// An unsigned integer.
    explicit Value(unsigned v);
    /// A float.
    explicit Value(float v);
    /// A double.
    explicit Value(double v);
    /// A boolean.
    explicit Value(bool v);
    /// A string (a null pointer gives the empty string).
    explicit Value(const char* v);
    /// A string.
    explicit Value(std::string v);
    /// A value vector.
    explicit Value(ValueVector v);
    /// A string-keyed map.
    explicit Value(ValueMap v);
    /// An integer-keyed map.
    explicit Value(ValueIntMap v);
    /// A deep copy.
    Value(const Value& o);
    /// Takes o's contents; o is left none.
    Value(Value&& o) noexcept;
    ~Value();
    /// A deep copy.
    Value& operator=(const Value& o);
    /// Takes o's contents; o is left none.
    Value& operator=(Value&& o) noexcept;

    /// The kind of value held.
    Type getType() const { return _type; }
    /// True for none.
    bool isNull() const { return _type == Type::NONE; }
    /// True for byte, integer, unsigned, float and double.
    bool isNumber() const;

    /// Conversions. Numbers convert among themselves; text converts by its leading number
    /// (int: the leading integer, float: the leading decimal number, none → 0); bool from text is
    /// false for "", "0" and "false", true otherwise. Containers and none give 0 / false / "".
    /// As a byte (numbers are cut to 8 bits).
    unsigned char asByte() const;
    /// As an integer (fractions are cut toward 0).
    int asInt() const;
    /// As an unsigned integer.
    unsigned asUnsignedInt() const;
    /// As a float.
    float asFloat() const;
    /// As a double.
    double asDouble() const;
    /// As a boolean (numbers: true when not 0).
    bool asBool() const;
    /// Text form: numbers in their shortest exact form, bools "true"/"false", containers "".
    std::string asString() const;

    /// Container access; a value of another type yields an empty container (the const forms) or is
    /// turned into an empty container of that type (the mutable forms).
    /// The vector held, or an empty one.
    const ValueVector& asValueVector() const;
    /// The string-keyed map held, or an empty one.
    const ValueMap& asValueMap() const;
    /// The integer-keyed map held, or an empty one.
    const ValueIntMap& asIntKeyMap() const;
    /// The vector held, to change in place (another kind becomes an empty vector first).
    ValueVector& asValueVector();
    /// The string-keyed map held, to change in place (another kind becomes an empty map first).
    ValueMap& asValueMap();
    /// The integer-keyed map held, to change in place (another kind becomes an empty map first).
    ValueIntMap& asIntKeyMap();

    /// Same kind and same contents (an integer 1 and a double 1 differ).
    bool operator==(const Value& o) const;
    /// Not ==.
    bool operator!=(const Value& o) const { return !(*this == o); }

    /// A shared none, for accessors that return a reference when nothing is there.
    static const Value Null;

private:
    void reset();
    void copyFrom(const Value& o);
    void setString(const char* text, size_t size);
    const char* stringData() const { return _inlineSize == kOnHeap ? _field.str->data() : _field.chars; }
    size_t stringSize() const { return _inlineSize == kOnHeap ? _field.str->size() : _inlineSize; }

    // Maps of values (a level's objects, tables) hold many of these: 24 bytes, short strings inside.
    static constexpr size_t kInlineChars = 16;
    static constexpr uint8_t kOnHeap = 0xFF;
    Type _type = Type::NONE;
    uint8_t _inlineSize = 0; ///< a STRING's length when its characters are inline, kOnHeap otherwise
    union Field {
        unsigned char byteVal;
        int intVal;
        unsigned unsignedVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        char chars[kInlineChars];
        // Owned, by the type: containers live behind pointers so that Value can hold itself.
        std::string* str;
        ValueVector* vec;
        ValueMap* map;
        ValueIntMap* intMap;
    } _field{};
};

int leadingInt(std::string_view text);
/// The leading decimal number of a text (sign, digits, point, exponent; none → 0).
double leadingNumber(std::string_view text);

} // namespace engine
