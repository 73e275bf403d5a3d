#pragma once
// The app-wide pool of 32 sound channels over mSoundChannels: slots 1 to 32 (true = held).
// The running game's sounds take their slots here.
#include <vector>

namespace vs {

class Log;

class SoundChannelPool {
 public:
  SoundChannelPool(std::vector<bool>& slots, Log& log) : slots_(slots), log_(log) {}
  // The lowest free slot, now held; 0 ("no channel") and a console line when all are held.
  int mFindFreeSoundChannel();
  // Frees the slot; 0 frees none.
  void mFreeChannel(int channel);

 private:
  std::vector<bool>& slots_;
  Log& log_;
};

}  // namespace vs
