#pragma once
// Decoding whole audio files (WAV, MP3, FLAC, Ogg, MP4/M4A and AAC) into
// interleaved 32-bit float samples, converted on the way to a chosen channel
// count and sample rate when asked. Only regular files in those containers are
// read, and nothing a file says makes the decoder open another file or the
// network: playlists and lists of other files are refused.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::audio_decode {

// The sample rates a file may have, and that a target may ask for: below and
// above them a file is damaged or hostile, and converting it would ask for
// absurd amounts of memory.
inline constexpr std::uint32_t lowest_sample_rate = 1000;
inline constexpr std::uint32_t highest_sample_rate = 384000;
// The longest audio a file may decode to, at the rate it is decoded to; a
// longer file is refused rather than allowed to fill the memory.
inline constexpr std::uint32_t longest_decoded_seconds = 3600;
// The most channels a file may have (and a target ask for): the conversion
// cannot mix more.
inline constexpr std::uint32_t max_channels = 64;

struct AudioFormat {
  std::uint32_t channels = 1;
  std::uint32_t sample_rate = 44100;

  bool operator==(const AudioFormat&) const = default;
};

struct DecodedAudio {
  std::vector<float> samples;  // interleaved, frame after frame
  AudioFormat format;
};

class DecodeError {
 public:
  // The file could not be opened for reading.
  struct Open {
    track::format::IoError error;
  };
  // The file was read but holds no audio the decoders can turn into samples.
  struct Decode {
    std::string text;
  };
  using Kind = std::variant<Open, Decode>;

  DecodeError(Open open) : kind_(std::move(open)) {}      // NOLINT: implicit like every error case
  DecodeError(Decode decode) : kind_(std::move(decode)) {}  // NOLINT

  const Kind& kind() const { return kind_; }
  // The system's or the decoder's own text.
  std::string message() const;

 private:
  Kind kind_;
};

// The first audio stream of the file, in its own channel count and sample rate
// when no target is given, else converted to the target: channels mixed down
// without gaining level (stereo to mono is the mean of the two), mono copied to
// every channel, the sample rate converted. AAC streams end at the stream's
// duration, without the encoder's padding. Fails for a file that is not a
// regular file, not in one of the containers above, of a sample rate outside
// the bounds above, or longer than `longest_decoded_seconds`.
std::expected<DecodedAudio, DecodeError> decode_file(const std::filesystem::path& path,
                                                     std::optional<AudioFormat> target = std::nullopt);

}  // namespace ostrel::audio_decode
