/*
 * Works out a playing time from a count of sample frames and a rate found in the sound's headers.
 * soundFileLengthMs() loads the file into memory, and soundLengthMs() picks one parser by the
 * leading bytes, leaving whatever matches no other kind to the MP3 scan. The parsers read through
 * Bytes, whose number readers check no range, so has() or is() must come before them. A length
 * that cannot be told comes out as nullopt.
 */
#include "platform/audio/SoundLength.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace vs {

namespace {

// Files past this are not read for their length (their once-plays sound until stopped).
constexpr std::uintmax_t kMaxLengthFileBytes = std::uintmax_t{64} << 20;

struct Bytes {
  std::string_view b;
  // Subtracts instead of adding at + n, so a huge offset cannot wrap round and pass the test.
  bool has(std::size_t at, std::size_t n) const { return at <= b.size() && n <= b.size() - at; }
  std::uint32_t u8(std::size_t at) const { return static_cast<unsigned char>(b[at]); }
  std::uint32_t le16(std::size_t at) const { return u8(at) | u8(at + 1) << 8; }
  std::uint32_t le32(std::size_t at) const { return le16(at) | le16(at + 2) << 16; }
  std::uint64_t le64(std::size_t at) const {
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return le32(at) | static_cast<std::uint64_t>(le32(at + 4)) << 32;
  }
  std::uint32_t be16(std::size_t at) const { return u8(at) << 8 | u8(at + 1); }
  std::uint32_t be32(std::size_t at) const { return be16(at) << 16 | be16(at + 2); }
  bool is(std::size_t at, std::string_view word) const {
    return has(at, word.size()) && b.substr(at, word.size()) == word;
  }
};

std::optional<double> ms(double frames, double rate) {
  // Written as negated tests so that NaN fails them too; zero frames still give a length of 0 ms.
  if (!(rate > 0) || !(frames >= 0) || !std::isfinite(frames / rate)) return std::nullopt;
  return frames / rate * 1000;
}

std::optional<double> wave(const Bytes& f) {
  std::uint32_t format = 0, rate = 0, byteRate = 0, blockAlign = 0;
  std::optional<std::uint32_t> factFrames, dataBytes;
  // The length is worked out after the walk, so "fmt " may come before or after "data".
  for (std::size_t at = 12; f.has(at, 8);) {
    const std::uint32_t size = f.le32(at + 4);
    const std::size_t body = at + 8;
    if (f.is(at, "fmt ") && f.has(body, 16)) {
      format = f.le16(body);
      rate = f.le32(body + 4);
      byteRate = f.le32(body + 8);
      blockAlign = f.le16(body + 12);
    } else if (f.is(at, "fact") && f.has(body, 4)) {
      factFrames = f.le32(body);
    } else if (f.is(at, "data")) {
      // A file cut short plays what it holds.
      dataBytes = static_cast<std::uint32_t>(
          std::min<std::size_t>(size, f.b.size() > body ? f.b.size() - body : 0));
    }
    if (size > f.b.size()) break;
    // Chunks are padded to an even size: a size of 5 moves on 8 + 5 + 1 = 14 bytes.
    at = body + size + (size & 1);
  }
  if (!dataBytes) return std::nullopt;
  // In compressed formats a block is not one frame, so the "fact" count goes first and the byte
  // rate is the last resort.
  if (factFrames && format != 1 && format != 3) return ms(*factFrames, rate);
  // With a blockAlign of 4 and a rate of 44100, 176400 data bytes are 44100 frames, so 1000 ms.
  if ((format == 1 || format == 3 || format == 0xFFFE) && blockAlign > 0)
    return ms(*dataBytes / blockAlign, rate);
  if (byteRate > 0) return ms(*dataBytes, byteRate);
  return std::nullopt;
}

// An 80-bit IEEE extended number (AIFF sample rates).
double extended(const Bytes& f, std::size_t at) {
  const int exponent = static_cast<int>(f.be16(at) & 0x7FFF);
  const std::uint64_t mantissa = static_cast<std::uint64_t>(f.be32(at + 2)) << 32 | f.be32(at + 6);
  if (exponent == 0 && mantissa == 0) return 0;
  // The top mantissa bit is the whole-number bit, hence the extra 63. For 44100 the exponent field
  // is 16398 and the mantissa is 44100 shifted left by 48; the scale is then 16398 - 16383 - 63 =
  // -48, which gives 44100 back.
  const double v = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  return (f.be16(at) & 0x8000) ? -v : v;
}

std::optional<double> aiff(const Bytes& f) {
  for (std::size_t at = 12; f.has(at, 8);) {
    const std::uint32_t size = f.be32(at + 4);
    if (f.is(at, "COMM") && f.has(at + 8, 18)) return ms(f.be32(at + 10), extended(f, at + 16));
    if (size > f.b.size()) break;
    at = at + 8 + size + (size & 1);
  }
  return std::nullopt;
}

std::optional<double> flac(const Bytes& f) {
  // The first metadata block is the stream info.
  if (!f.has(8, 18) || (f.u8(4) & 0x7F) != 0) return std::nullopt;
  const std::size_t si = 8;
  // The rate is 20 bits across three bytes: 0x0A, 0xC4 and a high nibble of 4 make 0xAC44, which
  // is 44100. The low nibble of byte 13 then tops the 36-bit frame total.
  const std::uint32_t rate = f.u8(si + 10) << 12 | f.u8(si + 11) << 4 | f.u8(si + 12) >> 4;
  const std::uint64_t total = static_cast<std::uint64_t>(f.u8(si + 13) & 0x0F) << 32 |
                              f.u8(si + 14) << 24 | f.u8(si + 15) << 16 | f.u8(si + 16) << 8 |
                              f.u8(si + 17);
  if (total == 0) return std::nullopt;  // not told
  return ms(static_cast<double>(total), rate);
}

std::optional<double> ogg(const Bytes& f) {
  if (!f.has(27, 0)) return std::nullopt;
  // The first packet follows the 27-byte page header and a segment table whose length is byte 26.
  const std::size_t packet = 27 + f.u8(26);
  double rate = 0, skip = 0;
  if (f.is(packet, "\x01vorbis") && f.has(packet + 12, 4)) {
    rate = f.le32(packet + 12);
  } else if (f.is(packet, "OpusHead") && f.has(packet + 10, 2)) {
    rate = 48000;  // Opus counts its granules at 48 kHz whatever the input was
    skip = f.le16(packet + 10);
  } else {
    return std::nullopt;
  }
  // The granule position of the last page is the stream's last sample.
  const std::size_t last = f.b.rfind("OggS");
  if (last == std::string_view::npos || !f.has(last + 6, 8)) return std::nullopt;
  const std::uint64_t granule = f.le64(last + 6);
  // All ones marks a page on which no packet ends, so it tells no position.
  if (granule == ~std::uint64_t{0}) return std::nullopt;
  return ms(std::max(0.0, static_cast<double>(granule) - skip), rate);
}

// MPEG audio: the frames counted, each of its own rate and size.
std::optional<double> mp3(const Bytes& f) {
  std::size_t at = 0;
  if (f.is(0, "ID3") && f.has(0, 10)) {
    // The tag size holds 7 bits per byte: 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the search starts
    // at 267, or at 277 with a footer.
    const std::size_t size =
        (f.u8(6) & 0x7F) << 21 | (f.u8(7) & 0x7F) << 14 | (f.u8(8) & 0x7F) << 7 | (f.u8(9) & 0x7F);
    at = 10 + size + ((f.u8(5) & 0x10) ? 10 : 0);
  }
  static constexpr int kBitrates[5][16] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // 1, I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // 1, II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // 1, III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // 2, I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // 2, II/III
  };
  static constexpr int kRates[3][3] = {
      {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
  double seconds = 0;
  int frames = 0;
  // Junk before the first frame is skipped, as far as the first 64 KiB go.
  const std::size_t searchEnd = at + 65536;
  while (f.has(at, 4)) {
    const std::uint32_t h = f.be32(at);
    const std::uint32_t version = h >> 19 & 3, layer = h >> 17 & 3;
    const std::uint32_t bitrateIndex = h >> 12 & 15, rateIndex = h >> 10 & 3;
    const bool valid = (h & 0xFFE00000) == 0xFFE00000 && version != 1 && layer != 0 &&
                       bitrateIndex != 0 && bitrateIndex != 15 && rateIndex != 3;
    if (!valid) {
      // Once a frame is counted, the first bytes that are no valid header end the count, so a
      // trailing tag adds nothing.
      if (frames > 0 || at >= searchEnd) break;
      ++at;
      continue;
    }
    const bool mpeg1 = version == 3;
    const int l = 4 - static_cast<int>(layer);  // 1, 2 or 3
    const int table = mpeg1 ? l - 1 : (l == 1 ? 3 : 4);
    const double bitrate = kBitrates[table][bitrateIndex] * 1000.0;
    const double rate = kRates[version == 3 ? 0 : version == 2 ? 1 : 2][rateIndex];
    const std::size_t padding = h >> 9 & 1;
    const int samples = l == 1 ? 384 : (l == 3 && !mpeg1) ? 576 : 1152;
    // Layer III of MPEG 1 at 128 kbit/s and 44100 Hz gives 1152 / 8 * 128000 / 44100 = 417.9, cut
    // to 417 bytes, plus one when padded. The next header is looked for exactly there.
    const std::size_t length =
        l == 1 ? (static_cast<std::size_t>(12 * bitrate / rate) + padding) * 4
               : static_cast<std::size_t>(samples / 8.0 * bitrate / rate) + padding;
    if (length < 4) break;
    seconds += samples / rate;
    ++frames;
    at += length;
  }
  if (frames == 0) return std::nullopt;
  return seconds * 1000;
}

}  // namespace

std::optional<double> soundLengthMs(std::string_view bytes) {
  const Bytes f{bytes};
  if (f.is(0, "RIFF") && f.is(8, "WAVE")) return wave(f);
  if (f.is(0, "FORM") && (f.is(8, "AIFF") || f.is(8, "AIFC"))) return aiff(f);
  if (f.is(0, "fLaC")) return flac(f);
  if (f.is(0, "OggS")) return ogg(f);
  return mp3(f);
}

std::optional<double> soundFileLengthMs(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  // A failed tellg() gives -1, which this turns away along with an empty file.
  if (size <= 0 || static_cast<std::uintmax_t>(size) > kMaxLengthFileBytes) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return std::nullopt;
  return soundLengthMs(bytes);
}

}  // namespace vs
