#include <lame/lame.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "morvane/write_atomic.hpp"
#include "ostrel/track/export.hpp"
#include "song_stream.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::track::song_export {
namespace {

// LAME counts in `int`: the song goes through it in pieces of this many frames.
constexpr std::size_t frames_per_call = 1152 * 64;
// What a flush can emit, by LAME's own reckoning.
constexpr std::size_t flush_bytes = 7200;

struct LameClose {
  void operator()(lame_global_flags* encoder) const { lame_close(encoder); }
};
using Encoder = std::unique_ptr<lame_global_flags, LameClose>;

std::unexpected<ExportError> encoder_error() { return std::unexpected<ExportError>(ExportError::Mp3Encoder{}); }

std::expected<Encoder, ExportError> open_encoder() {
  Encoder encoder(lame_init());
  if (!encoder) return encoder_error();
  if (lame_set_num_channels(encoder.get(), 2) < 0 || lame_set_in_samplerate(encoder.get(), 44100) < 0 ||
      lame_set_quality(encoder.get(), 0) < 0 || lame_init_params(encoder.get()) < 0) {
    return encoder_error();
  }
  return encoder;
}

std::int16_t pcm16(float sample) { return tamsel::saturate_cast<std::int16_t>(sample * 32767.0f); }

// The worst case of one call's output: 1.25 times the frames plus 7200 bytes.
std::size_t output_bytes(std::size_t frames) { return frames + (frames + 3) / 4 + flush_bytes; }

// Appends what LAME emits into `out` from a buffer of `capacity` bytes at its end.
template <class Emit>
std::expected<void, ExportError> append(std::string& out, std::size_t capacity, Emit emit) {
  const std::size_t start = out.size();
  out.resize(start + capacity);
  const int written = emit(reinterpret_cast<unsigned char*>(out.data() + start), static_cast<int>(capacity));
  if (written < 0 || static_cast<std::size_t>(written) > capacity) return encoder_error();
  out.resize(start + static_cast<std::size_t>(written));
  return {};
}

// LAME fed a song's samples as they come, in the same pieces whether the song
// comes whole or a stretch at a time, so the bytes are the same.
class Mp3Encoding {
 public:
  static std::expected<Mp3Encoding, ExportError> open() {
    auto encoder = open_encoder();
    if (!encoder) return std::unexpected(std::move(encoder.error()));
    return Mp3Encoding(std::move(*encoder));
  }

  // Interleaved samples; only the song's last frame may lack its right sample, which
  // is then silent. What LAME emits is appended to `out`.
  std::expected<void, ExportError> add(std::span<const float> samples, std::string& out) {
    for (std::size_t k = 0; k < samples.size(); k += 2) {
      pcm_.push_back(pcm16(samples[k]));
      pcm_.push_back(k + 1 < samples.size() ? pcm16(samples[k + 1]) : 0);
      if (pcm_.size() == 2 * frames_per_call) {
        if (auto encoded = encode_pending(out); !encoded) return encoded;
      }
    }
    return {};
  }

  // The frames still held and LAME's flush, appended to `out`.
  std::expected<void, ExportError> finish(std::string& out) {
    if (!pcm_.empty()) {
      if (auto encoded = encode_pending(out); !encoded) return encoded;
    }
    return append(out, flush_bytes, [&](unsigned char* buffer, int size) {
      return lame_encode_flush(encoder_.get(), buffer, size);
    });
  }

  // LAME leaves an empty first frame for the tag that tells decoders its delay and
  // padding; with the tag in place they give back the song's exact length. Empty
  // when LAME has none.
  std::string tag_frame() const {
    unsigned char tag[flush_bytes];
    const std::size_t size = lame_get_lametag_frame(encoder_.get(), tag, sizeof tag);
    if (size == 0 || size > sizeof tag) return {};
    return std::string(reinterpret_cast<const char*>(tag), size);
  }

 private:
  explicit Mp3Encoding(Encoder encoder) : encoder_(std::move(encoder)) { pcm_.reserve(2 * frames_per_call); }

  std::expected<void, ExportError> encode_pending(std::string& out) {
    const std::size_t count = pcm_.size() / 2;
    auto encoded = append(out, output_bytes(count), [&](unsigned char* buffer, int size) {
      return lame_encode_buffer_interleaved(encoder_.get(), pcm_.data(), static_cast<int>(count), buffer, size);
    });
    pcm_.clear();
    return encoded;
  }

  Encoder encoder_;
  std::vector<std::int16_t> pcm_;
};

bool is_creation_error(std::error_code error) {
  switch (error.value()) {
    case ENOENT: case ENOTDIR: case EACCES: case EPERM: case EROFS: case EISDIR: case ENAMETOOLONG: case ELOOP:
    case EEXIST:
      return true;
    default:
      return false;
  }
}

ExportError file_error(std::error_code error) {
  if (is_creation_error(error)) return ExportError::CreateOutput{error};
  return ExportError::WriteAudio{error};
}

// The mix encoded a stretch at a time into the file, whose first bytes become the
// tag frame once the encoding is done.
std::expected<void, ExportError> write_mp3(detail::SongStream& stream, Mp3Encoding& encoding,
                                           const std::filesystem::path& path) {
  auto file = morvane::AtomicFile::create(path);
  if (!file) return std::unexpected(file_error(file.error()));
  std::uint64_t size = 0;
  std::string out;
  const auto write_out = [&]() -> std::expected<void, ExportError> {
    if (auto written = file->write_at(size, out); !written) return std::unexpected(file_error(written.error()));
    size += out.size();
    out.clear();
    return {};
  };
  std::vector<float> mix;
  while (const std::uint64_t count = stream.next()) {
    mix.resize(2 * static_cast<std::size_t>(count));
    stream.mix_into(mix);
    if (auto added = encoding.add(mix, out); !added) return added;
    if (auto written = write_out(); !written) return written;
  }
  if (auto finished = encoding.finish(out); !finished) return finished;
  if (auto written = write_out(); !written) return written;
  const std::string tag = encoding.tag_frame();
  if (tag.size() <= size) {
    if (auto written = file->write_at(0, tag); !written) return std::unexpected(file_error(written.error()));
  }
  if (auto committed = file->commit(); !committed) return std::unexpected(file_error(committed.error()));
  return {};
}

}  // namespace

std::expected<std::string, ExportError> encode_mp3(std::span<const float> samples) {
  auto encoding = Mp3Encoding::open();
  if (!encoding) return std::unexpected(std::move(encoding.error()));
  std::string out;
  if (auto added = encoding->add(samples, out); !added) return std::unexpected(std::move(added.error()));
  if (auto finished = encoding->finish(out); !finished) return std::unexpected(std::move(finished.error()));
  const std::string tag = encoding->tag_frame();
  if (tag.size() <= out.size()) std::ranges::copy(tag, out.begin());
  return out;
}

std::expected<void, ExportError> export_mp3(const multisong::TrackSections& document, std::string_view song,
                                            const std::optional<std::filesystem::path>& base_folder,
                                            const std::filesystem::path& path) {
  using Written = std::expected<void, ExportError>;
  const auto exported = detail::memory_guarded([&]() -> std::expected<Written, PlayerError> {
    auto stream = detail::SongStream::open(document, song, base_folder, true);
    if (!stream) return std::unexpected(std::move(stream.error()));
    auto encoding = Mp3Encoding::open();
    if (!encoding) return Written(std::unexpected(std::move(encoding.error())));
    return write_mp3(*stream, *encoding, path);
  });
  if (!exported) return std::unexpected(ExportError::Render{exported.error()});
  return *exported;
}

}  // namespace ostrel::track::song_export
