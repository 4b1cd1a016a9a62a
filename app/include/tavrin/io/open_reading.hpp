#pragma once
// Reading a `.track` file for its tab. It needs nothing of the application state, so
// it runs away from the window's thread: the text read and checked, a file older
// than format 0.20 converted, or else the model built once and the tab prepared.

#include <filesystem>
#include <string>
#include <variant>

#include "tavrin/app/prepared_tab.hpp"

namespace tavrin::io {

// Why the file does not open, as the status line says it after the file's name.
struct OpenFailure {
  std::string reason;
};
// A file older than format 0.20, converted; nothing is opened.
struct OlderFormat {
  std::string converted;
};
using OpenReading = std::variant<OpenFailure, OlderFormat, PreparedTab>;

// Whether a file older than format 0.20 is held back for conversion, as a file the
// user opens is, or read as it is, as an import opened beside its document is.
enum class OlderFiles { HoldBack, ReadAsTheyAre };

OpenReading read_for_opening(const std::filesystem::path& path, OlderFiles older);
// The same for the file's text at hand.
OpenReading reading_of_text(const std::filesystem::path& path, std::string text, OlderFiles older);

}  // namespace tavrin::io
