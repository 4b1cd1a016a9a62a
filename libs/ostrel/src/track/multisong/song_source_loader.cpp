#include "song_source_loader.hpp"

#include "ostrel/track/format/source.hpp"

namespace ostrel::track::multisong {

// Every text is in memory, so a fresh copy is the same copy: `refresh` changes nothing.
std::optional<std::string> SongSourceLoader::operator()(const std::filesystem::path& resolved, bool /*refresh*/) {
  if (std::optional<std::string> bank = format::source::std_import(resolved)) {
    if (!given_.insert(resolved.string()).second) return std::nullopt;
    return bank;
  }
  const std::string name = resolved.filename().string();
  const auto found = texts_.find(name);
  if (found == texts_.end() || !given_.insert(name).second) return std::nullopt;
  return found->second;
}

}  // namespace ostrel::track::multisong
