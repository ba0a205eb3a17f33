#pragma once
// The game's single front to the audio player: short sound names ("click", "bg_music_menu") mapped
// to files by the sound list "sound.json", effects, one background music at a time, and the two
// switches (effects, music) kept in the user-default store.
//
// Every operation is static and works on the singleton, so both Sound::PlaySoundEffect(...) and
// Sound::share()->PlaySoundEffect(...) read naturally. A name that is not in the list is added
// mapped to itself, so it plays as a file path.

#include <map>
#include <string>
#include <vector>

#include "core/RefCounted.h"

class Sound : public engine::RefCounted {
public:
    /// The singleton, made on first use: volumes 0.5, the switches read from the user-default store
    /// (both on by default).
    static Sound* share();
    /// Forgets the singleton (tests: the next share() reads the switches again, as a new run would).
    static void destroyInstance();

    /// Replaces the sound list with the members of the JSON object in `path` (name → file path;
    /// members with an empty name or value, or a value that is not text, are skipped). A missing or
    /// broken file leaves the list empty, with a log line.
    static void PreloadSound(const std::string& path);
    /// Starts an effect at the effect volume; its audio id, or -1 when effects are off or nothing
    /// could be played.
    static int PlaySoundEffect(const std::string& name, bool loop);
    /// Makes `name` the background music: the same music already playing goes on undisturbed;
    /// otherwise every music started before stops and, when music is on, this one starts.
    static void PlayMusicF(const std::string& name, bool loop);
    /// Stops, pauses or resumes every music started in this run. Resuming does nothing while music
    /// is switched off.
    static void StopMusic();
    static void pauseMusic();
    static void resumeMusic();
    /// Music volume 0..1, applied at once to every music started; stored as "not silent".
    static void setMusicVolume(float volume);
    /// Effect volume 0..1 for effects started from now on; stored as "not silent".
    static void setSoundVolume(float volume);
    /// Flips the effects switch and stores it (effects already playing go on).
    static void SoundOnOff();
    /// Flips the music switch and stores it: off pauses every music started, on resumes what was
    /// paused (nothing new starts, and a music that has ended is not played again).
    static void MusicOnOff();

    bool isSoundOn() const { return soundOn; }
    bool isMusicOn() const { return musicOn; }
    float getSoundVolume() const { return soundVolume; }
    float getMusicVolume() const { return musicVolume; }
    /// The ids of every music started in this run, in start order (-1 for one that failed).
    const std::vector<int>& getMusicIds() const { return musicIds; }
    /// The id of the latest music started under `name`, or -1.
    int getMusicId(const std::string& name) const;

    /// The sound list: sound name → file path.
    static std::map<std::string, std::string> _datSound;

private:
    Sound() = default;
    static const std::string& fileFor(const std::string& name);
    void startMusic(const std::string& name, bool loop);

    bool soundOn = true;
    bool musicOn = true;
    float soundVolume = 0.5f;
    float musicVolume = 0.5f;
    std::vector<int> musicIds;
    std::map<std::string, int> musicIdByName;
};
