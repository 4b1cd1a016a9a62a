#include <imgui.h>

#include <filesystem>
#include <system_error>

#include "brevik/widgets.hpp"
#include "tavrin/edit/sheet_ops.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/inspector/clip_inspector.hpp"
#include "tavrin/ui/inspector/inspector.hpp"
#include "tavrin/ui/inspector/note_rows.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/widgets/rename_field.hpp"

namespace tavrin::ui::inspector {

namespace {

void note_count(const App& app, const std::string& motif) {
  const auto found = app.model().motifs.find(motif);
  brevik::widgets::label(std::to_string(found != app.model().motifs.end() ? found->second.size() : 0) + " notes");
}

// The defining file: the defined-in path taken from the document's folder (an
// absolute one stands for itself), or as written for a document without a file.
std::filesystem::path original_file(const App& app, const std::string& defined_in) {
  const std::optional<std::filesystem::path>& own = app.doc.document.path;
  if (own && own->has_parent_path()) return own->parent_path() / defined_in;
  return defined_in;
}

// Opens the defining file and edits the motif there. A failed open leaves every
// editing state as it was: the old document's motif must not become the edited one.
void open_original(App& app, const std::string& motif, const std::string& defined_in) {
  const std::filesystem::path path = original_file(app, defined_in);
  std::error_code error;
  const std::filesystem::file_status metadata = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(metadata)) {
    app.set_status("original file not found: " + io::display_path(path));
    return;
  }
  const std::uint64_t before = app.active_document_id;
  io::load_path(app, path);
  if (app.active_document_id == before) return;
  if (!app.model().motifs.contains(motif)) {
    app.set_status("motif '" + motif + "' no longer in " + defined_in);
    return;
  }
  edit_in_sheet(app, SheetSubject{SheetSubject::Motif{motif}});
  app.selection = Selection{Selection::Motif{motif}};
}

void imported_form(App& app, const std::string& motif, const std::string& defined_in) {
  imported_notice(defined_in);
  note_count(app, motif);
  ImGui::Separator();
  if (brevik::widgets::button("Open in original file").clicked) open_original(app, motif, defined_in);
}

// The note of the motif selected alone in the sheet while the motif is edited.
std::optional<std::size_t> selected_note(const App& app, const std::string& motif) {
  if (app.motif_subject != motif || app.sheet_selection.size() != 1) return std::nullopt;
  const auto [row, note] = *app.sheet_selection.begin();
  if (row != sheet_ops::motif_row) return std::nullopt;
  return note;
}

void own_form(App& app, const std::string& motif) {
  const uikit::WidgetId scope = uikit::WidgetId::of("motif-view").with(app.active_document_id);
  if (const auto renamed =
          widgets::rename_field("Name", uikit::WidgetId::of("motif_rename").with(app.active_document_id).with(motif),
                                motif)) {
    app.rename_motif(motif, *renamed);
    return;
  }
  ImGui::Separator();
  note_count(app, motif);
  if (const std::optional<std::size_t> note = selected_note(app, motif)) {
    ImGui::Separator();
    if (motif_note_inspector(scope, app.model().motifs, motif, *note)) app.reserialize();
  } else {
    brevik::widgets::label("Edit notes in the sheet view.");
  }
  ImGui::Separator();
  if (brevik::widgets::button("Delete motif").clicked) app.delete_motif(motif);
}

}  // namespace

void motif_view(App& app, const std::string& motif) {
  const auto origin = app.model().motif_origins.find(motif);
  if (origin != app.model().motif_origins.end()) {
    imported_form(app, motif, std::string(origin->second));
  } else {
    own_form(app, motif);
  }
}

}  // namespace tavrin::ui::inspector
