/*
 * Gives each sound of a project a loaded file and a mixer channel, and plays, stops and disposes
 * it through the services passed in. The channel flags and the name of the current music are
 * shared by all sounds. Slots come back only through disposal, so disposeAll has to run before
 * loadAll replaces the sounds.
 */
#include "runtime/play/GameSounds.h"

#include "platform/core/Log.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "shell/SoundChannelPool.h"

namespace vs {

std::string soundNameOf(const ZoSound& record) { return textOf(record.get_soundName()); }

void GameSound::load_sound(SoundServices& s) {
  auto path = s.resolveFile ? s.resolveFile(soundName_) : std::nullopt;
  // A sound whose file the game does not list is not loaded and takes no slot.
  if (!path) return;
  sound_.sound = s.audio->load(*path);
  SoundChannelPool pool(*s.soundChannels, *s.log);
  sound_.channel = pool.mFindFreeSoundChannel();
  holdsChannel_ = true;
}

void GameSound::play_sound(SoundServices& s, double loops) {
  // Channel 0 ("no channel") reaches no mixer channel: such a sound stays silent.
  const int channel = sound_.channel.value_or(0);
  if (loops == -1) {
    // Only the name is compared, so a looping sound that is already the current music plays on
    // without a restart.
    if (*s.currentlyPlayingMusic == soundName_) return;
    s.audio->stop(channel);
    s.audio->rewind(sound_.sound);
    s.audio->play(sound_.sound, channel, -1);
    *s.currentlyPlayingMusic = soundName_;
  } else if (loops == 0) {
    s.audio->stop(channel);
    s.audio->rewind(sound_.sound);
    s.audio->play(sound_.sound, channel, 0);
  }
}

void GameSound::stop_sound(SoundServices& s) {
  s.audio->stop(sound_.channel.value_or(0));
  s.currentlyPlayingMusic->clear();
}

void GameSound::dispose_sound(SoundServices& s) {
  s.audio->dispose(sound_.sound);
  sound_.sound = 0;
  // sound_.channel keeps its number after disposal, so holdsChannel_ decides whether the slot is
  // still this sound's to give back.
  if (sound_.channel && holdsChannel_) {
    SoundChannelPool pool(*s.soundChannels, *s.log);
    pool.mFreeChannel(*sound_.channel);
    holdsChannel_ = false;
  }
}

void GameSounds::loadAll(SoundServices& s, const ZoProject& project) {
  sounds_.clear();
  for (const auto& entry : project.get_soundList()) {
    const ZoSound* record = recordOf(entry.second);
    if (!record) continue;
    const std::string name = soundNameOf(*record);
    sounds_.set(entry.first, GameSound(name));
    // Loading happens on the stored object, so the sound id and the slot are recorded in the map's
    // own entry.
    sounds_.find(entry.first)->load_sound(s);
  }
}

void GameSounds::stopAll(SoundServices& s) {
  for (auto& entry : sounds_) entry.second.stop_sound(s);
}

void GameSounds::disposeAll(SoundServices& s) {
  for (auto& entry : sounds_) entry.second.dispose_sound(s);
}

}  // namespace vs
