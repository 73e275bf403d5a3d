// The SDL_mixer backend: each sound a fully decoded chunk (several loops can sound at once,
// which the mixer's single music stream cannot), channel n on mixer channel n - 1.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"

namespace vs {

namespace {

class MixerAudio : public Audio {
 public:
  explicit MixerAudio(Log& log) : Audio(log) {}
  ~MixerAudio() override {
    if (!opened_) return;
    Mix_HaltChannel(-1);  // every channel: the device is closing
    for (auto& [id, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* backendName() const override { return "mixer"; }

  bool open(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return *why = SDL_GetError(), false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      *why = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(kAudioChannels);
    opened_ = true;
    return true;
  }

 protected:
  bool decode(SoundId id, const std::string& path, std::string* why) override {
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) return *why = Mix_GetError(), false;
    chunks_[id] = c;
    return true;
  }
  // Only called with channels 1 to 32 (the base class checks), so never the mixer's -1.
  void start(SoundId id, int channel, int loops) override {
    auto it = chunks_.find(id);
    if (it != chunks_.end()) Mix_PlayChannel(channel - 1, it->second, loops);
  }
  void halt(int channel) override { Mix_HaltChannel(channel - 1); }
  void release(SoundId id) override {
    auto it = chunks_.find(id);
    if (it == chunks_.end()) return;
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
  }
  bool sounding(int channel) const override { return Mix_Playing(channel - 1) != 0; }

 private:
  std::map<SoundId, Mix_Chunk*> chunks_;
  bool opened_ = false;
};

}  // namespace

std::unique_ptr<Audio> makeMixerAudio(Log& log) {
  auto mixer = std::make_unique<MixerAudio>(log);
  std::string why;
  if (mixer->open(&why)) return mixer;
  log.print("WARNING: no audio device (" + why + "); sounds stay silent");
  mixer.reset();
  return makeSilentAudio(log);
}

}  // namespace vs
