#pragma once
// The header of a 32-bit float WAV file, written by hand: libsndfile leaves the
// format chunk of a float file without its extension size, which readers such as
// sox warn about; here it carries one (of 0), with the fact chunk every format but
// integer PCM needs.

#include <cstdint>
#include <string>

namespace ostrel::track::song_export {

// The bytes ahead of `samples` interleaved float samples; the caller has checked
// that they fit the format's 32-bit sizes.
std::string float_wav_header(std::uint32_t samples, std::uint16_t channels, std::uint32_t sample_rate);

}  // namespace ostrel::track::song_export
