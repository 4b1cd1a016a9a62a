#include <algorithm>

#include "ostrel/track/export.hpp"

namespace ostrel::track::song_export {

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
  auto stems = render_song_stems_with(document, song, base_folder, true);
  if (!stems) return std::unexpected(ExportError::Render{std::move(stems.error())});
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(ExportError::CreateOutput{error});
  const std::vector<std::string>& layers = document.songs.get(song)->layers;
  std::vector<std::filesystem::path> written;
  for (std::size_t i = 0; i < stems->size(); ++i) {
    if ((*stems)[i].empty()) continue;
    std::filesystem::path path = folder / stem_file_name(i + 1, layers[i]);
    if (auto saved = write_wav((*stems)[i], path); !saved) return std::unexpected(std::move(saved.error()));
    written.push_back(std::move(path));
  }
  return written;
}

}  // namespace ostrel::track::song_export
