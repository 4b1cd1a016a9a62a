/*
 * Writes the song as audio, as stems or as track text to a place the user picks. Each export has
 * two halves: the first starts a file task with a dialog and returns, and the second runs with the
 * chosen path. The second half asks `refused_target` about the destination before writing, so that
 * an export does not land on a file that is open in a tab, and reports the outcome in the status
 * line.
 */
#include "tavrin/io/exports.hpp"

#include "morvane/write_atomic.hpp"
#include "ostrel/track/export.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/file_tasks.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/targets.hpp"

namespace tavrin::io {

namespace {

namespace song_export = ostrel::track::song_export;

// The first of the song's stem files that is open in a tab.
std::optional<std::string> refused_stem(const App& app, const ostrel::track::multisong::TrackSections& document,
                                        const std::string& song, const std::filesystem::path& folder) {
  const auto* record = document.songs.get(song);
  // An unknown song has no stems to refuse; the export itself then gets to report on it.
  if (record == nullptr) return std::nullopt;
  for (std::size_t index = 0; index < record->layers.size(); ++index) {
    // Stem numbers start at 1, so layer 0 is checked under the name of stem 1.
    const auto path = folder / song_export::stem_file_name(index + 1, record->layers[index]);
    if (auto refused = refused_target(app, path, false)) return refused;
  }
  return std::nullopt;
}

}  // namespace

void export_audio_dialog(App& app) {
  if (skipped_as_headless(app)) return;
  // WAV is the main filter and supplies the default name, such as "untitled.wav"; MP3 is offered
  // as a second filter.
  const DialogRequest request{DialogRequest::Kind::Save, dialog_start_folder(app),
                              document_stem_or(app, "untitled") + ".wav", "WAV", "wav", {{"MP3", {"mp3"}}}};
  start_file_task(app, request, ExportAudioTask{});
}

void export_audio_to(App& app, std::filesystem::path path) {
  remember_dialog_folder(app, path);
  // Completed before the check, so the path that is checked is the one written: "take" becomes
  // "take.wav".
  if (!path.has_extension()) path += ".wav";
  if (auto refused = refused_target(app, path, false)) {
    app.set_status("Export failed: " + *refused);
    return;
  }
  const edit_song::TrackDocument document = app.model().build_document(true);
  const std::string song = app.model().song_name;
  const auto base = document_folder(app);
  // The extension alone picks the format, in any letter case. Anything but mp3 is written as WAV,
  // so "mix.v2" keeps its name and holds WAV data.
  const auto exported = lower_extension(path) == "mp3" ? song_export::export_mp3(document.sections, song, base, path)
                                                       : song_export::export_wav(document.sections, song, base, path);
  if (!exported) {
    app.set_status("Export failed: " + exported.error().message());
    return;
  }
  app.set_status("Exported " + display_path(path));
}

void export_stems_dialog(App& app) {
  if (skipped_as_headless(app)) return;
  start_file_task(app, {DialogRequest::Kind::Folder, dialog_start_folder(app), "", "", "", {}}, ExportStemsTask{});
}

void export_stems_to(App& app, const std::filesystem::path& folder) {
  app.dialog_dir = folder;
  const edit_song::TrackDocument document = app.model().build_document(true);
  const std::string song = app.model().song_name;
  // All stem names are checked before the first is written, so a refusal does not leave a partial
  // set behind.
  if (auto refused = refused_stem(app, document.sections, song, folder)) {
    app.set_status("Stem export failed: " + *refused);
    return;
  }
  const auto written = song_export::export_stems(document.sections, song, document_folder(app), folder);
  if (!written) {
    app.set_status("Stem export failed: " + written.error().message());
    return;
  }
  app.set_status("Exported " + std::to_string(written->size()) + " stems to " + display_path(folder));
}

void export_pack(App& app, const std::string& file_name, std::string text) {
  if (skipped_as_headless(app)) return;
  // The text moves into the task, because the answer comes after this call has returned.
  start_file_task(app, {DialogRequest::Kind::Save, dialog_start_folder(app), file_name, "Track", "track", {}},
                  ExportPackTask{std::move(text)});
}

void export_pack_to(App& app, std::filesystem::path path, const std::string& text) {
  remember_dialog_folder(app, path);
  if (!path.has_extension()) path += ".track";
  // The flag tells the target check that a song document is being written, unlike the audio
  // exports, which pass false.
  write_exported_text(app, path, text, true);
}

void write_exported_text(App& app, const std::filesystem::path& path, const std::string& text,
                         bool writes_song_document) {
  // Nothing is written on a refusal, and success is reported only after the write has succeeded.
  if (auto refused = refused_target(app, path, writes_song_document)) {
    app.set_status("Export failed: " + *refused);
    return;
  }
  if (auto written = morvane::write_atomic(path, text); !written) {
    app.set_status("Export failed: " + morvane::write_failure_text(path, written.error()));
    return;
  }
  app.set_status("Exported " + display_path(path));
}

}  // namespace tavrin::io
