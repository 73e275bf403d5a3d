#include <gtest/gtest.h>

#include <map>

#include "platform/core/Log.h"
#include "runtime/model/ZoProject.h"
#include "runtime/play/GameSounds.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

// A WAVE file of one second of silence.
std::string wave() {
  auto u32 = [](std::uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                       char((v >> 24) & 0xFF)};
  };
  auto u16 = [](std::uint16_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
  const std::uint32_t n = 22050;
  return "RIFF" + u32(36 + n * 2) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
         u32(44100) + u16(2) + u16(16) + "data" + u32(n * 2) + std::string(n * 2, '\0');
}

struct GameSoundsTest : ::testing::Test {
  Log log;
  test::ScratchDir dir;
  std::unique_ptr<Audio> audio = makeSilentAudio(log);
  std::vector<bool> slots = std::vector<bool>(32, false);
  std::string music;
  std::map<std::string, std::string> files;  // the game's registered files
  SoundServices s;

  void SetUp() override {
    log.setSink(nullptr);
    log.setCapture(true);
    s = SoundServices{audio.get(), &log, &slots, &music, [this](const std::string& name) {
                        auto it = files.find(name);
                        return it == files.end() ? std::nullopt
                                                 : std::optional<std::string>(it->second);
                      }};
  }
  void addFile(const std::string& name, const std::string& bytes) {
    test::writeBytes(dir / name, bytes);
    files[name] = dir / name;
  }
  GameSound loaded(const std::string& name) {
    GameSound g(name);
    g.load_sound(s);
    return g;
  }
  int held() const { return static_cast<int>(std::count(slots.begin(), slots.end(), true)); }
  // Whether the sound's channel plays it, and how.
  std::string playing(const GameSound& g) const {
    auto c = audio->channel(g.sound().channel.value_or(0));
    return c.playing ? (c.looping ? "loop" : "once") : "stopped";
  }
};

TEST_F(GameSoundsTest, ThePoolHandsOutTheLowestFreeSlotAndRefusesPast32) {
  for (const char* n : {"a.wav", "b.wav", "c.wav"}) addFile(n, wave());
  GameSound a = loaded("a.wav"), b = loaded("b.wav"), c = loaded("c.wav");
  EXPECT_EQ(a.sound().channel, 1);
  EXPECT_EQ(b.sound().channel, 2);
  EXPECT_EQ(c.sound().channel, 3);
  b.dispose_sound(s);
  EXPECT_TRUE(log.contains("channel id to be freed : 2"));
  EXPECT_EQ(b.sound().sound, 0u);
  EXPECT_EQ(b.sound().channel, 2);  // stays recorded
  GameSound d = loaded("a.wav");
  EXPECT_EQ(d.sound().channel, 2);
  // Disposing b again frees nothing: slot 2 is d's now.
  b.dispose_sound(s);
  EXPECT_TRUE(slots[1]);

  std::vector<GameSound> more;
  for (int i = 0; i < 29; ++i) more.push_back(loaded("a.wav"));
  EXPECT_EQ(held(), 32);
  EXPECT_FALSE(log.contains("ERROR! No sound channel available!!!!"));
  GameSound extra = loaded("c.wav");
  EXPECT_EQ(extra.sound().channel, 0);
  EXPECT_TRUE(log.contains("ERROR! No sound channel available!!!!"));
  // The sound without a slot stays silent and never touches slot 1's sound.
  a.play_sound(s, -1);
  extra.play_sound(s, 0);
  extra.stop_sound(s);
  EXPECT_EQ(playing(a), "loop");
  log.clearCaptured();
  extra.dispose_sound(s);
  EXPECT_TRUE(log.contains("channel id to be freed : 0"));
  EXPECT_EQ(held(), 32);
}

TEST_F(GameSoundsTest, MusicIsNotRestartedUntilSomeSoundStops) {
  for (const char* n : {"a.wav", "b.wav", "fx.wav"}) addFile(n, wave());
  GameSound a = loaded("a.wav"), b = loaded("b.wav"), fx = loaded("fx.wav");
  a.play_sound(s, -1);
  EXPECT_EQ(music, "a.wav");
  EXPECT_EQ(playing(a), "loop");
  a.play_sound(s, -1);  // neither restarts nor stacks
  EXPECT_EQ(playing(a), "loop");
  b.play_sound(s, -1);  // both loop; b is the music now
  EXPECT_EQ(playing(a), "loop");
  EXPECT_EQ(playing(b), "loop");
  EXPECT_EQ(music, "b.wav");
  b.play_sound(s, 0);  // once: a single pass, the music name untouched
  EXPECT_EQ(playing(b), "once");
  EXPECT_EQ(music, "b.wav");
  b.play_sound(s, -1);  // still the music: nothing
  EXPECT_EQ(playing(b), "once");
  fx.play_sound(s, 0);
  fx.stop_sound(s);  // stops only the effect but clears the music
  EXPECT_EQ(playing(fx), "stopped");
  EXPECT_EQ(playing(a), "loop");
  EXPECT_EQ(music, "");
  b.play_sound(s, -1);
  EXPECT_EQ(playing(b), "loop");
  fx.play_sound(s, 2);  // any other value: nothing
  EXPECT_EQ(playing(fx), "stopped");
}

TEST_F(GameSoundsTest, MissingOrUndecodableSoundsLeaveTheGameGoing) {
  addFile("broken.wav", "not a sound");
  GameSound missing = loaded("missing.wav");  // not registered: no slot
  EXPECT_FALSE(missing.sound().channel);
  EXPECT_EQ(held(), 0);
  GameSound broken = loaded("broken.wav");  // registered: a slot, no sound, a line
  EXPECT_EQ(broken.sound().channel, 1);
  EXPECT_EQ(broken.sound().sound, 0u);
  EXPECT_TRUE(log.contains("cannot load sound '" + (dir / "broken.wav") + "'"));
  for (GameSound* g : {&missing, &broken}) {
    g->play_sound(s, 0);
    g->play_sound(s, -1);
    g->stop_sound(s);
    g->dispose_sound(s);
  }
  EXPECT_EQ(held(), 0);
}

TEST_F(GameSoundsTest, ThirtyTwoLaunchesOfAOneSoundGameLeaveEverySlotFree) {
  addFile("theme.wav", wave());
  ZoProject project;
  auto rec = std::make_shared<ZoSound>();
  rec->set_soundName(std::string("theme.wav"));
  project.addto_soundList("theme.wav", rec);
  GameSounds sounds;
  for (int launch = 0; launch < 33; ++launch) {
    sounds.loadAll(s, project);
    GameSound* theme = sounds.find("theme.wav");
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->sound().channel, 1);
    theme->play_sound(s, -1);
    // The exit sequence disposes first; the game manager's stop then finds nothing to stop.
    sounds.disposeAll(s);
    sounds.stopAll(s);
    EXPECT_EQ(held(), 0);
  }
  EXPECT_EQ(audio->loadedCount(), 0u);
  EXPECT_FALSE(log.contains("ERROR! No sound channel available!!!!"));
}

}  // namespace
}  // namespace vs
