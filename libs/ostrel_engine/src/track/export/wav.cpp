#include <bit>
#include <cstdint>
#include <limits>

#include "float_wav_header.hpp"
#include "morvane/write_atomic.hpp"
#include "ostrel/track/export.hpp"

namespace ostrel::track::song_export {
namespace {

// Room kept for the header chunks ahead of the data; the format's sizes are 32-bit.
constexpr std::size_t header_room = 4096;
constexpr std::uint16_t wav_channels = 2;
constexpr std::uint32_t wav_rate = 44100;

// The samples go out as they are in memory: 32-bit floats, little-endian as the
// format wants them.
static_assert(std::endian::native == std::endian::little);

}  // namespace

bool wav_holds(std::size_t samples) {
  return samples <= (std::numeric_limits<std::uint32_t>::max() - header_room) / sizeof(float);
}

std::expected<std::string, ExportError> wav_bytes(std::span<const float> samples) {
  if (!wav_holds(samples.size())) return std::unexpected(ExportError::WriteAudio{std::make_error_code(std::errc::file_too_large)});
  std::string bytes = float_wav_header(static_cast<std::uint32_t>(samples.size()), wav_channels, wav_rate);
  bytes.append(reinterpret_cast<const char*>(samples.data()), samples.size_bytes());
  return bytes;
}

std::expected<void, ExportError> write_wav(std::span<const float> samples, const std::filesystem::path& path) {
  auto bytes = wav_bytes(samples);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (auto saved = morvane::write_atomic(path, *bytes); !saved) {
    return std::unexpected(ExportError::WriteAudio{saved.error()});
  }
  return {};
}

std::expected<void, ExportError> export_wav(const multisong::TrackSections& document, std::string_view song,
                                            const std::optional<std::filesystem::path>& base_folder,
                                            const std::filesystem::path& path) {
  auto mix = render_song_stereo_with(document, song, base_folder, true);
  if (!mix) return std::unexpected(ExportError::Render{std::move(mix.error())});
  return write_wav(*mix, path);
}

}  // namespace ostrel::track::song_export
