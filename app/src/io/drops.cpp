#include "tavrin/io/drops.hpp"

#include "ostrel/waveform.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/midi_import.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/sample_sound.hpp"
#include "tavrin/io/targets.hpp"

namespace tavrin::io {

namespace {

void add_dropped_audio(App& app, const std::filesystem::path& path) {
  const std::size_t sounds = app.model().sounds.size();
  const std::string path_text = add_sample_sound(app, path);
  if (app.model().sounds.size() > sounds) {
    app.set_status("Added sample sound from " + path_text + " \u2014 Ctrl+click in the sheet to place it");
  }
}

std::string refused_name(const std::filesystem::path& path) {
  const std::string name = path.filename().native();
  return !name.empty() && tamsel::is_valid_utf8(name) ? name : "?";
}

// Song documents only by their exact extension; the others in any letter case. A
// song document that fails to open comes back as its failure.
std::optional<std::string> handle_drop(App& app, const std::filesystem::path& path) {
  if (path.extension() == ".track") return open_path(app, path);
  if (const std::string extension = lower_extension(path); extension == "mid" || extension == "midi") {
    import_midi_path(app, path);
  } else if (ostrel::waveform::is_audio_filename(tamsel::to_valid_utf8(path.native()))) {
    add_dropped_audio(app, path);
  } else {
    app.set_status("Unsupported drop: " + refused_name(path));
  }
  return std::nullopt;
}

}  // namespace

void handle_dropped_files(App& app) {
  const std::vector<std::filesystem::path> dropped = std::exchange(app.files->dropped, {});
  // Every song document of the drop that fails is named, not only the last.
  std::vector<std::string> failures;
  for (const std::filesystem::path& path : dropped) {
    if (auto failure = handle_drop(app, path)) failures.push_back(std::move(*failure));
  }
  report_open_failures(app, failures);
}

}  // namespace tavrin::io
