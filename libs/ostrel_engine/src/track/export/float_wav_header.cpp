/*
 * Builds the header by appending fields to a string in file order: the RIFF head, the format and
 * fact chunks, then the data chunk's head. The put helpers split values by shifting, so the bytes
 * come out little-endian on any machine.
 */
#include "float_wav_header.hpp"

#include <string_view>

namespace ostrel::track::song_export {
namespace {

constexpr std::uint16_t ieee_float = 3;
constexpr std::uint16_t bytes_per_sample = 4;
// The format chunk's 16 bytes and its extension size.
constexpr std::uint32_t format_size = 18;
constexpr std::uint32_t fact_size = 4;
// "WAVE", then each chunk with its 8-byte head, then the data chunk's head.
constexpr std::uint32_t riff_overhead = 4 + (8 + format_size) + (8 + fact_size) + 8;

void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xffff));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

void chunk_head(std::string& out, std::string_view id, std::uint32_t size) {
  out += id;
  put32(out, size);
}

}  // namespace

std::string float_wav_header(std::uint32_t samples, std::uint16_t channels, std::uint32_t sample_rate) {
  // For 88200 samples this is 352800 bytes, and the RIFF size becomes 352850: riff_overhead adds
  // 50, leaving out the RIFF chunk's own 8-byte head.
  const std::uint32_t data_size = samples * bytes_per_sample;
  const auto block_align = static_cast<std::uint16_t>(channels * bytes_per_sample);
  std::string out;
  chunk_head(out, "RIFF", riff_overhead + data_size);
  out += "WAVE";
  chunk_head(out, "fmt ", format_size);
  put16(out, ieee_float);
  put16(out, channels);
  put32(out, sample_rate);
  put32(out, sample_rate * block_align);
  put16(out, block_align);
  put16(out, bytes_per_sample * 8);
  put16(out, 0);  // no extension follows
  chunk_head(out, "fact", fact_size);
  // Counts frames, not samples: 88200 stereo samples give 44100. Zero channels would otherwise
  // divide by zero.
  put32(out, channels == 0 ? 0 : samples / channels);
  chunk_head(out, "data", data_size);
  return out;
}

}  // namespace ostrel::track::song_export
