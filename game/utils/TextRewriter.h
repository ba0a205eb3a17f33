#pragma once
// Replacing one text by another again and again, each time at the first occurrence left in the
// whole text, until none is left. Kit::replaceString uses it for a replacement that does not hold
// what it replaces; such a rule usually ends, but some feed on their own output for ever ("ab" by
// "bbaa" in "aab" comes back as "bb" + "aab" + "aa").

#include <cstddef>
#include <cstdint>
#include <string>

class TextRewriter {
public:
    /// A run of the rule `from` → `to` over `text`; `from` is not empty and does not occur in `to`.
    /// `maxSize` is the size (characters) past which a rule feeding on its own output is stopped.
    TextRewriter(const std::string& text, std::string from, std::string to, size_t maxSize = kMaxSize);

    /// Replaces until no occurrence is left and returns true. Returns false when it stops first:
    /// when the text has come back around itself, so that the same replacements repeat for ever, or
    /// when a rule feeding on its own output has grown the text past the size limit.
    bool run();
    /// The text as far as the run got.
    std::string result() const;

    /// The usual size limit: 16 Mi characters.
    static constexpr size_t kMaxSize = size_t(1) << 24;

private:
    bool doneEndsWithFrom() const;
    /// Whether the text now is the text of the last snapshot with something around it that no
    /// occurrence can reach into: the run since the snapshot then repeats inside it for ever.
    bool cameBackAroundTheSnapshot();

    std::string _from;
    std::string _to;
    size_t _maxSize;
    // The text is _done followed by _rest reversed. _done never holds an occurrence; _rest is a
    // stack whose back is the next character to look at.
    std::string _done;
    std::string _rest;
    // A pass over the original text alone makes at most this many replacements; past it the rule is
    // replacing what it wrote itself.
    uint64_t _onePassReplacements;
    uint64_t _replacements = 0;
    uint64_t _charactersRead = 0;
    uint64_t _comparedCharacters = 0; // by the snapshot comparisons, kept below _charactersRead
    // The text right after replacement number 1, 2, 4, 8, …, to recognise a repeating run.
    uint64_t _nextSnapshot = 1;
    bool _hasSnapshot = false;
    std::string _doneAtSnapshot;
    std::string _restAtSnapshot;
};
