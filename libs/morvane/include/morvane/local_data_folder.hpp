#pragma once
// The per-user folder for data a program keeps for itself (recent files, backups).

#include <filesystem>
#include <optional>

namespace morvane {

// XDG_DATA_HOME when it is an absolute path, else ".local/share" under HOME when
// HOME is set; none without either. The folder need not exist.
std::optional<std::filesystem::path> local_data_folder();

}  // namespace morvane
