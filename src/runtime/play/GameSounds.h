#pragma once
// The sounds of the game being played: each project sound (ZoSound) loaded at launch with a
// slot of the app-wide pool of 32 sound channels, played once or looping, stopped, and
// disposed when the game is left. The looping sound started last is the current music
// (mCurrentlyPlayingMusic), which asking for it again does not restart.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "runtime/model/OrderedMap.h"

namespace vs {

class Log;
class ZoProject;
class ZoSound;

// What the sounds need from the app.
struct SoundServices {
  Audio* audio = nullptr;
  Log* log = nullptr;
  std::vector<bool>* soundChannels = nullptr;    // Globals::mSoundChannels
  std::string* currentlyPlayingMusic = nullptr;  // Globals::mCurrentlyPlayingMusic
  // The path of a file registered in mDownloadedFileList under its base name, if any.
  std::function<std::optional<std::string>(const std::string&)> resolveFile;
};

// The run-time part of one ZoSound.
class GameSound {
 public:
  explicit GameSound(std::string soundName) : soundName_(std::move(soundName)) {}
  const std::string& get_soundName() const { return soundName_; }

  void load_sound(SoundServices& s);
  // -1: looping (unless it is the current music already); 0: once; anything else: nothing.
  void play_sound(SoundServices& s, double loops);
  void stop_sound(SoundServices& s);
  void dispose_sound(SoundServices& s);

  // `sound.sound` (0 = none) and `sound.channel` (the slot taken at loading; kept after
  // disposal).
  struct Slot {
    SoundId sound = 0;
    std::optional<int> channel;
  };
  const Slot& sound() const { return sound_; }

 private:
  std::string soundName_;
  Slot sound_;
  // The slot is returned once: a second disposal must not free a slot another sound holds.
  bool holdsChannel_ = false;
};

// The project's sounds by name, in the order of its sound list.
class GameSounds {
 public:
  // Replaces the sounds by one per entry of the project's soundList, each loaded.
  void loadAll(SoundServices& s, const ZoProject& project);
  GameSound* find(const std::string& soundName) { return sounds_.find(soundName); }
  void stopAll(SoundServices& s);
  void disposeAll(SoundServices& s);
  std::size_t size() const { return sounds_.size(); }
  const OrderedMap<std::string, GameSound>& all() const { return sounds_; }

 private:
  OrderedMap<std::string, GameSound> sounds_;
};

// The name a sound record is addressed by (kept here so the model's getter is read in one
// place).
std::string soundNameOf(const ZoSound& record);

}  // namespace vs
