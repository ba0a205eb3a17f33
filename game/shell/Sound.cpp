/*
 * Routes effects and background music to the audio player through one lazily made object that
 * holds the volumes, the switches and the ids of started music. Names become files in a shared
 * static list, which can be loaded before that object exists. Effects are not tracked once
 * started, while music ids are kept so that later calls can stop, pause, resume or re-level them.
 * The last music requested is remembered apart from what is playing, which lets the music switch
 * start it later.
 */
#include "shell/Sound.h"

#include <rapidjson/document.h>

#include "audio/AudioPlayer.h"
#include "core/Resets.h"
#include "utils/Kit.h"

std::map<std::string, std::string> Sound::_datSound;

namespace {
// Initialising this constant is what registers the reset; the comma operator drops the result of
// add() and yields true.
[[maybe_unused]] const bool g_soundListListed =
    (engine::Resets::add(engine::ResetStage::Game, "game.sound-list", [] { Sound::_datSound.clear(); }), true);

Sound* _sound = nullptr;

// The stored switches and the two "not silent" flags of the volumes.
constexpr const char* kSoundOn = "mlksgghdfds";
constexpr const char* kMusicOn = "jkhjkh2456j";
constexpr const char* kSoundAudible = "jkhjkh2456j33333";
constexpr const char* kMusicAudible = "jkhjkh2456j2222";

using engine::AudioPlayer;

} // namespace

Sound* Sound::share() {
    if (!_sound) {
        _sound = new Sound();
        engine::Resets::add(engine::ResetStage::Game, "game.sound", destroyInstance);
        // Volumes are not restored from the store: a new object starts at 0.5, and both audible
        // flags are rewritten to true to match.
        _sound->soundVolume = 0.5f;
        Kit::saveBool(kSoundAudible, true);
        _sound->musicVolume = 0.5f;
        Kit::saveBool(kMusicAudible, true);
        _sound->soundOn = Kit::loadBool(kSoundOn, true);
        _sound->musicOn = Kit::loadBool(kMusicOn, true);
    }
    return _sound;
}

void Sound::destroyInstance() {
    delete _sound;
    _sound = nullptr;
}

void Sound::PreloadSound(const std::string& path) {
    _datSound.clear();
    rapidjson::Document doc;
    if (!Kit::readJsonObject(path, doc, "sound list", "sounds play by file name")) return;
    for (const auto& member : doc.GetObject()) {
        if (!member.value.IsString()) continue;
        std::string name(member.name.GetString(), member.name.GetStringLength());
        std::string file(member.value.GetString(), member.value.GetStringLength());
        if (!name.empty() && !file.empty()) _datSound[name] = file;
    }
}

// An unknown name is stored as its own file, so the returned reference points into the map. Later
// insertions leave it valid, but clearing the list does not.
const std::string& Sound::fileFor(const std::string& name) {
    auto it = _datSound.find(name);
    if (it == _datSound.end()) it = _datSound.emplace(name, name).first;
    return it->second;
}

int Sound::PlaySoundEffect(const std::string& name, bool loop) {
    Sound* s = share();
    const std::string& file = fileFor(name);
    if (!s->soundOn) return AudioPlayer::INVALID_ID;
    return AudioPlayer::play(file, loop, s->soundVolume);
}

void Sound::PlayMusicF(const std::string& name, bool loop) {
    Sound* s = share();
    fileFor(name);
    // Recorded before the switch is checked, so music requested while it is off can be started by
    // MusicOnOff().
    s->lastMusic = name;
    s->lastMusicLoop = loop;
    auto current = s->musicIdByName.find(name);
    // Only a playing track counts as current; a paused or finished one falls through to the stop
    // below.
    if (current != s->musicIdByName.end() && AudioPlayer::getState(current->second) == AudioPlayer::SoundState::PLAYING)
        return;
    // Stopping comes before the switch check, because tracks the switch merely paused could
    // otherwise resume in place of the new one when music comes back on.
    for (int id : s->musicIds) AudioPlayer::stop(id);
    if (!s->musicOn) return;
    s->startMusic(name, loop);
}

void Sound::startMusic(const std::string& name, bool loop) {
    int id = AudioPlayer::play(fileFor(name), loop, musicVolume);
    musicIds.push_back(id);
    musicIdByName[name] = id;
}

void Sound::StopMusic() {
    Sound* s = share();
    for (int id : s->musicIds) AudioPlayer::stop(id);
    s->lastMusic.clear(); // stopped on purpose: switching music on later starts nothing
}

void Sound::pauseMusic() {
    for (int id : share()->musicIds) AudioPlayer::pause(id);
}

void Sound::resumeMusic() {
    Sound* s = share();
    // Music the player switched off stays paused when the app comes back to the foreground.
    if (!s->musicOn) return;
    for (int id : s->musicIds) AudioPlayer::resume(id);
}

void Sound::setMusicVolume(float volume) {
    Sound* s = share();
    s->musicVolume = volume;
    Kit::saveBool(kMusicAudible, volume != 0);
    for (int id : s->musicIds) AudioPlayer::setVolume(id, volume);
}

void Sound::setSoundVolume(float volume) {
    Sound* s = share();
    s->soundVolume = volume;
    Kit::saveBool(kSoundAudible, volume != 0);
}

void Sound::SoundOnOff() {
    Sound* s = share();
    s->soundOn = !s->soundOn;
    Kit::saveBool(kSoundOn, s->soundOn);
}

void Sound::MusicOnOff() {
    Sound* s = share();
    if (s->musicOn) {
        s->musicOn = false;
        Kit::saveBool(kMusicOn, false);
        for (int id : s->musicIds) AudioPlayer::pause(id);
        return;
    }
    // Resuming comes first, so that a track which was merely paused can count as playing below and
    // is not started a second time.
    for (int id : s->musicIds) AudioPlayer::resume(id);
    s->musicOn = true;
    Kit::saveBool(kMusicOn, true);
    // Music asked for while the switch was off was never started: start it now, or the player
    // would hear nothing until the next screen.
    bool playing = false;
    for (int id : s->musicIds) playing = playing || AudioPlayer::getState(id) == AudioPlayer::SoundState::PLAYING;
    if (!playing && !s->lastMusic.empty()) s->startMusic(s->lastMusic, s->lastMusicLoop);
}

int Sound::getMusicId(const std::string& name) const {
    auto it = musicIdByName.find(name);
    return it == musicIdByName.end() ? AudioPlayer::INVALID_ID : it->second;
}
