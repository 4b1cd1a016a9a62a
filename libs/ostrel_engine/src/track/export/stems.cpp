#include <sys/resource.h>

#include <algorithm>

#include "ostrel/track/export.hpp"
#include "song_stream.hpp"
#include "wav_stream.hpp"

namespace ostrel::track::song_export {
namespace {

using Written = std::expected<std::vector<std::filesystem::path>, ExportError>;

// Stems written at once: each holds a file open, and a process may only have so
// many open, often no more than a thousand or so; a quarter of those is left
// to the stems, the rest to whatever else the program has open.
std::size_t stems_at_once() {
  constexpr std::size_t most = 256;
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return most;
  return std::clamp<std::size_t>(static_cast<std::size_t>(files.rlim_cur / 4), 1, most);
}

struct Stem {
  std::size_t layer = 0;
  std::filesystem::path path;
  detail::WavStream wav;
};

// One file per sounding layer of the stream, `frames` long, all written as the
// stretches are mixed; the stems are put in place in layer order once every
// stretch is written, so a failure before that leaves none of them behind.
std::expected<void, ExportError> write_stems(detail::SongStream& stream, std::uint64_t frames,
                                             const std::vector<std::string>& names,
                                             const std::filesystem::path& folder,
                                             std::vector<std::filesystem::path>& paths) {
  std::vector<Stem> stems;
  for (std::size_t i = 0; i < stream.layer_count(); ++i) {
    if (!stream.sounds(i)) continue;
    std::filesystem::path path = folder / stem_file_name(i + 1, names[i]);
    auto wav = detail::WavStream::create(path, 2 * static_cast<std::size_t>(frames));
    if (!wav) return std::unexpected(std::move(wav.error()));
    stems.push_back({i, std::move(path), std::move(*wav)});
  }
  // Every stem lasts as long as the longest layer; the shorter ones end in silence.
  std::uint64_t done = 0;
  while (const std::uint64_t count = stream.next()) {
    for (Stem& stem : stems) {
      const std::span<const float> samples = stream.stretch(stem.layer);
      const std::size_t padding = 2 * static_cast<std::size_t>(count) - samples.size();
      auto written = stream.holds_zeros(stem.layer) ? stem.wav.write_zeros(samples.size()) : stem.wav.write(samples);
      if (written) written = stem.wav.write_zeros(padding);
      if (!written) return std::unexpected(std::move(written.error()));
    }
    done += count;
  }
  for (Stem& stem : stems) {
    if (auto written = stem.wav.write_zeros(2 * static_cast<std::size_t>(frames - done)); !written) {
      return std::unexpected(std::move(written.error()));
    }
  }
  for (Stem& stem : stems) {
    if (auto finished = stem.wav.finish(); !finished) return std::unexpected(std::move(finished.error()));
    paths.push_back(std::move(stem.path));
  }
  return {};
}

// The stems of the song's sounding layers, a few hundred at a time: each group's
// layers rendered in a stream of their own.
std::expected<Written, PlayerError> write_all_stems(const multisong::TrackSections& document, std::string_view song,
                                                    const std::optional<std::filesystem::path>& base_folder,
                                                    detail::SongStream& whole, const std::filesystem::path& folder) {
  const std::vector<std::string>& names = document.songs.get(song)->layers;
  std::vector<std::filesystem::path> paths;
  std::size_t sounding = 0;
  for (std::size_t i = 0; i < whole.layer_count(); ++i) sounding += whole.sounds(i) ? 1 : 0;
  const std::size_t at_once = stems_at_once();
  if (sounding <= at_once) {
    if (auto written = write_stems(whole, whole.frames(), names, folder, paths); !written) {
      return Written(std::unexpected(std::move(written.error())));
    }
    return Written(std::move(paths));
  }
  for (std::size_t first = 0; first < whole.layer_count();) {
    std::size_t last = first;
    for (std::size_t count = 0; last < whole.layer_count() && count < at_once; ++last) {
      count += whole.sounds(last) ? 1 : 0;
    }
    auto group = detail::SongStream::open(document, song, base_folder, true, {first, last});
    if (!group) return std::unexpected(std::move(group.error()));
    if (auto written = write_stems(*group, whole.frames(), names, folder, paths); !written) {
      return Written(std::unexpected(std::move(written.error())));
    }
    first = last;
  }
  return Written(std::move(paths));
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
    return write_all_stems(document, song, base_folder, *stream, folder);
  });
  if (!exported) return std::unexpected(ExportError::Render{exported.error()});
  return *exported;
}

}  // namespace ostrel::track::song_export
