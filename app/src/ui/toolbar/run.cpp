/*
 * Carries out one picked command by handing it to the matching panel, file or document action.
 * Nothing is drawn here; the toolbar calls it after the widgets that picked the command are done.
 * For a pack export the pack kind chooses both the file name and the track handed to the exporter.
 */
#include <string_view>

#include "tavrin/io/exports.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/imports.hpp"
#include "tavrin/io/midi_import.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/save.hpp"
#include "tavrin/panels/files.hpp"
#include "tavrin/panels/songs.hpp"
#include "tavrin/ui/toolbar/toolbar.hpp"

namespace tavrin::ui::toolbar {

namespace {

std::string_view pack_file_name(Pack kind) {
  switch (kind) {
    case Pack::Sounds: return "sounds.track";
    case Pack::Waves: return "waves.track";
    case Pack::Motifs: return "motifs.track";
    case Pack::Tunings: return "tunings.track";
    case Pack::Scales: return "scales.track";
  }
  // Reached only by a value outside the listed kinds; the switch has no default, so a compiler can
  // warn when a new kind lacks a name.
  return "pack.track";
}

}  // namespace

void run(App& app, uikit::Context& context, const Command& command) {
  switch (command.kind) {
    case Command::Kind::NewDocument: panels::new_file(app); break;
    case Command::Kind::NewSong: panels::new_song(app); break;
    case Command::Kind::Open: io::open_dialog(app); break;
    case Command::Kind::OpenAgain:
      // The command carries an index, not a path, so it is checked against the list as it stands
      // now; an index past the end opens nothing.
      if (command.recent < app.recent.size()) io::start_open(app, std::filesystem::path(app.recent[command.recent]));
      break;
    // Only the mode is set here; no link is opened by this step.
    case Command::Kind::OpenLink: app.files->link_mode = io::LinkMode::Open; break;
    case Command::Kind::Reload: io::request_reload(app); break;
    case Command::Kind::Save: io::save_current(app); break;
    case Command::Kind::SaveAs: io::save_as_current(app); break;
    case Command::Kind::Undo: app.undo(); break;
    case Command::Kind::Redo: app.redo(); break;
    case Command::Kind::CloseDocument: io::close_tab_at(app, app.active_document); break;
    case Command::Kind::Quit: io::request_quit(app, context); break;
    case Command::Kind::ImportSounds: io::add_import_dialog(app); break;
    case Command::Kind::ImportLink: app.files->link_mode = io::LinkMode::Import; break;
    case Command::Kind::ImportMidi: io::import_midi_dialog(app); break;
    case Command::Kind::ExportAudio: io::export_audio_dialog(app); break;
    case Command::Kind::ExportStems: io::export_stems_dialog(app); break;
    case Command::Kind::ExportPack:
      io::export_pack(app, std::string(pack_file_name(command.pack)), app.pack_track(command.pack));
      break;
  }
}

}  // namespace tavrin::ui::toolbar
