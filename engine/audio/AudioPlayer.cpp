/*
 * Keeps a table of sounds by id and leaves the actual playing to one backend. play resolves the
 * file, has the backend start it and records the sound; the scheduler then calls update, which
 * adds frame time to unpaused sounds, asks the backend which have ended, removes those and runs
 * their callbacks. The table, the backend and the id counter live in one static State that
 * shutdown resets. Nothing here takes a lock, so calls belong on the thread that runs the
 * scheduler.
 */
#include "audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "audio/SilentAudioBackend.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/Resets.h"
#include "core/Scheduler.h"

namespace engine {

namespace {

struct Sound {
    std::string path; // as asked for
    std::string fullPath;
    bool loop;
    float volume;
    double duration; // seconds, < 0 when unknown
    // Sum of the update steps while not paused; for a looping sound it grows past duration.
    double elapsed = 0;
    bool paused = false;
    std::function<void(int, const std::string&)> onFinish;
};

struct State {
    std::unique_ptr<AudioBackend> backend;
    std::map<int, Sound> sounds;
    // Moves on only after a successful start, so an id is not reused until shutdown sets it back
    // to 0.
    int nextId = 0;
};

State& state() {
    static State s;
    // A static initializer runs once, so shutdown is registered a single time, on first use of the
    // player.
    static const bool listed = (Resets::add(ResetStage::Platform, "engine.audio", AudioPlayer::shutdown), true);
    (void)listed;
    return s;
}

const char kClockKey[] = "engine.audio.clock";
const int kClockTarget = 0; // its address names the clock's timer

// NaN would pass through std::clamp unchanged, so non-finite values are caught first: 1.7 gives 1,
// -0.2 gives 0, NaN and infinity give 0.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// The clock ticks with the running Stage's frames; after a new Stage (tests make one per
// case) it is registered again on the first call that needs it.
void ensureClock() {
    Scheduler* scheduler = Scheduler::getInstance();
    if (scheduler->isScheduled(kClockKey, &kClockTarget)) return;
    scheduler->schedule([](float dt) { AudioPlayer::update(dt); }, &kClockTarget, 0, Scheduler::REPEAT_FOREVER, 0,
                        false, kClockKey);
}

// The pointer stays good while other sounds are added, since map nodes do not move, but not past
// the erase of this sound.
Sound* find(int id) {
    auto it = state().sounds.find(id);
    return it == state().sounds.end() ? nullptr : &it->second;
}

} // namespace

// Old sounds vanish without their finish callbacks. nextId is kept, so an id from the old backend
// cannot name a sound of the new one.
void AudioPlayer::setBackend(std::unique_ptr<AudioBackend> backend) {
    State& s = state();
    if (s.backend)
        for (auto& [id, sound] : s.sounds) s.backend->stop(id);
    s.sounds.clear();
    s.backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

AudioBackend* AudioPlayer::getBackend() {
    State& s = state();
    if (!s.backend) s.backend = std::make_unique<SilentAudioBackend>();
    return s.backend.get();
}

void AudioPlayer::shutdown() {
    State& s = state();
    if (s.backend) {
        for (auto& [id, sound] : s.sounds) s.backend->stop(id);
        s.backend->unloadAll();
    }
    s.sounds.clear();
    s.backend.reset();
    s.nextId = 0;
    // A missing scheduler is accepted here: then there is no timer to remove.
    if (Scheduler* scheduler = Scheduler::findInstance()) scheduler->unschedule(kClockKey, &kClockTarget);
}

int AudioPlayer::play(const std::string& filePath, bool loop, float volume) {
    ensureClock();
    if (filePath.empty()) {
        log("audio: play with an empty file name");
        return INVALID_ID;
    }
    std::string fullPath = Files::getInstance()->fullPath(filePath);
    if (fullPath.empty()) {
        log("audio: %s: no such file under the search paths or the resource root", filePath.c_str());
        return INVALID_ID;
    }
    State& s = state();
    // Paused sounds count too, as do ended ones that update has not yet removed.
    if (int(s.sounds.size()) >= MAX_INSTANCES) {
        log("audio: %s: %d sounds already play; not started", filePath.c_str(), MAX_INSTANCES);
        return INVALID_ID;
    }
    int id = s.nextId;
    double duration = -1;
    float v = clampVolume(volume);
    // A refused start leaves no entry, and the same id is offered to the next sound.
    if (!getBackend()->start(id, fullPath, loop, v, duration)) return INVALID_ID;
    ++s.nextId;
    s.sounds.emplace(id, Sound{filePath, fullPath, loop, v, duration, 0, false, {}});
    return id;
}

void AudioPlayer::stop(int audioID) {
    if (!find(audioID)) return;
    getBackend()->stop(audioID);
    state().sounds.erase(audioID);
}

void AudioPlayer::stopAll() {
    for (auto& [id, sound] : state().sounds) getBackend()->stop(id);
    state().sounds.clear();
}

void AudioPlayer::pause(int audioID) {
    Sound* sound = find(audioID);
    if (!sound || sound->paused) return;
    sound->paused = true;
    getBackend()->pause(audioID);
}

void AudioPlayer::pauseAll() {
    // pause changes entries but never erases them, so walking the map meanwhile is fine.
    for (auto& [id, sound] : state().sounds) pause(id);
}

void AudioPlayer::resume(int audioID) {
    ensureClock();
    Sound* sound = find(audioID);
    if (!sound || !sound->paused) return;
    sound->paused = false;
    getBackend()->resume(audioID);
}

void AudioPlayer::resumeAll() {
    for (auto& [id, sound] : state().sounds) resume(id);
}

void AudioPlayer::setVolume(int audioID, float volume) {
    Sound* sound = find(audioID);
    if (!sound) return;
    sound->volume = clampVolume(volume);
    getBackend()->setVolume(audioID, sound->volume);
}

float AudioPlayer::getVolume(int audioID) {
    Sound* sound = find(audioID);
    return sound ? sound->volume : 0.0f;
}

bool AudioPlayer::isLoop(int audioID) {
    Sound* sound = find(audioID);
    return sound && sound->loop;
}

AudioPlayer::SoundState AudioPlayer::getState(int audioID) {
    ensureClock();
    Sound* sound = find(audioID);
    if (!sound) return SoundState::ERROR;
    // Checked before asking the backend, so a paused sound reports PAUSED whatever the backend
    // would say.
    if (sound->paused) return SoundState::PAUSED;
    // A real device may have finished the sound since the last tick; the tick tidies it up.
    if (getBackend()->hasFinished(audioID, sound->elapsed)) return SoundState::ERROR;
    return SoundState::PLAYING;
}

float AudioPlayer::getDuration(int audioID) {
    Sound* sound = find(audioID);
    return sound && sound->duration >= 0 ? float(sound->duration) : TIME_UNKNOWN;
}

// A 2.5 s loop with 6 s elapsed gives 1.0. A 3 s sound whose last tick overshot to 3.2 gives 3,
// and one of unknown length gives the raw elapsed time.
float AudioPlayer::getCurrentTime(int audioID) {
    Sound* sound = find(audioID);
    if (!sound) return TIME_UNKNOWN;
    if (sound->loop && sound->duration > 0) return float(std::fmod(sound->elapsed, sound->duration));
    return float(sound->duration >= 0 ? std::min(sound->elapsed, sound->duration) : sound->elapsed);
}

void AudioPlayer::setFinishCallback(int audioID, std::function<void(int, const std::string&)> callback) {
    if (Sound* sound = find(audioID)) sound->onFinish = std::move(callback);
}

int AudioPlayer::getSoundCount() { return int(state().sounds.size()); }

void AudioPlayer::preload(const std::string& filePath) {
    std::string fullPath = Files::getInstance()->fullPath(filePath);
    if (fullPath.empty()) {
        log("audio: %s: no such file to preload", filePath.c_str());
        return;
    }
    getBackend()->preload(fullPath);
}

void AudioPlayer::unload(const std::string& filePath) {
    std::string fullPath = Files::getInstance()->fullPath(filePath);
    // stop erases from the map, so the ids are gathered before any sound is stopped.
    std::vector<int> ids;
    for (auto& [id, sound] : state().sounds)
        if (sound.fullPath == fullPath) ids.push_back(id);
    for (int id : ids) stop(id);
    if (!fullPath.empty()) getBackend()->unload(fullPath);
}

void AudioPlayer::unloadAll() {
    stopAll();
    getBackend()->unloadAll();
}

// Works in two passes, because a finish callback may start or stop sounds and so change the map.
// With a silent 1 s sound and dt 0.5, the second call brings elapsed to 1.0 and ends it.
void AudioPlayer::update(float dt) {
    State& s = state();
    if (!s.backend) return;
    std::vector<int> finished;
    for (auto& [id, sound] : s.sounds) {
        if (sound.paused) continue;
        sound.elapsed += double(dt);
        if (s.backend->hasFinished(id, sound.elapsed)) finished.push_back(id);
    }
    for (int id : finished) {
        auto it = s.sounds.find(id);
        if (it == s.sounds.end()) continue; // a callback stopped it
        // The sound leaves the table before its callback runs, so the callback sees the id as
        // unknown and may use the freed place for a new sound. The local copy keeps the callback
        // and path alive until then.
        Sound sound = std::move(it->second);
        s.sounds.erase(it);
        s.backend->stop(id);
        if (sound.onFinish) sound.onFinish(id, sound.path);
    }
}

} // namespace engine
