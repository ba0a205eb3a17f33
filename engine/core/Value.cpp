/*
 * Holds one value of several kinds as a type tag plus a union, where the tag decides which member
 * is live and what has to be freed. Construction, copying and the mutable container accessors set
 * both together, and reset() is the one place that deletes owned memory. Strings up to
 * kInlineChars sit inside the union, while longer ones and the containers are owned through
 * pointers. The conversions switch on the tag and pass text to the two leading-number parsers, so
 * text with no number in front reads as 0.
 */
#include "core/Value.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace engine {

const Value Value::Null;

namespace {
// The const container accessors return references, so a value of another kind needs an object that
// outlives the call. These are shared by all callers.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueIntMap kEmptyIntMap;

template <class T>
std::string shortest(T v) {
    // Without a precision argument, to_chars writes the fewest digits that parse back to the same
    // value. That is at most a few dozen characters, so 64 leave room. No terminator is written,
    // hence the length taken from r.ptr.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
} // namespace

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
} // namespace

// Skips blanks, takes one optional sign, then reads digits up to the first other character:
// "12.7px" gives 12, "-3 4" gives -3 and "abc" gives 0.
int leadingInt(std::string_view text) {
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end && isBlank(*s)) ++s;
    bool neg = false;
    if (s < end && (*s == '+' || *s == '-')) neg = (*s++ == '-');
    int64_t v = 0;
    while (s < end && *s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        if (v > int64_t(1) << 32) v = int64_t(1) << 32; // saturate; the cast below wraps like a C parse would clamp
    }
    if (neg) v = -v;
    // The sign was applied in 64 bits, so "-2147483648" comes through exactly, while "99999999999"
    // was held at 2^32 above and ends as 2147483647.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int(v);
}

double leadingNumber(std::string_view text) {
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end && isBlank(*s)) ++s;
    // strtod also accepts hex, "inf" and "nan", which a leading decimal number is not.
    const char* p = s;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const bool digit = p < end && *p >= '0' && *p <= '9';
    // A digit, or a point followed by a digit, has to come after the sign. ".5" passes; "-", "."
    // and "nan" give 0.
    if (!(digit || (p + 1 < end && *p == '.' && p[1] >= '0' && p[1] <= '9'))) return 0;
    if (p + 1 < end && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0;
    // Only unsigned text that starts with a digit takes this path; "-2" and ".5" go to strtod.
    if (digit && p == s) {
        // A plain number, as data files write them, is read in place without strtod's locale lookups.
        double d = 0;
        auto r = std::from_chars(p, end, d, std::chars_format::fixed);
        // The fixed format stops before an exponent: "12px" returns 12 here, but "1e3" stops at
        // the 'e' and falls through to strtod, which gives 1000. A range error falls through as
        // well.
        if (r.ec == std::errc() && (r.ptr == end || (*r.ptr != 'e' && *r.ptr != 'E'))) return d;
    }
    // strtod needs a terminator, which a string_view does not promise, so the text is copied
    // first.
    return std::strtod(std::string(s, end).c_str(), nullptr);
}

Value::Value(unsigned char v) : _type(Type::BYTE) { _field.byteVal = v; }
Value::Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(unsigned v) : _type(Type::UNSIGNED) { _field.unsignedVal = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }
Value::Value(const char* v) { setString(v ? v : "", v ? std::strlen(v) : 0); }
Value::Value(std::string v) {
    // 16 characters are copied inline; from 17 on, the argument is moved into the heap string.
    if (v.size() <= kInlineChars) {
        setString(v.data(), v.size());
        return;
    }
    _type = Type::STRING;
    _inlineSize = kOnHeap;
    _field.str = new std::string(std::move(v));
}
Value::Value(ValueVector v) : _type(Type::VECTOR) { _field.vec = new ValueVector(std::move(v)); }
Value::Value(ValueMap v) : _type(Type::MAP) { _field.map = new ValueMap(std::move(v)); }
Value::Value(ValueIntMap v) : _type(Type::INT_KEY_MAP) { _field.intMap = new ValueIntMap(std::move(v)); }
Value::Value(const Value& o) { copyFrom(o); }
// The union is copied bit by bit, owned pointers included. Setting o to NONE keeps its destructor
// from deleting what now belongs here.
Value::Value(Value&& o) noexcept : _type(o._type), _inlineSize(o._inlineSize), _field(o._field) {
    o._type = Type::NONE;
}
Value::~Value() { reset(); }

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The copy is finished before the old contents are freed. A throwing allocation therefore
        // leaves this value unchanged, and o may be an element of this value's own container.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        reset();
        _type = o._type;
        _inlineSize = o._inlineSize;
        _field = o._field;
        o._type = Type::NONE;
    }
    return *this;
}

// Overwrites the union without freeing it, so call it only on a value that owns nothing. Inline
// characters get no terminator and must be read with stringSize().
void Value::setString(const char* text, size_t size) {
    _type = Type::STRING;
    if (size <= kInlineChars) {
        _inlineSize = uint8_t(size);
        if (size) std::memcpy(_field.chars, text, size);
    } else {
        _inlineSize = kOnHeap;
        _field.str = new std::string(text, size);
    }
}

// Deletes by tag, and a string only when it is marked kOnHeap, since otherwise the union holds
// characters and not a pointer. Ending at NONE makes a second call harmless.
void Value::reset() {
    switch (_type) {
    case Type::STRING:
        if (_inlineSize == kOnHeap) delete _field.str;
        break;
    case Type::VECTOR: delete _field.vec; break;
    case Type::MAP: delete _field.map; break;
    case Type::INT_KEY_MAP: delete _field.intMap; break;
    default: break;
    }
    _type = Type::NONE;
    _inlineSize = 0;
    _field = {};
}

