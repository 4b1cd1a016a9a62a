#include <algorithm>

#include "ostrel/track/export.hpp"
#include "song_stream.hpp"
#include "wav_stream.hpp"

namespace ostrel::track::song_export {
namespace {

using Written = std::expected<std::vector<std::filesystem::path>, ExportError>;

struct Stem {
  std::size_t layer = 0;
  std::filesystem::path path;
  detail::WavStream wav;
};

// One file per sounding layer, all written as the stretches are mixed; the stems
// are put in place in layer order once every stretch is written, so a failure
// before that leaves none of them behind.
Written write_stems(detail::SongStream& stream, const std::vector<std::string>& names,
                    const std::filesystem::path& folder) {
  std::vector<Stem> stems;
  for (std::size_t i = 0; i < stream.layer_count(); ++i) {
    if (!stream.sounds(i)) continue;
    std::filesystem::path path = folder / stem_file_name(i + 1, names[i]);
    auto wav = detail::WavStream::create(path, 2 * static_cast<std::size_t>(stream.frames()));
    if (!wav) return std::unexpected(std::move(wav.error()));
    stems.push_back({i, std::move(path), std::move(*wav)});
  }
  // Every stem lasts as long as the longest layer; the shorter ones end in silence.
  const std::vector<float> silence(2 * static_cast<std::size_t>(detail::SongStream::stretch_frames), 0.0f);
  while (const std::uint64_t count = stream.next()) {
    for (Stem& stem : stems) {
      const std::span<const float> samples = stream.stretch(stem.layer);
      const std::size_t padding = 2 * static_cast<std::size_t>(count) - samples.size();
      if (auto written = stem.wav.write(samples); !written) return std::unexpected(std::move(written.error()));
      if (auto written = stem.wav.write(std::span(silence).first(padding)); !written) {
        return std::unexpected(std::move(written.error()));
      }
    }
  }
  std::vector<std::filesystem::path> paths;
  for (Stem& stem : stems) {
    if (auto finished = stem.wav.finish(); !finished) return std::unexpected(std::move(finished.error()));
    paths.push_back(std::move(stem.path));
  }
  return paths;
}

}  // namespace

std::string stem_file_name(std::size_t number, std::string_view layer) {
  std::string name(layer);
  std::ranges::replace(name, '/', '-');
  std::ranges::replace(name, '\\', '-');
  std::string digits = std::to_string(number);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return digits + " " + name + ".wav";
}

std::expected<std::vector<std::filesystem::path>, ExportError> export_stems(
    const multisong::TrackSections& document, std::string_view song,
    const std::optional<std::filesystem::path>& base_folder, const std::filesystem::path& folder) {
  const auto exported = detail::memory_guarded([&]() -> std::expected<Written, PlayerError> {
    auto stream = detail::SongStream::open(document, song, base_folder, true);
    if (!stream) return std::unexpected(std::move(stream.error()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return Written(std::unexpected(ExportError::CreateOutput{error}));
    return write_stems(*stream, document.songs.get(song)->layers, folder);
  });
  if (!exported) return std::unexpected(ExportError::Render{exported.error()});
  return *exported;
}

}  // namespace ostrel::track::song_export
