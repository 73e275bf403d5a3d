#pragma once
// Sound playback on 32 numbered channels (1 to 32), as the device's mixer has them.
//
// Contract:
// - load() gives a sound id, or 0 with a console line naming the file when it is missing or
//   cannot be decoded. Every other call takes any id (0, unknown, disposed) and then does
//   nothing.
// - Channel 0 and numbers past 32 are "no channel": playing or stopping there does nothing,
//   and never reaches another channel (the mixer's -1 means "every channel").
// - Playing on a channel first stops what plays there; a sound plays from its start.
// - Both backends keep the same state (what is loaded, which channel plays what, once or
//   looping), so headless runs and tests read exactly what a window run would do.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vs {

class Clock;
class Log;

inline constexpr int kAudioChannels = 32;

using SoundId = std::uint64_t;

struct ChannelState {
  int channel = 0;
  SoundId sound = 0;  // 0: nothing on it
  std::string path;
  bool playing = false;
  bool looping = false;
};

class Audio {
 public:
  explicit Audio(Log& log) : log_(log) {}
  virtual ~Audio() = default;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  SoundId load(const std::string& path);
  // Stops the channels it plays on and frees it.
  void dispose(SoundId id);
  // loops: 0 once, -1 without end; any other value does nothing.
  bool play(SoundId id, int channel, int loops);
  void stop(int channel);
  // Back to the start; the next play begins there (a sound always starts from its start).
  void rewind(SoundId id);

  bool isLoaded(SoundId id) const { return sounds_.count(id) != 0; }
  std::size_t loadedCount() const { return sounds_.size(); }
  // Channels 1 to 32; a finished once-play reads as stopped.
  ChannelState channel(int channel) const;
  std::vector<ChannelState> channels() const;
  // "mixer" or "silent".
  virtual const char* backendName() const = 0;

 protected:
  // Backend: decode the file (false with a reason when it cannot), start, halt and free.
  virtual bool decode(SoundId id, const std::string& path, std::string* why) = 0;
  virtual void start(SoundId id, int channel, int loops) = 0;
  virtual void halt(int channel) = 0;
  virtual void release(SoundId id) = 0;
  // Whether the channel still sounds (a once-play ends by itself on a real mixer).
  virtual bool sounding(int channel) const = 0;

 private:
  static bool validChannel(int c) { return c >= 1 && c <= kAudioChannels; }
  Log& log_;
  SoundId next_ = 1;
  std::map<SoundId, std::string> sounds_;
  ChannelState channels_[kAudioChannels + 1];
};

// The silent backend: decodes nothing, keeps the state. A file counts as a sound when it
// exists and starts like a WAVE, AIFF, Ogg, FLAC or MP3 file. Nothing ends by itself: a
// once-play sounds until it is stopped.
std::unique_ptr<Audio> makeSilentAudio(Log& log);
// The same on a clock, as the headless app plays: a once-play ends the length of its file
// after it began (SoundLength.h); one whose length the file's headers do not tell sounds until
// it is stopped.
std::unique_ptr<Audio> makeClockedSilentAudio(Log& log, const Clock& clock);
// The SDL_mixer backend on 32 channels; the silent one (with a console line) when the audio
// device cannot be opened.
std::unique_ptr<Audio> makeMixerAudio(Log& log);

}  // namespace vs
