#pragma once
// The skin table "skin_data.xml": the hero skins (packs) with their title, price, picture and skeleton.
//
// Each child element of the root (any name) is one pack: its name is the pack id ("pack_%d"), its
// attributes the pack's properties ("title", "price", "image", "spine"; others are kept and ignored).
// The table is ordered byte-wise by pack id, so "pack_10" comes before "pack_2".

#include <map>
#include <string>

namespace myData {

class DataSkin : public std::map<std::string, std::map<std::string, std::string>> {
public:
    /// A pack's properties: attribute name → text.
    using Attributes = std::map<std::string, std::string>;

    /// The single table, empty until load().
    static DataSkin* share();

    /// Empties the table and fills it from `file` (found through the search paths); a pack id given
    /// twice keeps the later element. A missing or unreadable file leaves the table empty, with a
    /// log line.
    void load(const std::string& file);
    /// A copy of the pack's properties; an id not in the table gives an empty map (and an empty entry
    /// is added for it).
    Attributes getDataByPackId(const std::string& id);
    /// The first pack, in table order, whose "price" reads as 0 (absent or empty counts as 0); "" when
    /// no pack is free. Every player owns it without it being stored.
    std::string getPackIdDefault() const;
    /// A copy of the default pack's properties, or an empty map when there is none.
    Attributes getDataDefault() const;

private:
    DataSkin() = default;
};

} // namespace myData