// Expects a value that owns nothing yet. Copying a container copies its elements through this same
// path, which makes the copy deep. The tag is set last for containers, after the allocation has
// succeeded.
void Value::copyFrom(const Value& o) {
    switch (o._type) {
    case Type::STRING: setString(o.stringData(), o.stringSize()); return;
    case Type::VECTOR: _field.vec = new ValueVector(*o._field.vec); break;
    case Type::MAP: _field.map = new ValueMap(*o._field.map); break;
    case Type::INT_KEY_MAP: _field.intMap = new ValueIntMap(*o._field.intMap); break;
    default: _field = o._field; break;
    }
    _type = o._type;
}

bool Value::isNumber() const {
    switch (_type) {
    case Type::BYTE:
    case Type::INTEGER:
    case Type::UNSIGNED:
    case Type::FLOAT:
    case Type::DOUBLE: return true;
    default: return false;
    }
}

double Value::asDouble() const {
    switch (_type) {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    case Type::UNSIGNED: return _field.unsignedVal;
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return _field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    case Type::STRING: return leadingNumber(std::string_view(stringData(), stringSize()));
    default: return 0;
    }
}

float Value::asFloat() const { return float(asDouble()); }

int Value::asInt() const {
    switch (_type) {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    // Values above INT32_MAX wrap: 4294967295 becomes -1.
    case Type::UNSIGNED: return int(_field.unsignedVal);
    case Type::FLOAT: return int(_field.floatVal);
    case Type::DOUBLE: return int(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    // Integer parsing stops at a point or exponent, so "1e3" is 1 here but 1000 through
    // asDouble().
    case Type::STRING: return leadingInt(std::string_view(stringData(), stringSize()));
    default: return 0;
    }
}

unsigned Value::asUnsignedInt() const {
    if (_type == Type::UNSIGNED) return _field.unsignedVal;
    // Negative numbers wrap, so -1 becomes 4294967295. Text has already been clamped to the int
    // range: "3000000000" gives 2147483647.
    return unsigned(asInt());
}

// Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
unsigned char Value::asByte() const { return static_cast<unsigned char>(asInt()); }

bool Value::asBool() const {
    switch (_type) {
    case Type::BOOLEAN: return _field.boolVal;
    case Type::STRING: {
        std::string_view text(stringData(), stringSize());
        // The match is exact, so "False", "0.0" and " 0" all count as true.
        return !(text.empty() || text == "0" || text == "false");
    }
    case Type::NONE:
    case Type::VECTOR:
    case Type::MAP:
    case Type::INT_KEY_MAP: return false;
    default: return asDouble() != 0;
    }
}

std::string Value::asString() const {
    switch (_type) {
    case Type::BYTE: return std::to_string(_field.byteVal);
    case Type::INTEGER: return std::to_string(_field.intVal);
    case Type::UNSIGNED: return std::to_string(_field.unsignedVal);
    // Uses the float overload: 0.1f prints as "0.1", where widening to double first would print
    // the float's rounding error too.
    case Type::FLOAT: return shortest(_field.floatVal);
    case Type::DOUBLE: return shortest(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
    case Type::STRING: return std::string(stringData(), stringSize());
    default: return "";
    }
}

const ValueVector& Value::asValueVector() const { return _type == Type::VECTOR ? *_field.vec : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return _type == Type::MAP ? *_field.map : kEmptyMap; }
const ValueIntMap& Value::asIntKeyMap() const { return _type == Type::INT_KEY_MAP ? *_field.intMap : kEmptyIntMap; }

// Asking for another kind discards the current contents. The tag changes only after the
// allocation, so if that throws the value is left as NONE.
ValueVector& Value::asValueVector() {
    if (_type != Type::VECTOR) {
        reset();
        _field.vec = new ValueVector();
        _type = Type::VECTOR;
    }
    return *_field.vec;
}
ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) {
        reset();
        _field.map = new ValueMap();
        _type = Type::MAP;
    }
    return *_field.map;
}
ValueIntMap& Value::asIntKeyMap() {
    if (_type != Type::INT_KEY_MAP) {
        reset();
        _field.intMap = new ValueIntMap();
        _type = Type::INT_KEY_MAP;
    }
    return *_field.intMap;
}

// Containers compare element by element through this operator, so the kind rule holds at every
// depth. A NaN differs from itself, and so does a container holding one.
bool Value::operator==(const Value& o) const {
    if (_type != o._type) return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::BYTE: return _field.byteVal == o._field.byteVal;
    case Type::INTEGER: return _field.intVal == o._field.intVal;
    case Type::UNSIGNED: return _field.unsignedVal == o._field.unsignedVal;
    case Type::FLOAT: return _field.floatVal == o._field.floatVal;
    case Type::DOUBLE: return _field.doubleVal == o._field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal == o._field.boolVal;
    case Type::STRING:
        return std::string_view(stringData(), stringSize()) == std::string_view(o.stringData(), o.stringSize());
    case Type::VECTOR: return asValueVector() == o.asValueVector();
    case Type::MAP: return asValueMap() == o.asValueMap();
    case Type::INT_KEY_MAP: return asIntKeyMap() == o.asIntKeyMap();
    }
    return false;
}

} // namespace engine
