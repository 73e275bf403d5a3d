#include "platform/audio/Audio.h"

#include <fstream>
#include <limits>

#include "platform/audio/SoundLength.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"

namespace vs {

SoundId Audio::load(const std::string& path) {
  // The number is used up even when decoding fails, so an id is never given twice.
  const SoundId id = next_++;
  std::string why;
  if (!decode(id, path, &why)) {
    log_.print("WARNING: cannot load sound '" + path + "': " + why);
    return 0;
  }
  sounds_[id] = path;
  return id;
}

void Audio::dispose(SoundId id) {
  if (!isLoaded(id)) return;
  // Channels are halted before release, since a backend may free data that is still being played.
  for (int c = 1; c <= kAudioChannels; ++c)
    if (channels_[c].sound == id) stop(c);
  release(id);
  sounds_.erase(id);
}

bool Audio::play(SoundId id, int channel, int loops) {
  if (!isLoaded(id) || !validChannel(channel) || (loops != 0 && loops != -1)) return false;
  // Must come before the new state is written, because stop() clears the channel's record.
  stop(channel);
  start(id, channel, loops);
  channels_[channel] = ChannelState{channel, id, sounds_[id], true, loops == -1};
  return true;
}

void Audio::stop(int channel) {
  if (!validChannel(channel)) return;
  if (channels_[channel].sound != 0) halt(channel);
  channels_[channel] = ChannelState{channel, 0, "", false, false};
}

void Audio::rewind(SoundId) {
  // Sounds are decoded whole and every play starts at their first sample.
}

ChannelState Audio::channel(int c) const {
  if (!validChannel(c)) return ChannelState{c, 0, "", false, false};
  // Works on a copy: a once-play that has ended reads as stopped, while the stored record stays as
  // it was.
  ChannelState s = channels_[c];
  // A channel not used yet still has number 0 in its record.
  s.channel = c;
  if (s.playing && !sounding(c)) s.playing = false;
  return s;
}

std::vector<ChannelState> Audio::channels() const {
  std::vector<ChannelState> out;
  for (int c = 1; c <= kAudioChannels; ++c) out.push_back(channel(c));
  return out;
}

namespace {

class SilentAudio : public Audio {
 public:
  SilentAudio(Log& log, const Clock* clock) : Audio(log), clock_(clock) {}
  const char* backendName() const override { return "silent"; }

 protected:
  bool decode(SoundId id, const std::string& path, std::string* why) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) return *why = "no such file", false;
    char head[12] = {};
    in.read(head, sizeof head);
    const std::string h(head, static_cast<std::size_t>(in.gcount()));
    auto starts = [&](const char* magic, std::size_t at = 0) {
      return h.compare(at, std::char_traits<char>::length(magic), magic) == 0;
    };
    const bool known =
        (starts("RIFF") && h.size() >= 12 && starts("WAVE", 8)) ||
        (starts("FORM") && h.size() >= 12 && (starts("AIFF", 8) || starts("AIFC", 8))) ||
        starts("OggS") || starts("fLaC") || starts("ID3") ||
        (h.size() >= 2 && static_cast<unsigned char>(h[0]) == 0xFF &&
         (static_cast<unsigned char>(h[1]) & 0xE0) == 0xE0);
    if (!known) return *why = "not a sound file", false;
    if (auto length = soundFileLengthMs(path)) lengths_[id] = *length;
    return true;
  }
  void start(SoundId id, int channel, int loops) override {
    const auto length = lengths_.find(id);
    endsAt_[channel] = loops == 0 && clock_ && length != lengths_.end()
                           ? clock_->nowMs() + length->second
                           : std::numeric_limits<double>::infinity();
  }
  void halt(int channel) override { endsAt_.erase(channel); }
  void release(SoundId id) override { lengths_.erase(id); }
  // A once-play ends after the length of its file on the app's clock.
  bool sounding(int channel) const override {
    const auto end = endsAt_.find(channel);
    return end == endsAt_.end() || !clock_ || clock_->nowMs() < end->second;
  }

 private:
  const Clock* clock_;
  std::map<SoundId, double> lengths_;
  std::map<int, double> endsAt_;
};

}  // namespace

std::unique_ptr<Audio> makeSilentAudio(Log& log) {
  return std::make_unique<SilentAudio>(log, nullptr);
}

std::unique_ptr<Audio> makeClockedSilentAudio(Log& log, const Clock& clock) {
  return std::make_unique<SilentAudio>(log, &clock);
}

}  // namespace vs
