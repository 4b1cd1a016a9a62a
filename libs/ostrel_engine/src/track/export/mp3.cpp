#include <lame/lame.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "morvane/write_atomic.hpp"
#include "ostrel/track/export.hpp"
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

// LAME leaves an empty first frame for the tag that tells decoders its delay and
// padding; with the tag in place they give back the song's exact length.
void put_tag_frame(lame_global_flags* encoder, std::string& out) {
  unsigned char tag[flush_bytes];
  const std::size_t size = lame_get_lametag_frame(encoder, tag, sizeof tag);
  if (size > 0 && size <= sizeof tag && size <= out.size()) std::copy_n(tag, size, out.begin());
}

bool is_creation_error(std::error_code error) {
  switch (error.value()) {
    case ENOENT: case ENOTDIR: case EACCES: case EPERM: case EROFS: case EISDIR: case ENAMETOOLONG: case ELOOP:
    case EEXIST:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::expected<std::string, ExportError> encode_mp3(std::span<const float> samples) {
  auto encoder = open_encoder();
  if (!encoder) return std::unexpected(std::move(encoder.error()));
  const std::size_t frames = (samples.size() + 1) / 2;
  std::string out;
  std::vector<std::int16_t> pcm;
  pcm.reserve(2 * std::min(frames, frames_per_call));
  for (std::size_t first = 0; first < frames; first += frames_per_call) {
    const std::size_t count = std::min(frames_per_call, frames - first);
    pcm.clear();
    for (std::size_t frame = first; frame < first + count; ++frame) {
      pcm.push_back(pcm16(samples[2 * frame]));
      pcm.push_back(2 * frame + 1 < samples.size() ? pcm16(samples[2 * frame + 1]) : 0);
    }
    auto encoded = append(out, output_bytes(count), [&](unsigned char* buffer, int size) {
      return lame_encode_buffer_interleaved(encoder->get(), pcm.data(), static_cast<int>(count), buffer, size);
    });
    if (!encoded) return std::unexpected(std::move(encoded.error()));
  }
  auto flushed = append(out, flush_bytes, [&](unsigned char* buffer, int size) {
    return lame_encode_flush(encoder->get(), buffer, size);
  });
  if (!flushed) return std::unexpected(std::move(flushed.error()));
  put_tag_frame(encoder->get(), out);
  return out;
}

std::expected<void, ExportError> export_mp3(const multisong::TrackSections& document, std::string_view song,
                                            const std::optional<std::filesystem::path>& base_folder,
                                            const std::filesystem::path& path) {
  auto mix = render_song_stereo_with(document, song, base_folder, true);
  if (!mix) return std::unexpected(ExportError::Render{std::move(mix.error())});
  auto bytes = encode_mp3(*mix);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (auto saved = morvane::write_atomic(path, *bytes); !saved) {
    if (is_creation_error(saved.error())) return std::unexpected(ExportError::CreateOutput{saved.error()});
    return std::unexpected(ExportError::WriteAudio{saved.error()});
  }
  return {};
}

}  // namespace ostrel::track::song_export
