#pragma once
// The variant value that maps, tables and bridge messages carry.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
/// String-keyed map; ordered so that every walk over it is deterministic.
using ValueMap = std::map<std::string, Value>;
using ValueIntMap = std::map<int, Value>;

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

    Value() = default;
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(unsigned v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);
    explicit Value(ValueIntMap v);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    ~Value();
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }
    bool isNumber() const;

    /// Conversions. Numbers convert among themselves; text converts by its leading number
    /// (int: the leading integer, float: the leading decimal number, none → 0); bool from text is
    /// false for "", "0" and "false", true otherwise. Containers and none give 0 / false / "".
    unsigned char asByte() const;
    int asInt() const;
    unsigned asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    /// Text form: numbers in their shortest exact form, bools "true"/"false", containers "".
    std::string asString() const;

    /// Container access; a value of another type yields an empty container (the const forms) or is
    /// turned into an empty container of that type (the mutable forms).
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueIntMap& asIntKeyMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    ValueIntMap& asIntKeyMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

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

int leadingInt(const std::string& text);
/// The leading decimal number of a text (sign, digits, point, exponent; none → 0).
double leadingNumber(const std::string& text);

} // namespace engine
