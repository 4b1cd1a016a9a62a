#include "ostrel/track/export.hpp"
#include "song_stream.hpp"

namespace ostrel::track::song_export {
namespace {

using detail::memory_guarded;
using detail::SongStream;

// The whole mix, gathered from the stream's stretches.
std::expected<StereoSamples, PlayerError> song_mix(const multisong::TrackSections& document, std::string_view song,
                                                   const std::optional<std::filesystem::path>& base_folder,
                                                   bool respect_mute_solo) {
  auto stream = SongStream::open(document, song, base_folder, respect_mute_solo);
  if (!stream) return std::unexpected(std::move(stream.error()));
  StereoSamples mix(2 * static_cast<std::size_t>(stream->frames()));
  std::vector<float> stretch;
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
  std::vector<StereoSamples> stems(stream->layer_count());
  for (std::size_t i = 0; i < stems.size(); ++i) {
    if (stream->sounds(i)) stems[i].reserve(2 * static_cast<std::size_t>(stream->frames()));
  }
  while (const std::uint64_t count = stream->next()) {
    for (std::size_t i = 0; i < stems.size(); ++i) {
      if (!stream->sounds(i)) continue;
      const std::span<const float> samples = stream->stretch(i);
      stems[i].insert(stems[i].end(), samples.begin(), samples.end());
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
  return memory_guarded([&] { return song_mix(document, song, base_folder, respect_mute_solo); });
}

std::expected<StereoSamples, PlayerError> render_song_stereo(const multisong::TrackSections& document,
                                                             std::string_view song,
                                                             const std::optional<std::filesystem::path>& base_folder) {
  return render_song_stereo_with(document, song, base_folder, true);
}

std::expected<std::vector<StereoSamples>, PlayerError> render_song_stems_with(
    const multisong::TrackSections& document, std::string_view song,
    const std::optional<std::filesystem::path>& base_folder, bool respect_mute_solo) {
  return memory_guarded([&] { return song_stems(document, song, base_folder, respect_mute_solo); });
}

}  // namespace ostrel::track::song_export
