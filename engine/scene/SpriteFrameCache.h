#pragma once
// Named sprite frames, loaded from sprite sheets (a ".plist" beside its image; the accepted form is
// in docs/formats.md) or added by hand.

#include <map>
#include <set>
#include <string>

#include "core/Value.h"
#include "scene/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    /// The process-wide cache, made on first use.
    static SpriteFrameCache* getInstance();
    /// Drops every frame and the cache itself (tests; the next getInstance() makes a new one).
    static void destroyInstance();

    /// Loads every frame of a sheet (a name resolved through Files). The image is the one the
    /// sheet's metadata names, beside the sheet, else the sheet's name with ".png"; a frame that
    /// names a "page" of its own is on that image instead (found the same way). A frame whose name
    /// is already known replaces the old one. False with a log line when the sheet or its image
    /// cannot be read; frames that are malformed are skipped, each with a log line, and the frames of
    /// a page that cannot be loaded with one line for the page.
    bool addSheet(const std::string& plist);
    /// As above with the image given (a name resolved through Files).
    bool addSheet(const std::string& plist, const std::string& textureFileName);
    /// As above from the sheet's text; `texture` is the sheet's image (must not be null); pages that
    /// frames name are looked for on the search paths.
    bool addSheetText(const std::string& plistText, Texture* texture, const std::string& sourceName = "");
    /// True when the sheet has been loaded (and not removed since).
    bool hasSheet(const std::string& plist) const;

    /// Adds a frame under `name` (retained), replacing one of that name.
    void addFrame(SpriteFrame* frame, const std::string& name);
    /// The frame of that name (owned by the cache), or nullptr with a log line naming the frame.
    SpriteFrame* getFrame(const std::string& name) const;
    /// As getFrame without the log line (callers that try several places).
    SpriteFrame* findFrame(const std::string& name) const;

    void removeFrame(const std::string& name);
    /// Removes the frames a sheet added (those that a later sheet replaced stay).
    void removeSheet(const std::string& plist);
    /// Removes the frames that nothing but the cache holds.
    void removeUnusedFrames();
    void removeAllFrames();
    size_t getFrameCount() const { return _frames.size(); }

    ~SpriteFrameCache();

private:
    SpriteFrameCache() = default;
    bool loadFrames(const ValueMap& root, Texture* texture, const std::string& sourceName,
                    const std::string& sheetPath);
    void putFrame(SpriteFrame* frame, const std::string& name, const std::string& sheet);

    std::map<std::string, SpriteFrame*> _frames;    // retained
    std::map<std::string, std::string> _frameSheet; // frame name → the sheet that added it ("" by hand)
    std::set<std::string> _sheets;                  // full paths (or given names) of the loaded sheets
};

} // namespace engine
