#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "morvane/write_atomic.hpp"
#include "ostrel/track/export.hpp"

namespace ostrel::track::song_export {
namespace {

// Room kept for the header chunks ahead of the data; the format's sizes are 32-bit.
constexpr std::size_t header_room = 4096;
constexpr std::size_t samples_per_write = 1 << 16;

// A growing byte string as a file for libsndfile.
struct MemoryFile {
  std::string bytes;
  sf_count_t position = 0;
};

MemoryFile& file_of(void* user) { return *static_cast<MemoryFile*>(user); }

sf_count_t file_length(void* user) { return static_cast<sf_count_t>(file_of(user).bytes.size()); }

sf_count_t file_seek(sf_count_t offset, int whence, void* user) {
  MemoryFile& file = file_of(user);
  const sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file_length(user) : 0;
  if (base + offset < 0) return -1;
  file.position = base + offset;
  return file.position;
}

sf_count_t file_read(void* destination, sf_count_t count, void* user) {
  MemoryFile& file = file_of(user);
  const sf_count_t available = std::max<sf_count_t>(0, file_length(user) - file.position);
  const sf_count_t read = std::min(count, available);
  if (read > 0) std::memcpy(destination, file.bytes.data() + file.position, static_cast<std::size_t>(read));
  file.position += read;
  return read;
}

sf_count_t file_write(const void* source, sf_count_t count, void* user) {
  MemoryFile& file = file_of(user);
  const auto end = static_cast<std::size_t>(file.position + count);
  if (file.bytes.size() < end) file.bytes.resize(end);
  std::memcpy(file.bytes.data() + file.position, source, static_cast<std::size_t>(count));
  file.position += count;
  return count;
}

sf_count_t file_tell(void* user) { return file_of(user).position; }

ExportError write_failure() { return ExportError::WriteAudio{std::make_error_code(std::errc::io_error)}; }

}  // namespace

bool wav_holds(std::size_t samples) {
  return samples <= (std::numeric_limits<std::uint32_t>::max() - header_room) / sizeof(float);
}

std::expected<std::string, ExportError> wav_bytes(std::span<const float> samples) {
  if (!wav_holds(samples.size())) return std::unexpected(ExportError::WriteAudio{std::make_error_code(std::errc::file_too_large)});
  SF_VIRTUAL_IO io{file_length, file_seek, file_read, file_write, file_tell};
  MemoryFile file;
  file.bytes.reserve(samples.size() * sizeof(float) + header_room);
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* wav = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  if (wav == nullptr) return std::unexpected(write_failure());
  bool written = true;
  for (std::size_t start = 0; written && start < samples.size(); start += samples_per_write) {
    const std::size_t count = std::min(samples_per_write, samples.size() - start);
    written = sf_write_float(wav, samples.data() + start, static_cast<sf_count_t>(count)) ==
              static_cast<sf_count_t>(count);
  }
  sf_write_sync(wav);
  if (sf_close(wav) != 0 || !written) return std::unexpected(write_failure());
  return std::move(file.bytes);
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
