#include "ostrel/record/wav_file.hpp"

#include <algorithm>
#include <bit>
#include <climits>
#include <string>
#include <string_view>
#include <system_error>

#include "../track/export/float_wav_header.hpp"
#include "morvane/write_atomic.hpp"

namespace ostrel::record {

namespace {

// Room kept for the header chunks in front of the sample data.
constexpr std::size_t header_room = 4096;

using track::format::IoError;

// The samples go out as they are in memory: 32-bit floats, little-endian as the
// format wants them.
static_assert(std::endian::native == std::endian::little);

std::string_view bytes_of(std::span<const float> samples) {
  return {reinterpret_cast<const char*>(samples.data()), samples.size_bytes()};
}

IoError writer_error(std::string text) { return IoError{std::make_error_code(std::errc::invalid_argument), std::move(text)}; }

IoError system_error(std::error_code error) { return IoError{error, error.message()}; }

// The header every WAV file of the program carries (the exports' too), the
// samples, and silence up to the end of an incomplete last frame. The file takes
// the target's place only once it is whole, so a failed write leaves any earlier
// file of that name as it was.
std::expected<void, IoError> write_file(const std::filesystem::path& path, std::span<const float> samples,
                                        std::uint16_t channels, std::uint32_t sample_rate) {
  const std::size_t padded = (samples.size() + channels - 1) / channels * channels;
  auto file = morvane::AtomicFile::create(path);
  if (!file) return std::unexpected(system_error(file.error()));
  const std::string header =
      track::song_export::float_wav_header(static_cast<std::uint32_t>(padded), channels, sample_rate);
  const std::string silence((padded - samples.size()) * sizeof(float), '\0');
  std::uint64_t offset = 0;
  for (const std::string_view piece : {std::string_view(header), bytes_of(samples), std::string_view(silence)}) {
    if (auto written = file->write_at(offset, piece); !written) return std::unexpected(system_error(written.error()));
    offset += piece.size();
  }
  if (auto committed = file->commit(); !committed) return std::unexpected(system_error(committed.error()));
  return {};
}

}  // namespace

std::size_t wav_float_sample_limit(std::uint16_t channels) {
  const std::size_t frame = std::max<std::size_t>(channels, 1);
  const std::size_t samples = (std::size_t{UINT32_MAX} - header_room) / sizeof(float);
  return samples / frame * frame;
}

std::expected<void, IoError> write_float_wav(const std::filesystem::path& path, std::span<const float> samples,
                                             std::uint16_t channels, std::uint32_t sample_rate) {
  if (channels == 0) return std::unexpected(writer_error("a WAV file needs at least one channel"));
  if (sample_rate == 0 || sample_rate > INT_MAX) {
    return std::unexpected(writer_error(std::to_string(sample_rate) + " is no sample rate for a WAV file"));
  }
  if (samples.size() > wav_float_sample_limit(channels)) {
    return std::unexpected(writer_error(std::to_string(samples.size()) + " samples do not fit in a WAV file"));
  }
  return write_file(path, samples, channels, sample_rate);
}

}  // namespace ostrel::record
