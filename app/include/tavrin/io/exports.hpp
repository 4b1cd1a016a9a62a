#pragma once
// The current song written out as one WAV or MP3 file or as one WAV per layer, and
// the items of one kind written as a `.track` library. Each command asks for its
// target with a file dialog and reports in the status line.

#include <filesystem>
#include <string>

namespace tavrin {
class App;
}

namespace tavrin::io {

// Save dialog for a WAV or MP3 file, proposing "{document stem}.wav".
void export_audio_dialog(App& app);
// The export to the chosen file: MP3 data when its extension is mp3 in any case,
// WAV data otherwise; ".wav" is added to a name without extension.
void export_audio_to(App& app, std::filesystem::path path);

// Folder dialog for the stems.
void export_stems_dialog(App& app);
void export_stems_to(App& app, const std::filesystem::path& folder);

// Save dialog for a pack of the text (what `App::pack_track` gives), proposing the name.
void export_pack(App& app, const std::string& file_name, std::string text);
// ".track" is added to a name without extension.
void export_pack_to(App& app, std::filesystem::path path, const std::string& text);

// Writes an exported text whole (never a half-written file) and reports it; refuses
// a document open in a tab, and a song document's name unless one is written.
void write_exported_text(App& app, const std::filesystem::path& path, const std::string& text,
                         bool writes_song_document);

}  // namespace tavrin::io
