/*
 * Renders a song into memory, either as one mix or as one buffer per layer. Both ways open a
 * SongStream, refuse a result too large to hold before allocating for it, then call next() until
 * it gives 0. Each stretch has to be copied out before the following next(), which gives its slots
 * back to the render threads.
 */
#include "ostrel/track/export.hpp"
#include "ostrel/track/player/frames.hpp"
#include "song_stream.hpp"

namespace ostrel::track::song_export {
namespace {

using detail::memory_guarded;
using detail::SongStream;

// The most frames a render kept whole may hold over all its buffers: ten minutes.
// A longer song is exported, a stretch at a time, instead of asking for gigabytes.
constexpr std::uint64_t most_held_frames = std::uint64_t{600} * player::sample_rate;

// Gives no error for a count that fits, the limit itself included. The caller passes the sum over
// its buffers: a three-minute song passes as a mix, but four sounding layers of it count as twelve
// minutes and are refused as stems.
std::optional<PlayerError> too_long_to_hold(std::uint64_t frames, std::string_view song) {
  if (frames <= most_held_frames) return std::nullopt;
  return PlayerError::TooLongToHold{"song '" + std::string(song) + "'"};
}

// The whole mix, gathered from the stream's stretches.
std::expected<StereoSamples, PlayerError> song_mix(const multisong::TrackSections& document, std::string_view song,
                                                   const std::optional<std::filesystem::path>& base_folder,
                                                   bool respect_mute_solo) {
  auto stream = SongStream::open(document, song, base_folder, respect_mute_solo);
  if (!stream) return std::unexpected(std::move(stream.error()));
  if (auto refused = too_long_to_hold(stream->frames(), song)) return std::unexpected(std::move(*refused));
  StereoSamples mix(2 * static_cast<std::size_t>(stream->frames()));
  std::vector<float> stretch;
  // `at` counts samples, two per frame, and moves on by the size set in the body, so a shorter
  // last stretch lands right behind the one before.
  for (std::size_t at = 0; const std::uint64_t count = stream->next(); at += stretch.size()) {
    stretch.resize(2 * static_cast<std::size_t>(count));
    stream->mix_into(stretch);
    std::ranges::copy(stretch, mix.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return mix;
}

// Every layer as it sounds in the mix, all of the same length.
std::expected<std::vector<StereoSamples>, PlayerError> song_stems(
    const multisong::TrackSections& document, std::string_view song,
    const std::optional<std::filesystem::path>& base_folder, bool respect_mute_solo) {
  auto stream = SongStream::open(document, song, base_folder, respect_mute_solo);
  if (!stream) return std::unexpected(std::move(stream.error()));
  // Indexed as the song's layers are; one that does not sound stays empty, while the others get
  // the song's full length.
  std::vector<StereoSamples> stems(stream->layer_count());
  std::uint64_t sounding = 0;
  for (std::size_t i = 0; i < stems.size(); ++i) sounding += stream->sounds(i) ? 1 : 0;
  if (auto refused = too_long_to_hold(sounding * stream->frames(), song)) return std::unexpected(std::move(*refused));
  for (std::size_t i = 0; i < stems.size(); ++i) {
    if (stream->sounds(i)) stems[i].reserve(2 * static_cast<std::size_t>(stream->frames()));
  }
  while (const std::uint64_t count = stream->next()) {
    for (std::size_t i = 0; i < stems.size(); ++i) {
      if (!stream->sounds(i)) continue;
      const std::span<const float> samples = stream->stretch(i);
      stems[i].insert(stems[i].end(), samples.begin(), samples.end());
      // The layer's part is cut at its own end: for a stretch of 100 frames with 30 left, 60
      // samples are copied and 140 zeros follow, which keeps the stems aligned.
      stems[i].resize(stems[i].size() + 2 * static_cast<std::size_t>(count) - samples.size(), 0.0f);
    }
  }
  return stems;
}

}  // namespace

std::expected<StereoSamples, PlayerError> render_song_stereo_with(const multisong::TrackSections& document,
                                                                  std::string_view song,
                                                                  const std::optional<std::filesystem::path>& base_folder,
                                                                  bool respect_mute_solo) {
  // The guard spans the whole job, since next() throws std::bad_alloc when a layer runs out of
  // memory while rendering.
  return memory_guarded([&] { return song_mix(document, song, base_folder, respect_mute_solo); });
}

std::expected<StereoSamples, PlayerError> render_song_stereo(const multisong::TrackSections& document,
                                                             std::string_view song,
                                                             const std::optional<std::filesystem::path>& base_folder) {
  // Layers silenced by mute or solo are left out here.
  return render_song_stereo_with(document, song, base_folder, true);
}

std::expected<std::vector<StereoSamples>, PlayerError> render_song_stems_with(
    const multisong::TrackSections& document, std::string_view song,
    const std::optional<std::filesystem::path>& base_folder, bool respect_mute_solo) {
  return memory_guarded([&] { return song_stems(document, song, base_folder, respect_mute_solo); });
}

}  // namespace ostrel::track::song_export
