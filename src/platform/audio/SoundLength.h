#pragma once
// How long a sound file plays, read from its headers without decoding it: WAVE and AIFF (their
// sample frames), FLAC (its stream info), Ogg Vorbis and Opus (the last page's granule) and MP3
// (its frames, counted). The silent backend ends a once-play after it.
#include <optional>
#include <string>
#include <string_view>

namespace vs {

// Milliseconds; nullopt when the bytes are no file of these kinds or do not say.
std::optional<double> soundLengthMs(std::string_view bytes);
// The same for a file (read whole, up to a bound); nullopt when it cannot be read.
std::optional<double> soundFileLengthMs(const std::string& path);

}  // namespace vs
