#pragma once
// The tile-gid table "tmx_data.xml": for each gid of the level tile set, the tile's properties (which
// skeleton shows it and what kind of enemy, item or brick it is).
//
// The file's root element (any name) has one child per tile; the child's name is the tile's local id
// in decimal and its attributes are the tile's properties. The entry's key is that id + 1 (the gid
// when the tile set's first gid is 1). Names begin with a digit, so the file is read with LooseXml.

#include <map>
#include <string>

class TmxGidData {
public:
    /// A tile's properties: property name → text.
    using Entry = std::map<std::string, std::string>;

    /// The single table, empty until load().
    static TmxGidData* share();

    /// Empties the table and fills it from `file` (found through the search paths). A later element
    /// with the same id replaces the earlier entry. A missing or unreadable file leaves the table
    /// empty, with a log line.
    void load(const std::string& file);
    /// A copy of the entry of `gid`; a gid not in the table gives an empty entry, which is stored
    /// under its key from then on.
    Entry getDataWithGid(int gid);
    /// The whole table, keyed by the decimal text of the gid.
    const std::map<std::string, Entry>& getTable() const { return _table; }

private:
    TmxGidData() = default;
    std::map<std::string, Entry> _table;
};
