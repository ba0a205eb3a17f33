#include "utils/TextRewriter.h"

#include <algorithm>
#include <utility>

namespace {

/// How many of the last characters of `stack` agree with those of `top` (which is not longer),
/// counted from the end, where a difference is most likely.
size_t sameFromTheEnd(const std::string& stack, const std::string& top) {
    return size_t(std::mismatch(top.rbegin(), top.rend(), stack.rbegin()).first - top.rbegin());
}

} // namespace

TextRewriter::TextRewriter(const std::string& text, std::string from, std::string to, size_t maxSize)
    : _from(std::move(from)), _to(std::move(to)), _maxSize(maxSize), _rest(text.rbegin(), text.rend()),
      _onePassReplacements(text.size() / _from.size()) {
    _done.reserve(text.size());
}

bool TextRewriter::doneEndsWithFrom() const {
    const size_t m = _from.size();
    if (_done.size() < m || _done.back() != _from.back()) return false;
    return _done.compare(_done.size() - m, m, _from) == 0;
}

bool TextRewriter::run() {
    // The pattern has one length, so the occurrence that ends first is also the one that starts
    // first: reading on until the text read ends with `from` finds the first occurrence in the whole
    // text, and the replacement is read again because it may take part in the next one.
    while (!_rest.empty()) {
        _done.push_back(_rest.back());
        _rest.pop_back();
        ++_charactersRead;
        if (!doneEndsWithFrom()) continue;
        _done.resize(_done.size() - _from.size());
        _rest.append(_to.rbegin(), _to.rend());
        ++_replacements;
        if (_hasSnapshot && cameBackAroundTheSnapshot()) return false;
        if (_replacements == _nextSnapshot) {
            _doneAtSnapshot = _done;
            _restAtSnapshot = _rest;
            _hasSnapshot = true;
            _nextSnapshot *= 2;
        }
        if (_replacements > _onePassReplacements && _done.size() + _rest.size() > _maxSize) return false;
    }
    return true;
}

bool TextRewriter::cameBackAroundTheSnapshot() {
    // Now = before + snapshot + after, where the next occurrence lies as far into the snapshot as it
    // did then.
    if (_done.size() < _doneAtSnapshot.size() || _rest.size() < _restAtSnapshot.size()) return false;
    // Long runs of one letter can make each comparison long; the comparisons may cost as much as the
    // replacing itself and no more. A repeating run that is passed over now offers itself again at
    // every later round and at every later snapshot.
    if (_comparedCharacters > _charactersRead) return false;
    size_t same = sameFromTheEnd(_done, _doneAtSnapshot);
    _comparedCharacters += same + 1;
    if (same < _doneAtSnapshot.size()) return false;
    same = sameFromTheEnd(_rest, _restAtSnapshot);
    _comparedCharacters += same + 1;
    if (same < _restAtSnapshot.size()) return false;
    const size_t m = _from.size();
    const size_t beforeSize = _done.size() - _doneAtSnapshot.size();
    const size_t afterSize = _rest.size() - _restAtSnapshot.size();
    // "before" holds no occurrence (it is part of _done); one could still start in it and reach
    // into the snapshot's part if it ended with the start of `from`.
    for (size_t n = 1; n < m && n <= beforeSize; ++n)
        if (_done.compare(beforeSize - n, n, _from, 0, n) == 0) return false;
    // Likewise "after" (the bottom of _rest, reversed) must not begin with the end of `from`.
    for (size_t n = 1; n < m && n <= afterSize; ++n) {
        bool matches = true;
        for (size_t q = 0; q < n && matches; ++q) matches = _from[m - n + q] == _rest[afterSize - 1 - q];
        if (matches) return false;
    }
    // Nothing can ever reach across either border, so every replacement from here happens inside
    // the snapshot's part exactly as it did after the snapshot, and it comes back around again.
    return true;
}

std::string TextRewriter::result() const {
    std::string text = _done;
    text.append(_rest.rbegin(), _rest.rend());
    return text;
}
