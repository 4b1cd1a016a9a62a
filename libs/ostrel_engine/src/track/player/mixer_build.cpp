#include "ostrel/track/player/mixer_build.hpp"

namespace ostrel::track::player::mixer_build {

std::filesystem::path resolve_path(const std::optional<std::filesystem::path>& origin,
                                   const std::filesystem::path& path) {
  if (!origin || path.is_absolute()) return path;
  return *origin / path;
}

}  // namespace ostrel::track::player::mixer_build
