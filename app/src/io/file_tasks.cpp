/*
 * Runs the work that waits for a file dialog's answer. start_file_task opens the dialog and keeps
 * the task in app.files->dialog_task; answer_file_task takes it out again and, when a path was
 * picked, passes both to carry_out, which chooses the action by the task's type. There is one
 * slot, so an answer belongs to the task stored last.
 */
#include "tavrin/io/file_tasks.hpp"

#include "tamsel/overloaded.hpp"
#include "tavrin/io/browse_folders.hpp"
#include "tavrin/io/dialogs.hpp"
#include "tavrin/io/exports.hpp"
#include "tavrin/io/imports.hpp"
#include "tavrin/io/midi_import.hpp"
#include "tavrin/io/recording.hpp"
#include "tavrin/io/sample_sound.hpp"
#include "tavrin/io/subtitle_export.hpp"
#include "tavrin/io/targets.hpp"

namespace tavrin::io {

namespace {

// The visitor has no catch-all, so a new alternative of FileTask does not compile until it gets an
// action here.
void carry_out(App& app, const FileTask& task, const std::filesystem::path& path) {
  std::visit(tamsel::Overloaded{
                 [&](const ExportAudioTask&) { export_audio_to(app, path); },
                 [&](const ExportStemsTask&) { export_stems_to(app, path); },
                 [&](const ExportPackTask& pack) { export_pack_to(app, path, pack.text); },
                 [&](const ExportSubtitlesTask& cues) { export_subtitles_to(app, path, cues.text); },
                 [&](const ImportMidiTask&) {
                   remember_dialog_folder(app, path);
                   import_midi_path(app, path);
                 },
                 [&](const ImportTrackTask&) {
                   remember_dialog_folder(app, path);
                   add_import_path(app, path);
                 },
                 [&](const AddSampleZoneTask& zone) { add_sample_zone(app, zone.sound, path); },
                 [&](const AddBrowseFolderTask&) { add_browse_folder(app, path); },
                 [&](const SaveRecordingTask& recording) {
                   remember_dialog_folder(app, path);
                   // Replace writes over a file of that name; New could return NameTaken, which
                   // nothing here would handle.
                   write_recording(app, recording.take, path, TakeFile::Replace);
                 },
             },
             task);
}

}  // namespace

bool skipped_as_headless(App& app) {
  if (!app.files->headless) return false;
  app.set_status("File dialogs are skipped in a headless demo");
  return true;
}

bool start_file_task(App& app, const DialogRequest& request, FileTask task) {
  if (!start_dialog(app, request, OpenDialog::Purpose::FileTask)) return false;
  // Stored only once the dialog has started, so a refused start leaves the task of a dialog
  // already open in place.
  app.files->dialog_task = std::move(task);
  return true;
}

void answer_file_task(App& app, const DialogResult& answer) {
  // The slot is emptied before anything runs, so a task is carried out at most once.
  std::optional<FileTask> task = std::exchange(app.files->dialog_task, std::nullopt);
  if (!task) return;
  if (const auto* failed = std::get_if<DialogFailed>(&answer)) {
    app.set_status("File dialog failed: " + failed->reason);
    return;
  }
  const auto* picked = std::get_if<Picked>(&answer);
  if (picked == nullptr) {
    // The take exists only inside the task, so cancelling loses it and the user is told.
    if (std::holds_alternative<SaveRecordingTask>(*task)) app.set_status("Recording discarded");
    return;
  }
  carry_out(app, *task, picked->path);
}

}  // namespace tavrin::io
