/*
 * Runs the same checks against two audio backends, so that the silent one and the mixer one keep
 * the same contract for loading, playing, stopping and disposing. The sounds are small WAVE files
 * built in memory and written to a scratch folder before each test. A load yields an id, play ties
 * that id to a numbered channel, and the channel's state is then read back. An id of 0 stands for
 * a failed load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

// A mono 16-bit WAVE file of n silent samples at 22050 Hz.
std::string wave(std::uint32_t n) {
  // Writes the lowest byte first, as the format needs on any host: 22050 is 0x5622 and becomes 22
  // 56 00 00.
  auto u32 = [](std::uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                       char((v >> 24) & 0xFF)};
  };
  auto u16 = [](std::uint16_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
  std::string data(n * 2, '\0');
  // The first size leaves out its own 8 leading bytes, hence 36 header bytes plus the data. For n
  // = 2205 that is 4410 data bytes and a size of 4446. The byte rate of 44100 is 22050 samples of
  // 2 bytes.
  return "RIFF" + u32(36 + n * 2) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
         u32(44100) + u16(2) + u16(16) + "data" + u32(n * 2) + data;
}

struct Backend {
  const char* name;
  std::function<std::unique_ptr<Audio>(Log&)> make;
};

class AudioTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    log.setSink(nullptr);
    log.setCapture(true);
    audio = GetParam().make(log);
    // Twenty seconds of sound, so a channel played once is still busy when the test looks at it.
    test::writeBytes(dir / "long.wav", wave(22050 * 20));
    test::writeBytes(dir / "short.wav", wave(2205));
  }
  Log log;
  test::ScratchDir dir;
  // Declared last and so destroyed first, while the log it was made with and the folder still
  // exist.
  std::unique_ptr<Audio> audio;
};

TEST_P(AudioTest, ChannelsPlayOnceOrLoopAndStopAlone) {
  SoundId music = audio->load(dir / "long.wav");
  SoundId effect = audio->load(dir / "long.wav");
  ASSERT_NE(music, 0u);
  ASSERT_NE(effect, 0u);
  EXPECT_EQ(audio->loadedCount(), 2u);
  EXPECT_TRUE(audio->play(music, 1, -1));
  EXPECT_TRUE(audio->play(effect, 2, 0));
  EXPECT_FALSE(audio->play(effect, 2, 3));  // neither once nor looping
  // Read after the refused play, to show that it left channel 2's running sound alone.
  auto c1 = audio->channel(1), c2 = audio->channel(2);
  EXPECT_TRUE(c1.playing && c1.looping);
  EXPECT_EQ(c1.path, dir / "long.wav");
  EXPECT_TRUE(c2.playing && !c2.looping);

  // "No channel" never reaches a mixer channel: nothing else stops or starts.
  EXPECT_FALSE(audio->play(effect, 0, 0));
  audio->stop(0);
  audio->stop(33);
  audio->stop(-1);
  EXPECT_TRUE(audio->channel(1).playing);
  EXPECT_TRUE(audio->channel(2).playing);

  audio->stop(2);
  EXPECT_FALSE(audio->channel(2).playing);
  EXPECT_TRUE(audio->channel(1).playing);
  // Disposing a sound also ends the channel that plays it.
  audio->dispose(music);
  EXPECT_FALSE(audio->isLoaded(music));
  EXPECT_FALSE(audio->channel(1).playing);
  EXPECT_FALSE(audio->play(music, 1, 0));  // disposed: nothing
  audio->dispose(music);
  audio->dispose(0);
}

TEST_P(AudioTest, MissingOrUndecodableFilesGiveNoSoundAndALine) {
  test::writeBytes(dir / "garbage.wav", "this is not a sound file at all");
  test::writeBytes(dir / "empty.ogg", "");
  for (const char* name : {"missing.wav", "garbage.wav", "empty.ogg"}) {
    SCOPED_TRACE(name);
    // Cleared for each name, so the line found below must come from this load.
    log.clearCaptured();
    EXPECT_EQ(audio->load(dir / name), 0u);
    EXPECT_TRUE(log.contains(std::string("cannot load sound '") + (dir / name)));
  }
  EXPECT_EQ(audio->loadedCount(), 0u);
  EXPECT_FALSE(audio->play(0, 1, 0));
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioTest,
                         ::testing::Values(Backend{"silent", makeSilentAudio},
                                           Backend{"mixer", makeMixerAudio}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vs
