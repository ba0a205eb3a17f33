#pragma once
// Splitting a text into fields.

#include <string>

/// Appends the fields of `text` separated by `sep` to `out` (a std::vector or std::list of strings).
/// Empty fields between separators stay as empty strings ("a,,b" → a, "", b); a trailing separator
/// adds no empty field ("a," → a); an empty text adds nothing.
template <class Container>
void split(Container& out, const std::string& text, char sep) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
