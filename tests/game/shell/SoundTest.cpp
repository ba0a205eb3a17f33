/*
 * Drives the sound functions and checks the outcome in three places: the list of names and files,
 * the state of the ids in AudioPlayer, and the switches kept in Preferences. Most tests load the
 * list first, start a sound by name, fetch its id and then watch that id as frames run. An id
 * whose sound has ended or was stopped reports ERROR. The list, the singleton and the player are
 * shared by the whole process, so each test resets them before and after. Tests of stored values
 * drop the Preferences instance to read the file again.
 */
#include <gtest/gtest.h>

#include "../persistence/PersistFixture.h"
#include "audio/AudioPlayer.h"
#include "core/Preferences.h"
#include "shell/Sound.h"

using namespace tarbo::test;
using engine::AudioPlayer;
using State = engine::AudioPlayer::SoundState;

namespace {

class SoundTest : public PersistFixture {
protected:
    // The base fixture goes first. The player and Sound are then emptied, so no id, listed name or
    // switch from an earlier test is left, and the resource root is set so that sound.json is
    // found among the fixtures.
    void SetUp() override {
        PersistFixture::SetUp();
        AudioPlayer::shutdown(); // the silent backend, no ids
        Sound::destroyInstance();
        Sound::_datSound.clear();
        engine::Files::getInstance()->setResourceRoot(std::string(TARBO_TEST_FIXTURES) + "/persist");
    }
    // Undoes this class's part before the base fixture takes down its own.
    void TearDown() override {
        Sound::destroyInstance();
        Sound::_datSound.clear();
        AudioPlayer::shutdown();
        PersistFixture::TearDown();
    }
    /// Stores a switch as an earlier run would have.
    void stored(const char* key, bool value) {
        engine::Preferences::getInstance()->setBoolForKey(key, value);
        // Writes the value out, so it is still there once the Preferences instance is dropped.
        engine::Preferences::getInstance()->flush();
    }
    /// A new run: the store and the singleton are read again from disk.
    void newRun() {
        // Both have to go: Sound keeps the switches it has read, and Preferences keeps the values
        // it has loaded.
        Sound::destroyInstance();
        engine::Preferences::destroyInstance();
    }
    // The default is false, so a true result shows that the value really was stored, while a key
    // that was never written reads as false too.
    bool storedValue(const char* key) {
        engine::Preferences::destroyInstance(); // read what reached the file
        return engine::Preferences::getInstance()->getBoolForKey(key, false);
    }
};

TEST_F(SoundTest, ListFileKeepsCompletePairsOnly) {
    Sound::PreloadSound("sound.json");
    EXPECT_EQ(Sound::_datSound, (std::map<std::string, std::string>{{"bg_music_level", "sound/level.wav"},
                                                                    {"bg_music_menu", "sound/menu.wav"},
                                                                    {"click", "sound/click.wav"}}));
    // A pair with an empty name or an empty file is dropped without a log line. The size of 1 also
    // shows that a new list replaces the three entries of the one before and is not added to them.
    writeBytes(writable().file("one.json"), R"({"click": "sound/click.wav", "": "x.wav", "empty": ""})");
    Sound::PreloadSound(writable().file("one.json"));
    EXPECT_EQ(Sound::_datSound.size(), 1u);
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

// The good list is loaded before each bad one, so an empty result shows that a failed load clears
// the old entries. The three texts are an object cut short, an array where an object is expected,
// and an empty file.
TEST_F(SoundTest, BrokenListFileLeavesTheListEmpty) {
    for (const std::string& text : {std::string("{\"click\": "), std::string("[\"click\"]"), std::string()}) {
        Sound::PreloadSound("sound.json");
        writeBytes(writable().file("bad.json"), text);
        Sound::PreloadSound(writable().file("bad.json"));
        EXPECT_TRUE(Sound::_datSound.empty()) << text;
    }
    // One log line for each of the three files.
    EXPECT_EQ(logsWith("sound list: "), 3);
}

// The same effect is started once as a single play and once as a loop, so the two ids can be told
// apart by what happens when the length of the file has passed.
TEST_F(SoundTest, EffectsPlayForTheirLengthWithDistinctIds) {
    Sound::PreloadSound("sound.json");
    int a = Sound::PlaySoundEffect("click", false);
    int b = Sound::PlaySoundEffect("click", true);
    ASSERT_NE(a, -1);
    ASSERT_NE(b, -1);
    EXPECT_NE(a, b);
    EXPECT_FLOAT_EQ(AudioPlayer::getVolume(a), 0.5f);
    // At 60 frames a second 7 frames are about 0.117 seconds. By then the single play has ended
    // and its id is gone, while the loop goes on.
    frames(7); // 0.1 s of click, and a little more
    EXPECT_EQ(AudioPlayer::getState(a), State::ERROR);
    EXPECT_EQ(AudioPlayer::getState(b), State::PLAYING);

    // A name that is not listed plays as a file path; one that is no file gives the failure id.
    EXPECT_NE(Sound::PlaySoundEffect("sound/level.wav", false), -1);
    // An unlisted name is entered in the list with itself as the file, so the next call finds it
    // there.
    EXPECT_EQ(Sound::_datSound.at("sound/level.wav"), "sound/level.wav");
    EXPECT_EQ(Sound::PlaySoundEffect("no_such_sound", false), -1);
    EXPECT_GE(logsWith("no_such_sound"), 1);
}

// The switch is stored before Sound is first used, because it is read when the singleton is made.
// The call gives the failure id and starts nothing, yet the name has been entered in the list.
TEST_F(SoundTest, EffectsOffPlayNothingButStillLearnTheName) {
    stored("mlksgghdfds", false);
    EXPECT_EQ(Sound::PlaySoundEffect("sfx/sfx_collect_coin.mp3", false), -1);
    EXPECT_EQ(Sound::_datSound.count("sfx/sfx_collect_coin.mp3"), 1u);
    EXPECT_EQ(AudioPlayer::getSoundCount(), 0);
}

TEST_F(SoundTest, SameMusicKeepsPlayingAndAnotherReplacesIt) {
    Sound::PreloadSound("sound.json");
    Sound::PlayMusicF("bg_music_menu", true);
    int menu = Sound::share()->getMusicId("bg_music_menu");
    frames(30);
    Sound::PlayMusicF("bg_music_menu", true);
    // The same single id shows that the second call started nothing new.
    EXPECT_EQ(Sound::share()->getMusicIds(), std::vector<int>{menu});
    // 30 frames are half a second, so a restart would show a time near 0 here.
    EXPECT_GT(AudioPlayer::getCurrentTime(menu), 0.4f); // undisturbed, not restarted

    Sound::PlayMusicF("bg_music_level", true);
    int level = Sound::share()->getMusicId("bg_music_level");
    EXPECT_EQ(AudioPlayer::getState(menu), State::ERROR);
    EXPECT_EQ(AudioPlayer::getState(level), State::PLAYING);
    // The id of the stopped menu music stays in the list, so an id found there need not be
    // playing. The count of 1 in the player is what shows that only the level music is left.
    EXPECT_EQ(Sound::share()->getMusicIds(), (std::vector<int>{menu, level}));
    EXPECT_EQ(AudioPlayer::getSoundCount(), 1);

    // The same name whose music ended on its own starts again.
    Sound::PlayMusicF("bg_music_menu", false);
    int once = Sound::share()->getMusicId("bg_music_menu");
    // 70 frames are about 1.17 seconds, enough for the menu music to reach its end without being
    // stopped.
    frames(70);
    Sound::PlayMusicF("bg_music_menu", false);
    // A new id means that the music was started again. The rule that leaves the same music
    // undisturbed holds only while it is still there to play.
    EXPECT_NE(Sound::share()->getMusicId("bg_music_menu"), once);
}

// Asking for other music while the switch is off still ends the paused one, as the game has moved
// on from it. The level music gets no id, so there is nothing for the switch to resume later.
TEST_F(SoundTest, MusicOffStopsTheCurrentMusicAndStartsNothing) {
    Sound::PreloadSound("sound.json");
    Sound::PlayMusicF("bg_music_menu", true);
    int menu = Sound::share()->getMusicId("bg_music_menu");
    Sound::MusicOnOff();
    Sound::PlayMusicF("bg_music_level", true);
    EXPECT_EQ(AudioPlayer::getState(menu), State::ERROR);
    EXPECT_EQ(Sound::share()->getMusicId("bg_music_level"), -1);
    EXPECT_EQ(AudioPlayer::getSoundCount(), 0);

    // Switched on again, only what was started and paused would resume: the music asked for
    // meanwhile was never started, so nothing plays until the next music is asked for.
    Sound::MusicOnOff();
    EXPECT_TRUE(Sound::share()->isMusicOn());
    EXPECT_EQ(Sound::share()->getMusicId("bg_music_level"), -1);
    EXPECT_EQ(AudioPlayer::getSoundCount(), 0);
    EXPECT_EQ(Sound::share()->getMusicIds(), std::vector<int>{menu});
}

// A one-shot music that has ended stays ended when music is switched off and on again.
TEST_F(SoundTest, MusicOnOffDoesNotReplayAnEndedOneShot) {
    Sound::PreloadSound("sound.json");
    Sound::PlayMusicF("bg_music_menu", false);
    int once = Sound::share()->getMusicId("bg_music_menu");
    ASSERT_EQ(AudioPlayer::getState(once), State::PLAYING);
    frames(70); // longer than the menu music
    ASSERT_EQ(AudioPlayer::getState(once), State::ERROR);
    // Switching off and on resumes what was paused. The music had ended before that, so nothing
    // may start, even though its old id is still in the list.
    Sound::MusicOnOff();
    Sound::MusicOnOff();
    EXPECT_EQ(AudioPlayer::getSoundCount(), 0);
    EXPECT_EQ(Sound::share()->getMusicIds(), std::vector<int>{once});
}

// The switch pauses the music and does not stop it, which is why the same id can go on playing
// later.
TEST_F(SoundTest, MusicOnOffPausesThenResumesTheSameMusic) {
    Sound::PreloadSound("sound.json");
    Sound::PlayMusicF("bg_music_menu", true);
    int menu = Sound::share()->getMusicId("bg_music_menu");
    Sound::MusicOnOff();
    EXPECT_EQ(AudioPlayer::getState(menu), State::PAUSED);
    // Reads the file again, so this also shows that the switch is saved at once and not at the end
    // of the run.
    EXPECT_FALSE(storedValue("jkhjkh2456j"));
    // Coming back from the background does not bring back music the player switched off.
    Sound::pauseMusic();
    // A resume on return to the foreground has to respect the switch, so the music stays paused.
    Sound::resumeMusic();
    EXPECT_EQ(AudioPlayer::getState(menu), State::PAUSED);

    Sound::MusicOnOff();
    EXPECT_EQ(AudioPlayer::getState(menu), State::PLAYING);
    EXPECT_TRUE(storedValue("jkhjkh2456j"));
    // Still the one id from the start: the music was resumed and not started a second time.
    EXPECT_EQ(Sound::share()->getMusicIds(), std::vector<int>{menu});
}

// Going to the background uses the same pause as the switch but leaves the switch on, so the
// resume brings the music back. StopMusic is final by comparison: the id becomes invalid.
TEST_F(SoundTest, BackgroundPausesAndForegroundResumes) {
    Sound::PreloadSound("sound.json");
    Sound::PlayMusicF("bg_music_menu", true);
    int menu = Sound::share()->getMusicId("bg_music_menu");
    Sound::pauseMusic();
    EXPECT_EQ(AudioPlayer::getState(menu), State::PAUSED);
    Sound::resumeMusic();
    EXPECT_EQ(AudioPlayer::getState(menu), State::PLAYING);
    Sound::StopMusic();
    EXPECT_EQ(AudioPlayer::getState(menu), State::ERROR);
}

TEST_F(SoundTest, VolumesApplyAndAreStoredAsAudible) {
    Sound::PreloadSound("sound.json");
    Sound::PlayMusicF("bg_music_menu", true);
    // Replaces the menu music, so the volume checks below follow the id that is actually playing.
    Sound::PlayMusicF("bg_music_level", true);
    int level = Sound::share()->getMusicId("bg_music_level");
    EXPECT_FLOAT_EQ(AudioPlayer::getVolume(level), 0.5f);
    Sound::setMusicVolume(0);
    EXPECT_FLOAT_EQ(AudioPlayer::getVolume(level), 0.0f);
    // The store keeps whether the volume is audible and not the volume itself: 0 is saved as false
    // and 1 as true.
    EXPECT_FALSE(storedValue("jkhjkh2456j2222"));
    Sound::setMusicVolume(1);
    EXPECT_FLOAT_EQ(AudioPlayer::getVolume(level), 1.0f);
    EXPECT_TRUE(storedValue("jkhjkh2456j2222"));

    Sound::setSoundVolume(0);
    EXPECT_FALSE(storedValue("jkhjkh2456j33333"));
    int quiet = Sound::PlaySoundEffect("click", false);
    // A new effect takes the volume set before it was started.
    EXPECT_FLOAT_EQ(AudioPlayer::getVolume(quiet), 0.0f);
}

// Both switches are read once per run; the volumes start at 0.5 in every run whatever was stored.
TEST_F(SoundTest, SwitchesLastAcrossRuns) {
    Sound::share();
    EXPECT_TRUE(Sound::share()->isSoundOn());
    EXPECT_TRUE(Sound::share()->isMusicOn());
    Sound::SoundOnOff();
    Sound::MusicOnOff();
    Sound::setMusicVolume(0);
    // Left at values other than 0.5, so the check in the next run can tell a fresh start from a
    // volume that was carried over.
    Sound::setSoundVolume(0.2f);

    newRun();
    Sound* s = Sound::share();
    EXPECT_FALSE(s->isSoundOn());
    EXPECT_FALSE(s->isMusicOn());
    EXPECT_FLOAT_EQ(s->getMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(s->getSoundVolume(), 0.5f);
    // The music volume was 0 in the run before, which is stored as false. It reads true now
    // because the new run begins at 0.5 and stores that as audible.
    EXPECT_TRUE(storedValue("jkhjkh2456j2222"));
    EXPECT_TRUE(storedValue("jkhjkh2456j33333"));

    // Turns back one switch only, so the run after it shows that the two are stored independently
    // of each other.
    Sound::SoundOnOff();
    newRun();
    EXPECT_TRUE(Sound::share()->isSoundOn());
    EXPECT_FALSE(Sound::share()->isMusicOn());
}

} // namespace
