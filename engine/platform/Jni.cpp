/*
 * Checks each static Java call against its signature before an installed backend sees it, and
 * checks the answer's kind on the way back. A failed check is logged and becomes nullopt, which
 * the typed shorthands turn into a default. One mutex guards the backend pointer and the set of
 * logged failures, and it is released before the backend runs. The string half converts between
 * UTF-8 and UTF-16 through a single strict decoder, so malformed text becomes replacement
 * characters.
 */
#include "platform/Jni.h"

#include <mutex>
#include <set>

#include "core/Log.h"
#include "core/Resets.h"
#include "core/Utf8.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::shared_ptr<JniBackend> g_backend;
std::set<std::string> g_loggedFailures;

// Joins the three parts into one log name: "a/B", "f" and "(I)V" give "a/B.f(I)V", so overloads
// stay distinct.
std::string describe(const std::string& cls, const std::string& name, const std::string& sig) {
    return cls + "." + name + sig;
}

// The backend and the failure log go back to none when everything is reset.
void listReset() {
    // The static initialiser runs once, however many calls arrive, so the reset is added a single
    // time.
    static const bool listed =
        (Resets::add(ResetStage::Platform, "engine.jni", [] { Jni::setBackend(nullptr); }), true);
    (void)listed;
}

// Logs a failure the first time it happens for a method, so that a build without the Java side
// does not fill the log with one line per frame.
void logOnce(const std::string& method, const std::string& reason) {
    // Failures can come before any setBackend call, so the reset is listed here too; otherwise the
    // set could outlive a reset.
    listReset();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The reason is part of the key: one method failing in two different ways gets two lines.
        if (!g_loggedFailures.insert(method + "|" + reason).second) return;
    }
    log("jni: %s: %s", method.c_str(), reason.c_str());
}

// Decodes one code point at `i`; advances `i`. Returns -1 for an invalid sequence (advancing by one).
long decodeUtf8(const std::string& s, size_t& i) {
    // Bytes are read as unsigned; a signed char would make values from 0x80 up negative and upset
    // the comparisons below.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len;
    long cp;
    // Smallest code point that needs this length. C0 80 decodes to 0, below 0x80, so that overlong
    // form is refused further down.
    long min;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return -1;
    }
    // A sequence cut off by the end of the text fails before any read past it. Only one byte is
    // skipped, so a text ending in E2 82 yields two errors.
    if (i + size_t(len) > s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char cc = byte(i + size_t(k));
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += size_t(len);
    return cp;
}

constexpr long kReplacement = 0xFFFD;
} // namespace

void Jni::setBackend(std::shared_ptr<JniBackend> backend) {
    listReset();
    // The mutex is not recursive and a replaced backend may be destroyed while it is held, so a
    // backend's destructor must not call back into this class.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_backend = std::move(backend);
    // A new backend starts with an empty log, so failures already reported under the previous one
    // are reported again.
    g_loggedFailures.clear();
}

std::shared_ptr<JniBackend> Jni::getBackend() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_backend;
}

void Jni::resetFailureLog() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_loggedFailures.clear();
}

bool Jni::hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) {
    auto backend = getBackend();
    return backend && backend->hasMethod(classPath, name, signature);
}

std::optional<JniValue> Jni::call(const std::string& classPath, const std::string& name, const std::string& signature,
                                  const std::vector<JniValue>& args) {
    const std::string method = describe(classPath, name, signature);
    auto parsed = JniSignature::parse(signature);
    if (!parsed) {
        logOnce(method, "signature not supported (use Z, I, D, Ljava/lang/String; and V)");
        return std::nullopt;
    }
    // The counts must agree before the loop below, which indexes the parameters by argument
    // position; backends rely on this as well.
    if (parsed->params.size() != args.size()) {
        logOnce(method, "called with " + std::to_string(args.size()) + " arguments, the signature takes " +
                            std::to_string(parsed->params.size()));
        return std::nullopt;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        // Kinds must match exactly and nothing is converted: an int passed for "(D)V" is refused.
        if (JniSignature::kindOf(args[i]) != parsed->params[i]) {
            logOnce(method, "argument " + std::to_string(i + 1) + " is " +
                                JniSignature::kindName(JniSignature::kindOf(args[i])) + ", the signature wants " +
                                JniSignature::kindName(parsed->params[i]));
            return std::nullopt;
        }
    }
    // The local shared pointer keeps the backend alive through the call even if another thread
    // replaces it meanwhile.
    auto backend = getBackend();
    if (!backend) {
        logOnce(method, "no Java side installed; using the default");
        return std::nullopt;
    }
    auto result = backend->call(classPath, name, signature, *parsed, args);
    if (!result) {
        logOnce(method, "not found or failed; using the default");
        return std::nullopt;
    }
    if (JniSignature::kindOf(*result) != parsed->result) {
        logOnce(method, std::string("answered with ") + JniSignature::kindName(JniSignature::kindOf(*result)) +
                            ", the signature returns " + JniSignature::kindName(parsed->result));
        return std::nullopt;
    }
    return result;
}

std::u16string Jni::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        long cp = decodeUtf8(text, i);
        if (cp < 0) cp = kReplacement;
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its top ten bits 0x3D give D83D and its low ten bits
            // 0x200 give DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string Jni::utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        long cp = text[i];
        // A high surrogate pairs only with a low one right after it. The length test comes first,
        // so a high surrogate at the end falls through to the replacement.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        appendUtf8(out, uint32_t(cp));
    }
    return out;
}

std::string Jni::sanitizeUtf8(const std::string& text) {
    size_t i = 0;
    bool valid = true;
    while (valid && i < text.size()) valid = decodeUtf8(text, i) >= 0;
    // Valid text is returned unchanged after one pass; only broken text pays for the rebuild.
    if (valid) return text;
    std::string out;
    out.reserve(text.size() + 8);
    i = 0;
    while (i < text.size()) {
        long cp = decodeUtf8(text, i);
        appendUtf8(out, uint32_t(cp < 0 ? kReplacement : cp));
    }
    return out;
}

} // namespace engine
