// The length of a sound read from its file's headers, for each kind the silent backend takes,
// and the once-plays of the silent backend on a clock ending after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/SoundLength.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

std::string le(std::uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  return s;
}
std::string be(std::uint64_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  return s;
}

// PCM WAVE of `frames` sample frames.
std::string wave(std::uint32_t frames, std::uint32_t rate, int channels, int bits) {
  const std::uint32_t align = static_cast<std::uint32_t>(channels * bits / 8);
  const std::string data(frames * align, '\0');
  return "RIFF" + le(36 + data.size(), 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) +
         le(static_cast<std::uint64_t>(channels), 2) + le(rate, 4) + le(rate * align, 4) +
         le(align, 2) + le(static_cast<std::uint64_t>(bits), 2) + "LIST" + le(4, 4) + "INFO" +
         "data" + le(data.size(), 4) + data;
}

// AIFF with an 80-bit sample rate of 44100.
std::string aiff(std::uint32_t frames) {
  const std::string rate = "\x40\x0E\xAC\x44" + std::string(6, '\0');
  const std::string comm = "COMM" + be(18, 4) + be(1, 2) + be(frames, 4) + be(16, 2) + rate;
  return "FORM" + be(4 + comm.size(), 4) + "AIFF" + comm;
}

std::string flac(std::uint32_t rate, std::uint64_t samples) {
  std::string info(34, '\0');
  info[10] = static_cast<char>(rate >> 12 & 0xFF);
  info[11] = static_cast<char>(rate >> 4 & 0xFF);
  info[12] = static_cast<char>((rate & 0x0F) << 4);
  info[13] = static_cast<char>(samples >> 32 & 0x0F);
  for (int i = 0; i < 4; ++i) info[14 + i] = static_cast<char>(samples >> (8 * (3 - i)) & 0xFF);
  return "fLaC" + std::string("\x80\x00\x00\x22", 4) + info;
}

// An Ogg page holding one packet, at that granule position.
std::string oggPage(std::uint64_t granule, const std::string& packet) {
  return "OggS" + std::string(2, '\0') + le(granule, 8) + std::string(12, '\0') + "\x01" +
         static_cast<char>(packet.size()) + packet;
}
std::string vorbis(std::uint32_t rate, std::uint64_t lastGranule) {
  return oggPage(0, "\x01vorbis" + le(0, 4) + "\x01" + le(rate, 4) + std::string(10, '\0')) +
         oggPage(lastGranule, std::string(20, 'a'));
}
std::string opus(std::uint16_t preskip, std::uint64_t lastGranule) {
  return oggPage(0, "OpusHead\x01\x01" + le(preskip, 2) + le(44100, 4) + le(0, 3)) +
         oggPage(lastGranule, std::string(20, 'a'));
}

// MPEG-1 layer III frames at 128 kbit/s and 44.1 kHz (417 bytes, 1152 samples each), after
// an ID3 tag.
std::string mp3(int frames) {
  std::string out = "ID3\x03" + std::string(2, '\0') + be(20, 4) + std::string(20, 'T');
  for (int i = 0; i < frames; ++i)
    out += std::string("\xFF\xFB\x90\x00", 4) + std::string(413, 'm');
  return out;
}

TEST(SoundLength, EachKindTellsItsLengthFromItsHeaders) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<double> ms;
  };
  const Case cases[] = {
      {"WAVE, mono 16 bits", wave(2205, 22050, 1, 16), 100},
      {"WAVE, stereo 8 bits", wave(44100, 44100, 2, 8), 1000},
      {"WAVE cut short plays what it holds", wave(22050, 22050, 1, 16).substr(0, 44 + 12 + 22050),
       500},
      {"AIFF", aiff(22050), 500},
      {"FLAC", flac(48000, 96000), 2000},
      {"FLAC that does not say", flac(48000, 0), std::nullopt},
      {"Ogg Vorbis", vorbis(32000, 8000), 250},
      {"Ogg Opus, less its pre-skip", opus(312, 48000 + 312), 1000},
      {"MP3", mp3(10), 10 * 1152 / 44.1},
      {"a WAVE without data", wave(10, 22050, 1, 16).substr(0, 36), std::nullopt},
      {"no sound at all", "just some text, no frames in it", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = soundLengthMs(c.bytes);
    ASSERT_EQ(got.has_value(), c.ms.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.ms, 1e-6);
    }
  }
}

TEST(SoundLength, OnAClockAOncePlayEndsAfterItsLengthAndALoopGoesOn) {
  Log log;
  log.setSink(nullptr);
  test::ScratchDir dir;
  test::writeBytes(dir / "short.wav", wave(2205, 22050, 1, 16));  // 100 ms
  test::writeBytes(dir / "music.wav", wave(2205, 22050, 1, 16));
  test::writeBytes(dir / "odd.mp3", "ID3 but nothing that says how long");
  VirtualClock clock;
  auto audio = makeClockedSilentAudio(log, clock);
  const SoundId once = audio->load(dir / "short.wav"), loop = audio->load(dir / "music.wav"),
                odd = audio->load(dir / "odd.mp3");
  ASSERT_TRUE(once && loop && odd);
  ASSERT_TRUE(audio->play(once, 1, 0));
  ASSERT_TRUE(audio->play(loop, 2, -1));
  ASSERT_TRUE(audio->play(odd, 3, 0));
  clock.advance(99);
  EXPECT_TRUE(audio->channel(1).playing);
  clock.advance(1);
  EXPECT_FALSE(audio->channel(1).playing);
  EXPECT_TRUE(audio->channel(2).playing);
  // A length the file does not tell: it sounds until stopped.
  clock.advance(60000);
  EXPECT_TRUE(audio->channel(3).playing);
  // Played again, it plays its length again.
  ASSERT_TRUE(audio->play(once, 1, 0));
  EXPECT_TRUE(audio->channel(1).playing);
  clock.advance(150);
  EXPECT_FALSE(audio->channel(1).playing);
  // Without a clock a once-play sounds until it is stopped, as before.
  auto unclocked = makeSilentAudio(log);
  const SoundId s = unclocked->load(dir / "short.wav");
  ASSERT_TRUE(unclocked->play(s, 1, 0));
  clock.advance(1000);
  EXPECT_TRUE(unclocked->channel(1).playing);
}

}  // namespace
}  // namespace vs
