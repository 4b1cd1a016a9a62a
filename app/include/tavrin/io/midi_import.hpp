#pragma once
// Standard MIDI Files opened as new untitled documents.

#include <filesystem>

namespace tavrin {
class App;
}

namespace tavrin::io {

// Open dialog for a .mid or .midi file, imported once chosen.
void import_midi_dialog(App& app);

// Converts the file into a new untitled tab that counts as unsaved; on failure only
// the status line changes.
void import_midi_path(App& app, const std::filesystem::path& path);

}  // namespace tavrin::io
