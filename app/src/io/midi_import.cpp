/*
 * Turns a MIDI file into a song in a new tab. The bytes are read, converted to a document and
 * resolved against the file's folder, and the tab is opened only when all of that worked; a
 * failure sets the status and leaves the tabs alone.
 */
#include "tavrin/io/midi_import.hpp"

#include <cstdint>
#include <span>

#include "morvane/read_file.hpp"
#include "ostrel/track/midi/import.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/file_tasks.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::io {

namespace {

std::string joined_warnings(const std::vector<std::string>& warnings) {
  std::string text;
  // Two warnings "a" and "b" give "a; b". No warnings give an empty text, by which
  // import_midi_path leaves out the dash.
  for (const std::string& warning : warnings) text += (text.empty() ? "" : "; ") + warning;
  return text;
}

}  // namespace

void import_midi_dialog(App& app) {
  if (skipped_as_headless(app)) return;
  start_file_task(app, {DialogRequest::Kind::Open, dialog_start_folder(app), "", "", "", {{"MIDI", {"mid", "midi"}}}},
                  ImportMidiTask{});
}

void import_midi_path(App& app, const std::filesystem::path& path) {
  const auto bytes = morvane::read_file(path);
  if (!bytes) {
    app.set_status("MIDI read failed: " + bytes.error().message());
    return;
  }
  // The span only borrows from bytes, which must stay alive until the conversion is done.
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  auto converted = ostrel::track::midi::song_from_midi(data);
  if (!converted) {
    app.set_status("MIDI import failed: " + converted.error().message());
    return;
  }
  std::optional<std::filesystem::path> base;
  // A bare file name has no parent, so base stays unset instead of becoming an empty path.
  if (path.has_parent_path()) base = path.parent_path();
  auto model = edit_song::resolve_document(std::move(converted->document), base);
  if (!model) {
    app.set_status("MIDI import failed: " + model.error().message());
    return;
  }
  app.open_document(DocumentState::from_song(std::move(*model)));
  // The song has not been saved as a track, so it counts as modified from the start. This has to
  // follow open_document, which puts the new tab into app.doc.
  app.doc.document.modified = true;
  app.clear_history();
  app.fit_request = true;
  const std::string name = display_path(path);
  const std::string warnings = joined_warnings(converted->warnings);
  app.set_status(warnings.empty() ? "Imported " + name : "Imported " + name + " \u2014 " + warnings);
}

}  // namespace tavrin::io
