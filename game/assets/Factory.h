#pragma once
// The layout cache: the bytes of each layout file (".csb" in "cos/") are read once per process, and
// every request builds a fresh node tree from them with its timeline attached.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}

class Factory {
public:
    /// The single cache.
    static Factory* share();

    /// A new node tree of the layout at `path`, not attached to any parent (in the release pool), with a
    /// copy of the layout's timeline running on it and kept as its user object (an
    /// engine::Timeline). nullptr, with a log line, when the layout cannot be read or built;
    /// a file that could not be read is not read again.
    static engine::Node* getNodeCSB(const std::string& path);
    /// Reads the whole file at `path` into the cache (replacing what was cached); false, with
    /// nothing stored, when nothing could be read.
    static bool addDataCSB(const std::string& path);

    /// Whether `path` has an entry (possibly the empty one of an unreadable file).
    bool hasData(const std::string& path) const { return _data.count(path) != 0; }
    /// Forgets every cached layout (tests).
    void purge() { _data.clear(); }

private:
    Factory() = default;
    std::map<std::string, std::vector<uint8_t>> _data;
};
