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

// Song documents only by their exact extension, read away from the window's thread
// (their failures are said once all are read); the others in any letter case.
void handle_drop(App& app, const std::filesystem::path& path) {
  if (path.extension() == ".track") {
    start_open(app, path);
  } else if (const std::string extension = lower_extension(path); extension == "mid" || extension == "midi") {
    import_midi_path(app, path);
  } else if (ostrel::waveform::is_audio_filename(tamsel::to_valid_utf8(path.native()))) {
    add_dropped_audio(app, path);
  } else {
    app.set_status("Unsupported drop: " + refused_name(path));
  }
}

}  // namespace

// Song documents dropped together are read together, their failures said at once;
// anything else waits until the documents before it are shown, so that a sound
// dropped after a song goes into that song.
void handle_dropped_files(App& app) {
  auto& dropped = app.files->dropped;
  std::size_t handled = 0;
  for (; handled < dropped.size(); ++handled) {
    const std::filesystem::path& path = dropped[handled];
    if (path.extension() != ".track" && opening(app)) break;
    handle_drop(app, path);
  }
  dropped.erase(dropped.begin(), dropped.begin() + static_cast<std::ptrdiff_t>(handled));
}

}  // namespace tavrin::io
