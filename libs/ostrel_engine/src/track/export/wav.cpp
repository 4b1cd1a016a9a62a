/*
 * Turns stereo 32-bit float samples at 44100 Hz into WAV data, either as one byte string or as a
 * file filled piece by piece. A file goes through create, then pieces of sound or silence in
 * order, then finish; an offset and a countdown of the announced samples carry the progress
 * between those calls. The song export feeds mixed stretches down the same path. Sample counts
 * here cover both channels, so they are twice the frames.
 */
#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>

#include "float_wav_header.hpp"
#include "morvane/write_atomic.hpp"
#include "ostrel/track/export.hpp"
#include "song_stream.hpp"
#include "wav_stream.hpp"

namespace ostrel::track::song_export {
namespace {

// Room kept for the header chunks ahead of the data; the format's sizes are 32-bit.
constexpr std::size_t header_room = 4096;
constexpr std::uint16_t wav_channels = 2;
constexpr std::uint32_t wav_rate = 44100;

// The samples go out as they are in memory: 32-bit floats, little-endian as the
// format wants them.
static_assert(std::endian::native == std::endian::little);

std::string_view bytes_of(std::span<const float> samples) {
  return {reinterpret_cast<const char*>(samples.data()), samples.size_bytes()};
}

ExportError too_large() { return ExportError::WriteAudio{std::make_error_code(std::errc::file_too_large)}; }

}  // namespace

bool wav_holds(std::size_t samples) {
  // The limit is (4294967295 - 4096) / 4 = 1073740799 samples, or 536870399 stereo frames, a
  // little over 3 hours 22 minutes. Dividing the limit rather than multiplying the count keeps a
  // huge count from overflowing, and the casts to 32 bits in the callers rely on this check.
  return samples <= (std::numeric_limits<std::uint32_t>::max() - header_room) / sizeof(float);
}

std::expected<std::string, ExportError> wav_bytes(std::span<const float> samples) {
  if (!wav_holds(samples.size())) return std::unexpected(too_large());
  std::string bytes = float_wav_header(static_cast<std::uint32_t>(samples.size()), wav_channels, wav_rate);
  bytes.append(bytes_of(samples));
  return bytes;
}

namespace detail {

WavStream::WavStream(morvane::AtomicFile file, std::uint64_t offset, std::size_t samples)
    : file_(std::move(file)), offset_(offset), remaining_(samples), written_end_(offset) {}

std::expected<WavStream, ExportError> WavStream::create(const std::filesystem::path& path, std::size_t samples) {
  if (!wav_holds(samples)) return std::unexpected(too_large());
  auto file = morvane::AtomicFile::create(path);
  if (!file) return std::unexpected(ExportError::WriteAudio{file.error()});
  const std::string header = float_wav_header(static_cast<std::uint32_t>(samples), wav_channels, wav_rate);
  if (auto written = file->write_at(0, header); !written) return std::unexpected(ExportError::WriteAudio{written.error()});
  return WavStream(std::move(*file), header.size(), samples);
}

std::expected<void, ExportError> WavStream::write(std::span<const float> samples) {
  // Checked before anything is written, so a piece that is too long leaves the file and the
  // counters as they were.
  if (samples.size() > remaining_) return std::unexpected(too_large());
  if (auto written = file_.write_at(offset_, bytes_of(samples)); !written) {
    return std::unexpected(ExportError::WriteAudio{written.error()});
  }
  offset_ += samples.size_bytes();
  remaining_ -= samples.size();
  written_end_ = offset_;
  return {};
}

std::expected<void, ExportError> WavStream::write_zeros(std::size_t count) {
  if (count > remaining_) return std::unexpected(too_large());
  offset_ += count * sizeof(float);
  remaining_ -= count;
  return {};
}

std::expected<void, ExportError> WavStream::finish() {
  // The header gave the data's size up front: a file short of it would be damaged.
  if (remaining_ != 0) return std::unexpected(ExportError::WriteAudio{std::make_error_code(std::errc::io_error)});
  // After 4 written samples and 10 zeros, offset_ is 40 bytes past written_end_, and one zero byte
  // at offset_ - 1 stretches the file to its full length. Sound written after a gap has already
  // brought the two together. The explicit length of 1 matters: a view made from the literal alone
  // would be empty.
  if (written_end_ < offset_) {
    if (auto written = file_.write_at(offset_ - 1, std::string_view("\0", 1)); !written) {
      return std::unexpected(ExportError::WriteAudio{written.error()});
    }
  }
  if (auto committed = file_.commit(); !committed) return std::unexpected(ExportError::WriteAudio{committed.error()});
  return {};
}

}  // namespace detail

std::expected<void, ExportError> write_wav(std::span<const float> samples, const std::filesystem::path& path) {
  auto wav = detail::WavStream::create(path, samples.size());
  if (!wav) return std::unexpected(std::move(wav.error()));
  if (auto written = wav->write(samples); !written) return written;
  return wav->finish();
}

std::expected<void, ExportError> export_wav(const multisong::TrackSections& document, std::string_view song,
                                            const std::optional<std::filesystem::path>& base_folder,
                                            const std::filesystem::path& path) {
  using Written = std::expected<void, ExportError>;
  // Two kinds of failure are nested: the outer is the render's and becomes ExportError::Render
  // below, the inner is the file's and passes through unchanged. The stream is opened before the
  // file, so a song that fails to open creates no file.
  const auto exported = detail::memory_guarded([&]() -> std::expected<Written, PlayerError> {
    auto stream = detail::SongStream::open(document, song, base_folder, true);
    if (!stream) return std::unexpected(std::move(stream.error()));
    auto wav = detail::WavStream::create(path, 2 * static_cast<std::size_t>(stream->frames()));
    if (!wav) return Written(std::unexpected(std::move(wav.error())));
    std::vector<float> mix;
    while (const std::uint64_t count = stream->next()) {
      mix.resize(2 * static_cast<std::size_t>(count));
      stream->mix_into(mix);
      if (auto written = wav->write(mix); !written) return written;
    }
    return wav->finish();
  });
  if (!exported) return std::unexpected(ExportError::Render{exported.error()});
  return *exported;
}

}  // namespace ostrel::track::song_export
