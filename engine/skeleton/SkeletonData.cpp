/*
 * Turns the text of a skeleton document and an atlas into one shared SkeletonData, and answers
 * lookups by name on the result. Loading from files reads the text and the atlas, then follows the
 * same path as loading from text: create the object, retain the atlas, run the loader on it. The
 * loader works in a fixed order (bones, slots, skins, events, animations) because later sections
 * resolve names through what earlier ones stored. Skins, events and animations sit behind
 * unique_ptr, so pointers to them survive growth of the vectors that own them.
 */
#include "skeleton/SkeletonData.h"

#include <algorithm>
#include <unordered_set>

#include "core/JsonReader.h"
#include "core/Log.h"

namespace engine {

namespace {
constexpr const char* kWhat = "skeleton";
}

// A slot out of range and a name the skin lacks both give nullptr. The result points into the map
// itself, so it is valid only as long as the skin is.
const AttachmentData* SkinData::find(int slot, const std::string& name) const {
    if (slot < 0 || size_t(slot) >= attachments.size()) return nullptr;
    const auto& m = attachments[size_t(slot)];
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

/// Turns a ".skel" document into SkeletonData. Broken structure (bones, slots) fails the load;
/// references to things that do not exist (in skins and animations) are dropped with a log line.
class SkeletonJsonLoader {
public:
    SkeletonJsonLoader(SkeletonData& data, Atlas* atlas, float scale, const std::string& file)
        : _data(data), _atlas(atlas), _scale(scale), _in(file) {}

    bool load(const std::string& json) {
        rapidjson::Document doc;
        if (!_in.parse(json, doc, kWhat)) return false;
        if (!doc.IsObject()) return fail("the document is not a JSON object");
        // Slots look up their bones in _boneIndex, so bones come first, and a failure there skips
        // the slots. Past this line nothing can fail the load any more: the remaining readers
        // return nothing and only log what they drop.
        if (!readBones(doc) || !readSlots(doc)) return false;
        readSkins(doc);
        readEvents(doc);
        readAnimations(doc);
        return true;
    }

private:
    // Logs the reason and yields false, so that a reader can write "return fail(...)" in one step.
    bool fail(const std::string& why) {
        _in.warn(kWhat, why);
        return false;
    }
    void warn(const std::string& why) { _in.warn(kWhat, why); }

    // Gives nullptr both for an absent member, silently, and for one of the wrong type, with a log
    // line. Callers need a single null check and may then iterate without testing the type again.
    const rapidjson::Value* objectMember(const rapidjson::Value& obj, const char* key, const char* what) {
        const rapidjson::Value* v = JsonReader::member(obj, key);
        if (v && !v->IsObject()) {
            warn(std::string("\"") + key + "\" should be an object of " + what + "; ignored");
            return nullptr;
        }
        return v;
    }
    // The array counterpart of objectMember, with the same two nullptr cases; `where` opens the
    // log line.
    const rapidjson::Value* arrayMember(const rapidjson::Value& obj, const char* key, const std::string& where) {
        const rapidjson::Value* v = JsonReader::member(obj, key);
        if (v && !v->IsArray()) {
            warn(where + ": \"" + key + "\" should be an array; ignored");
            return nullptr;
        }
        return v;
    }
    // Takes the stored length instead of stopping at the first NUL, which a JSON string may
    // contain. The value must be a string: object member names are by definition, other callers
    // test IsString first.
    static std::string nameOf(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

    // Fills _bones and _boneIndex in document order. A parent is searched only among the bones
    // already read, so its index is always smaller than the child's, and a single forward pass
    // over _bones meets parents before children. With "root" then "arm" under it, arm gets index 1
    // and parent 0; listed the other way round, the load fails.
    bool readBones(const rapidjson::Value& doc) {
        const rapidjson::Value* bones = JsonReader::member(doc, "bones");
        if (!bones || !bones->IsArray() || bones->Empty())
            return fail("\"bones\" must be a non-empty array (the first bone is the root)");
        for (const auto& b : bones->GetArray()) {
            if (!b.IsObject()) return fail("a bone is not an object");
            BoneData bone;
            bone.name = _in.getString(b, "name", "");
            if (bone.name.empty()) return fail("a bone has no \"name\"");
            if (_data._boneIndex.count(bone.name)) return fail("bone \"" + bone.name + "\" is listed twice");
            std::string parent = _in.getString(b, "parent", "");
            // A first bone that names a parent fails here, as the index is still empty, and a
            // later bone without one fails below. Together the two branches leave exactly one
            // root, at index 0 with parent -1.
            if (!parent.empty()) {
                auto it = _data._boneIndex.find(parent);
                if (it == _data._boneIndex.end())
                    return fail("bone \"" + bone.name + "\": parent \"" + parent + "\" is not a bone listed before it");
                bone.parent = it->second;
            } else if (!_data._bones.empty()) {
                return fail("bone \"" + bone.name + "\" has no parent; only the first bone may be the root");
            }
            // Only distances take the load scale. At 0.5 an x of 40 becomes 20, while rotation and
            // the bone's own scale factors are ratios or angles and stay as written.
            bone.x = _in.getFloat(b, "x", 0) * _scale;
            bone.y = _in.getFloat(b, "y", 0) * _scale;
            bone.rotation = _in.getFloat(b, "rotation", 0);
            bone.scaleX = _in.getFloat(b, "scaleX", 1);
            bone.scaleY = _in.getFloat(b, "scaleY", 1);
            bone.length = _in.getFloat(b, "length", 0) * _scale;
            // The size before the push is the index the bone is about to get. This must stay ahead
            // of the push, which moves the name away.
            _data._boneIndex[bone.name] = int(_data._bones.size());
            _data._bones.push_back(std::move(bone));
        }
        return true;
    }

    // A document without slots is valid and simply has none, but one broken entry in the list
    // fails the load: slot indexes are used by skins and animations, so entries are not skipped.
    bool readSlots(const rapidjson::Value& doc) {
        const rapidjson::Value* slots = arrayMember(doc, "slots", "document");
        if (!slots) return true;
        for (const auto& s : slots->GetArray()) {
            if (!s.IsObject()) return fail("a slot is not an object");
            SlotData slot;
            slot.name = _in.getString(s, "name", "");
            if (slot.name.empty()) return fail("a slot has no \"name\"");
            if (_data._slotIndex.count(slot.name)) return fail("slot \"" + slot.name + "\" is listed twice");
            std::string bone = _in.getString(s, "bone", "");
            // A missing "bone" arrives here as an empty name. No bone can have that, since
            // readBones refuses it, so the slot fails like one with an unknown bone.
            auto it = _data._boneIndex.find(bone);
            if (it == _data._boneIndex.end())
                return fail("slot \"" + slot.name + "\": bone \"" + bone + "\" does not exist");
            slot.bone = it->second;
            slot.color = _in.getRgba(s, "color", Rgba::WHITE);
            // A string names the attachment of the setup pose; null or no member leaves the slot
            // empty. Any other type also leaves it empty, but with a log line.
            const rapidjson::Value* a = JsonReader::member(s, "attachment");
            if (a && a->IsString()) {
                slot.hasAttachment = true;
                slot.attachment = nameOf(*a);
            } else if (a && !a->IsNull()) {
                warn("slot \"" + slot.name + "\": \"attachment\" should be a name or null");
            }
            _data._slotIndex[slot.name] = int(_data._slots.size());
            _data._slots.push_back(std::move(slot));
        }
        return true;
    }

    // Expects a.name to be set already: it is the region name when the document gives no "region".
    // Fills in everything else, ending with the offset, which depends on the fields before it.
    void readAttachment(AttachmentData& a, const rapidjson::Value& v) {
        a.regionName = _in.getString(v, "region", a.name);
        // The region pointer belongs to the atlas, which the SkeletonData retains for its whole
        // life. Without an atlas the region stays null and no warning is logged per attachment.
        a.region = _atlas ? _atlas->findRegion(a.regionName) : nullptr;
        if (!a.region && _atlas)
            warn("attachment \"" + a.name + "\": the atlas has no region \"" + a.regionName +
                 "\"; it will not be drawn");
        Size natural = a.region ? a.region->size : Size();
        a.x = _in.getFloat(v, "x", 0) * _scale;
        a.y = _in.getFloat(v, "y", 0) * _scale;
        a.rotation = _in.getFloat(v, "rotation", 0);
        a.scaleX = _in.getFloat(v, "scaleX", 1);
        a.scaleY = _in.getFloat(v, "scaleY", 1);
        // The size defaults to that of the region, and the load scale applies to either source: a
        // region 64 wide, no "width" and a scale of 0.5 give 32. Negative sizes become 0.
        a.width = std::max(_in.getFloat(v, "width", natural.width), 0.0f) * _scale;
        a.height = std::max(_in.getFloat(v, "height", natural.height), 0.0f) * _scale;
        a.color = _in.getRgba(v, "color", Rgba::WHITE);
        // Read from right to left: centre the rectangle on the origin, scale it, rotate it, then
        // move it to (x, y). For a 100 by 40 attachment at (10, 0) without rotation or scaling,
        // corner (0, 0) goes to (-50, -20) and ends at (-40, -20). Centring first makes scale and
        // rotation work around the middle.
        a.offset = AffineTransform::translation(a.x, a.y) * AffineTransform::rotation(a.rotation) *
                   AffineTransform::scale(a.scaleX, a.scaleY) *
                   AffineTransform::translation(-a.width / 2, -a.height / 2);
    }

    // Needs the final slot list, since every skin gets one attachment map per slot.
    void readSkins(const rapidjson::Value& doc) {
        const rapidjson::Value* skins = objectMember(doc, "skins", "skin name to skin");
        if (!skins) return;
        for (auto it = skins->MemberBegin(); it != skins->MemberEnd(); ++it) {
            auto skin = std::make_unique<SkinData>();
            skin->name = nameOf(it->name);
            // RapidJSON keeps repeated member names, so the same skin can turn up twice. The
            // earlier one is erased, which leaves names in _skins unique.
            if (_data.findSkin(skin->name)) {
                warn("skin \"" + skin->name + "\" is given twice; the later one is kept");
                auto& v = _data._skins;
                v.erase(std::remove_if(v.begin(), v.end(), [&](auto& s) { return s->name == skin->name; }), v.end());
            }
            // Done before the type check so that even a malformed skin, which is still added, has
            // a map for each slot and merely finds nothing.
            skin->attachments.resize(_data._slots.size());
            if (!it->value.IsObject()) {
                warn("skin \"" + skin->name + "\" should be an object of slot name to attachments");
            } else {
                for (auto s = it->value.MemberBegin(); s != it->value.MemberEnd(); ++s) {
                    std::string slotName = nameOf(s->name);
                    int slot = _data.findSlotIndex(slotName);
                    if (slot < 0 || !s->value.IsObject()) {
                        warn("skin \"" + skin->name + "\": slot \"" + slotName +
                             (slot < 0 ? "\" does not exist; ignored"
                                       : "\" should map attachment names to attachments"));
                        continue;
                    }
                    for (auto a = s->value.MemberBegin(); a != s->value.MemberEnd(); ++a) {
                        AttachmentData att;
                        att.name = nameOf(a->name);
                        if (!a->value.IsObject()) {
                            warn("skin \"" + skin->name + "\": attachment \"" + att.name +
                                 "\" is not an object; ignored");
                            continue;
                        }
                        readAttachment(att, a->value);
                        // std::move is only a cast here: the key is read from att.name before the
                        // assignment moves the contents. A name repeated within the slot replaces
                        // the earlier attachment.
                        skin->attachments[size_t(slot)][att.name] = std::move(att);
                    }
                }
            }
            _data._skins.push_back(std::move(skin));
        }
        // Set after the loop, because a repeated "default" skin erases the earlier object and a
        // pointer taken sooner would dangle. It is null when no skin has that name.
        _data._defaultSkin = _data.findSkin("default");
    }

    // Has to run before readAnimations: event keys point at these objects and take their defaults
    // from them.
    void readEvents(const rapidjson::Value& doc) {
        const rapidjson::Value* events = objectMember(doc, "events", "event name to event defaults");
        if (!events) return;
        for (auto it = events->MemberBegin(); it != events->MemberEnd(); ++it) {
            auto e = std::make_unique<EventData>();
            e->name = nameOf(it->name);
            if (_data.findEvent(e->name)) continue; // the first declaration wins
            e->intValue = _in.getInt(it->value, "int", 0);
            e->floatValue = _in.getFloat(it->value, "float", 0);
            e->stringValue = _in.getString(it->value, "string", "");
            _data._events.push_back(std::move(e));
        }
    }

    KeyCurve readCurve(const rapidjson::Value& key) {
        std::string c = _in.getString(key, "curve", "linear");
        if (c == "stepped") return KeyCurve::STEPPED;
        if (c != "linear") warn("curve \"" + c + "\" is neither \"linear\" nor \"stepped\"; linear is used");
        return KeyCurve::LINEAR;
    }

    // Besides returning the time, raises maxTime, which one animation shares across all its
    // timelines and uses as its default duration. Negative times become 0.
    float readTime(const rapidjson::Value& key, float& maxTime) {
        float t = std::max(_in.getFloat(key, "time", 0), 0.0f);
        maxTime = std::max(maxTime, t);
        return t;
    }

    // Stable, so keys with equal times keep their document order. Serves every element type with a
    // `time` member, including SkeletonEvent.
    template <class Key>
    static void sortKeys(std::vector<Key>& keys) {
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    }

    // Makes up to three timelines per bone, one for each kind that has keys. The bone is stored as
    // an index, so names are not needed at playback.
    void readBoneTimelines(Animation& anim, const rapidjson::Value& bones, float& maxTime) {
        static const struct {
            const char* key;
            BoneTimeline::Type type;
        } kinds[] = {{"rotate", BoneTimeline::Type::ROTATE},
                     {"translate", BoneTimeline::Type::TRANSLATE},
                     {"scale", BoneTimeline::Type::SCALE}};
        for (auto it = bones.MemberBegin(); it != bones.MemberEnd(); ++it) {
            std::string boneName = nameOf(it->name);
            int bone = _data.findBoneIndex(boneName);
            std::string where = "animation \"" + anim._name + "\": bone \"" + boneName + "\"";
            if (bone < 0 || !it->value.IsObject()) {
                warn(where + (bone < 0 ? " does not exist; ignored" : " should be an object of timelines"));
                continue;
            }
            for (const auto& kind : kinds) {
                const rapidjson::Value* keys = arrayMember(it->value, kind.key, where);
                if (!keys) continue;
                BoneTimeline tl;
                tl.type = kind.type;
                tl.bone = bone;
                for (const auto& k : keys->GetArray()) {
                    // Skipped before readTime, so an entry that is no object does not lengthen the
                    // animation either.
                    if (!k.IsObject()) continue;
                    BoneKey key;
                    key.time = readTime(k, maxTime);
                    key.curve = readCurve(k);
                    // A rotation uses only x, for its angle. Translations are distances and take
                    // the load scale like bone positions. Scale keys default to 1, not 0, so an
                    // omitted axis keeps its size instead of collapsing.
                    if (kind.type == BoneTimeline::Type::ROTATE) {
                        key.x = _in.getFloat(k, "angle", 0);
                    } else if (kind.type == BoneTimeline::Type::TRANSLATE) {
                        key.x = _in.getFloat(k, "x", 0) * _scale;
                        key.y = _in.getFloat(k, "y", 0) * _scale;
                    } else {
                        key.x = _in.getFloat(k, "x", 1);
                        key.y = _in.getFloat(k, "y", 1);
                    }
                    tl.keys.push_back(key);
                }
                // Timelines without keys are not stored, so whoever reads one can count on a first
                // key.
                if (tl.keys.empty()) continue;
                sortKeys(tl.keys);
                anim._bones.push_back(std::move(tl));
            }
        }
    }

    // Yields up to two timelines per slot. Attachment keys have no curve, since an attachment is
    // switched rather than interpolated; color keys do have one.
    void readSlotTimelines(Animation& anim, const rapidjson::Value& slots, float& maxTime) {
        for (auto it = slots.MemberBegin(); it != slots.MemberEnd(); ++it) {
            std::string slotName = nameOf(it->name);
            int slot = _data.findSlotIndex(slotName);
            std::string where = "animation \"" + anim._name + "\": slot \"" + slotName + "\"";
            if (slot < 0 || !it->value.IsObject()) {
                warn(where + (slot < 0 ? " does not exist; ignored" : " should be an object of timelines"));
                continue;
            }
            if (const rapidjson::Value* keys = arrayMember(it->value, "attachment", where)) {
                SlotAttachmentTimeline tl;
                tl.slot = slot;
                for (const auto& k : keys->GetArray()) {
                    if (!k.IsObject()) continue;
                    AttachmentKey key;
                    key.time = readTime(k, maxTime);
                    const rapidjson::Value* n = JsonReader::member(k, "name");
                    // Only a string sets hasAttachment. A key with a null or absent name is still
                    // kept, as a key without an attachment.
                    if (n && n->IsString()) {
                        key.hasAttachment = true;
                        key.name = nameOf(*n);
                    }
                    tl.keys.push_back(std::move(key));
                }
                if (!tl.keys.empty()) {
                    sortKeys(tl.keys);
                    anim._attachments.push_back(std::move(tl));
                }
            }
            if (const rapidjson::Value* keys = arrayMember(it->value, "color", where)) {
                SlotColorTimeline tl;
                tl.slot = slot;
                for (const auto& k : keys->GetArray()) {
                    if (!k.IsObject()) continue;
                    ColorKey key;
                    key.time = readTime(k, maxTime);
                    key.curve = readCurve(k);
                    key.color = _in.getRgba(k, "color", Rgba::WHITE);
                    tl.keys.push_back(key);
                }
                if (!tl.keys.empty()) {
                    sortKeys(tl.keys);
                    anim._colors.push_back(std::move(tl));
                }
            }
        }
    }

    // Resolves each key to its declared event. Undeclared ones are dropped before readTime and so
    // do not affect the duration.
    void readEventKeys(Animation& anim, const rapidjson::Value& events, float& maxTime) {
        for (const auto& k : events.GetArray()) {
            if (!k.IsObject()) continue;
            std::string name = _in.getString(k, "name", "");
            const EventData* data = _data.findEvent(name);
            if (!data) {
                warn("animation \"" + anim._name + "\": event \"" + name + "\" is not declared in \"events\"; ignored");
                continue;
            }
            SkeletonEvent e;
            e.data = data;
            e.time = readTime(k, maxTime);
            // What the key leaves out comes from the declaration: with a declared "int" of 5, a
            // key without "int" carries 5 and one with 7 carries 7.
            e.intValue = _in.getInt(k, "int", data->intValue);
            e.floatValue = _in.getFloat(k, "float", data->floatValue);
            e.stringValue = _in.getString(k, "string", data->stringValue);
            anim._events.push_back(std::move(e));
        }
        // TrackMixer walks this list front to back when it queues event notes, so the order here
        // is the order of delivery within a cycle.
        sortKeys(anim._events);
    }

    void readAnimations(const rapidjson::Value& doc) {
        const rapidjson::Value* anims = objectMember(doc, "animations", "animation name to animation");
        if (!anims) return;
        for (auto it = anims->MemberBegin(); it != anims->MemberEnd(); ++it) {
            std::string name = nameOf(it->name);
            if (!it->value.IsObject()) {
                warn("animation \"" + name + "\" is not an object; ignored");
                continue;
            }
            // Created with a duration of 0; the real one is known only after every timeline has
            // reported its times through maxTime.
            auto anim = std::make_unique<Animation>(name, 0.0f);
            float maxTime = 0;
            if (const rapidjson::Value* bones = objectMember(it->value, "bones", "bone name to timelines"))
                readBoneTimelines(*anim, *bones, maxTime);
            if (const rapidjson::Value* slots = objectMember(it->value, "slots", "slot name to timelines"))
                readSlotTimelines(*anim, *slots, maxTime);
            if (const rapidjson::Value* events = arrayMember(it->value, "events", "animation \"" + name + "\""))
                readEventKeys(*anim, *events, maxTime);
            // An explicit duration wins even when it is shorter than the keys. With the last key
            // at 1.2 and no "duration" the result is 1.2; with "duration" 1 it is 1, and an event
            // at 1.2 moves to 1 below.
            float duration = std::max(_in.getFloat(it->value, "duration", maxTime), 0.0f);
            anim->_duration = duration;
            // An event after the end of the cycle would never fire in a loop: it fires at the end.
            for (auto& e : anim->_events) e.time = std::min(e.time, duration);
            // For a repeated name the index is pointed at the new animation before the old one is
            // destroyed. The new one is not in the vector yet, so the erase removes only its
            // predecessor.
            _data._animationIndex[name] = anim.get();
            auto& v = _data._animations;
            v.erase(std::remove_if(v.begin(), v.end(), [&](auto& a) { return a->getName() == name; }), v.end());
            v.push_back(std::move(anim));
        }
    }

    SkeletonData& _data;
    // May be nullptr. Not retained here, as the SkeletonData being filled holds the reference.
    Atlas* _atlas;
    float _scale;
    JsonReader _in;
};

SkeletonData* SkeletonData::createWithFiles(const std::string& skelFile, const std::string& atlasFile, float scale) {
    std::string text;
    if (!JsonReader::readFile(skelFile, kWhat, text)) return nullptr;
    Atlas* atlas = Atlas::createWithFile(atlasFile);
    // Loading from files insists on an atlas, although createWithJson accepts none.
    if (!atlas) {
        log("skeleton: %s: not loaded because its atlas %s is unusable", skelFile.c_str(), atlasFile.c_str());
        return nullptr;
    }
    return createWithJson(text, atlas, scale, skelFile);
}

SkeletonData* SkeletonData::createWithJson(const std::string& json, Atlas* atlas, float scale,
                                           const std::string& file) {
    SkeletonData* data = new (std::nothrow) SkeletonData();
    if (!data) return nullptr;
    data->_file = file;
    data->_atlas = atlas;
    // Retained before loading, so the release in the destructor is balanced even for data whose
    // load fails.
    if (atlas) atlas->retain();
    // Written as a negation so that NaN, which fails every comparison, is caught too; the upper
    // bound also rejects infinity.
    if (!(scale > 0) || scale > 1e6f) {
        log("skeleton: %s: scale %g is not a positive number; 1 is used", file.c_str(), double(scale));
        scale = 1;
    }
    SkeletonJsonLoader loader(*data, atlas, scale, file);
    return created(data, loader.load(json));
}

SkeletonData::~SkeletonData() {
    if (_atlas) _atlas->release();
}

int SkeletonData::findBoneIndex(const std::string& name) const {
    auto it = _boneIndex.find(name);
    return it == _boneIndex.end() ? -1 : it->second;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    auto it = _slotIndex.find(name);
    return it == _slotIndex.end() ? -1 : it->second;
}

// A linear search over what is stored so far. The loader calls it while still filling _skins, to
// detect repeated names.
const SkinData* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& s : _skins)
        if (s->name == name) return s.get();
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& name) const {
    for (const auto& e : _events)
        if (e->name == name) return e.get();
    return nullptr;
}

// The index only borrows its pointers; _animations owns the objects.
const Animation* SkeletonData::findAnimation(const std::string& name) const {
    auto it = _animationIndex.find(name);
    return it == _animationIndex.end() ? nullptr : it->second;
}

} // namespace engine
