/*
 * Manages the lifetime of one shared navigator and records per-button settings in the group that
 * currentGroupId selects at the time of the call, so that id has to be set beforehand.
 */
#include "controls/ControllTivi.h"

#include <new>

#include "core/Resets.h"

ControllTivi* ControllTivi::_instance = nullptr;

ControllTivi* ControllTivi::share() {
    if (!_instance) {
        _instance = new (std::nothrow) ControllTivi();
        if (_instance && !_instance->init()) {
            delete _instance;
            _instance = nullptr;
        }
        if (_instance) engine::Resets::add(engine::ResetStage::Game, "game.tv-navigator", destroyInstance);
    }
    return _instance;
}

void ControllTivi::destroyInstance() {
    if (_instance) _instance->release();
    _instance = nullptr;
}

void ControllTivi::setTrackType(const int& id, CTTrackType type) {
    // A reference into the map, so both writes reach the stored group.
    CTGroup& group = getCurrentGroup();
    group.trackTypes[id] = type;
    group.selectActions[id] = 1;
}
