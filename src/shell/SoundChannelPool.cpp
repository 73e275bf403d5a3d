/*
 * Hands out numbered sound channels from a shared list of held flags; a caller keeps its number
 * and passes it back to free the channel.
 */
#include "shell/SoundChannelPool.h"

#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"

namespace vs {

int SoundChannelPool::mFindFreeSoundChannel() {
  for (std::size_t i = 0; i < slots_.size() && i < kAudioChannels; ++i)
    if (!slots_[i]) {
      slots_[i] = true;
      return static_cast<int>(i) + 1;
    }
  log_.print("ERROR! No sound channel available!!!!");
  return 0;
}

void SoundChannelPool::mFreeChannel(int channel) {
  log_.print("channel id to be freed : " + std::to_string(channel));
  // Numbers past the list are ignored too; channel 5 clears index 4.
  if (channel >= 1 && static_cast<std::size_t>(channel) <= slots_.size())
    slots_[static_cast<std::size_t>(channel) - 1] = false;
}

}  // namespace vs
