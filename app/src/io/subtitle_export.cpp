/*
 * Writes the song's subtitles out as WebVTT or SubRip. The text is built before the dialog opens
 * and travels inside the task, so it is the song as it was when the export was asked for.
 */
#include "tavrin/io/subtitle_export.hpp"

#include "tavrin/app/app.hpp"
#include "tavrin/io/exports.hpp"
#include "tavrin/io/file_tasks.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/targets.hpp"
#include "tavrin/subtitles.hpp"

namespace tavrin::io {

void export_subtitles(App& app, bool webvtt) {
  std::string text = webvtt ? subtitles::subtitles_vtt(app.model()) : subtitles::subtitles_srt(app.model());
  // Tested ahead of the dialog, so nobody picks a file name for an empty export.
  if (text.empty()) {
    app.set_status("No subtitles to export");
    return;
  }
  const std::string extension = webvtt ? "vtt" : "srt";
  const std::string name = document_stem_or(app, "subtitles") + "." + extension;
  if (skipped_as_headless(app)) return;
  start_file_task(app,
                  {DialogRequest::Kind::Save, dialog_start_folder(app), name, webvtt ? "WebVTT" : "SubRip", extension, {}},
                  ExportSubtitlesTask{std::move(text)});
}

void export_subtitles_to(App& app, const std::filesystem::path& path, const std::string& text) {
  remember_dialog_folder(app, path);
  write_exported_text(app, path, text, false);
}

}  // namespace tavrin::io
