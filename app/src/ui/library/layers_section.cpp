/*
 * Shows the layers of the current song and, below them, the file's other layers, with buttons that
 * move a layer between the two lists and a context menu to rename or delete it. Both lists go
 * through layer_row, which records clicks in LayerRequests through references passed down as far
 * as the menu. The layers are touched only after both lists are drawn, when apply runs the
 * requests, so an index taken from a row still fits its list during drawing.
 */
#include <imgui.h>

#include "brevik/field.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/ui/library/library.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "tavrin/ui/widgets/rename_field.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::layers {

namespace {

// What the rows of one frame asked for, done after every row in this order.
struct LayerRequests {
  RenameRequest rename;
  std::optional<std::size_t> select;
  std::optional<std::size_t> drop;
  std::optional<std::size_t> add;
  // The two deletions are kept apart because each index counts in its own list: 0 here is the
  // song's first layer, 0 below the first of the others.
  std::optional<std::size_t> delete_song_layer;
  std::optional<std::size_t> delete_other_layer;
};

// With several tracks selected, only the focused one is marked, and only if it belongs to the
// selection; with no selection, focus alone decides.
bool shown_selected(const App& app, std::size_t index) {
  return app.focused_track == index && (app.selected_tracks.empty() || app.selected_tracks.contains(index));
}

std::string used_by(const App& app, const std::string& name) {
  const std::vector<std::string> songs = app.songs_using_layer(name);
  if (songs.empty()) return "Not referenced by any song";
  std::string text = "Used by ";
  for (std::size_t index = 0; index < songs.size(); ++index) text += (index == 0 ? "" : ", ") + songs[index];
  return text;
}

// Must run inside the row's PushID: the popup's name is the same for every row, and the id stack
// is what ties an open menu to the row that was clicked.
void context_menu(const brevik::widgets::Response& row, uikit::WidgetId menu, const std::string& name,
                  RenameRequest& rename, std::optional<std::size_t>& pending_delete, std::size_t index) {
  if (row.secondary_clicked) ImGui::OpenPopup("layer-menu");
  if (!ImGui::BeginPopup("layer-menu")) return;
  layer_menu(menu, name, rename, pending_delete, index);
  ImGui::EndPopup();
}

// One list's row: the name (a selectable of the song's layers, a weak label of the
// others), the button that moves the layer to the other list, and the menu.
struct RowLook {
  std::string_view list;
  brevik::widgets::ButtonOptions name;
  std::string_view move_label;
  std::string_view move_hover;
};

// True when the row's name was clicked; `move` is set to the row when its button was.
bool layer_row(uikit::WidgetId scope, const RowLook& look, const std::string& name, std::size_t index,
               std::optional<std::size_t>& move, RenameRequest& rename, std::optional<std::size_t>& pending_delete,
               std::string_view name_hover) {
  // The list's name is part of the id, since both lists count from 0 and share the scope.
  ImGui::PushID(static_cast<int>(scope.with(look.list).with(index).value));
  const brevik::widgets::Response label = brevik::widgets::button("name", name, look.name);
  if (!name_hover.empty()) brevik::widgets::hover_text(label, name_hover);
  ImGui::SameLine();
  const brevik::widgets::Response button = brevik::widgets::button("move", look.move_label);
  brevik::widgets::hover_text(button, look.move_hover);
  if (button.clicked) move = index;
  // The menu belongs to the name, so a secondary click on the move button does not open it.
  context_menu(label, scope, name, rename, pending_delete, index);
  ImGui::PopID();
  return label.clicked;
}

void song_rows(App& app, uikit::WidgetId scope, LayerRequests& requests) {
  const auto& layers = app.model().layers;
  if (layers.empty()) brevik::widgets::label("none");
  for (std::size_t index = 0; index < layers.size(); ++index) {
    const RowLook look{"song", {.frame = false, .selected = shown_selected(app, index)}, "-",
                       "Drop from this song \u2014 the layer stays in the file"};
    if (layer_row(scope, look, layers[index].name, index, requests.drop, requests.rename, requests.delete_song_layer,
                  {})) {
      requests.select = index;
    }
  }
}

void other_rows(App& app, uikit::WidgetId scope, LayerRequests& requests) {
  const auto& layers = app.model().other_layers;
  if (layers.empty()) brevik::widgets::label("none");
  const RowLook look{"other", {.frame = false, .weak = true}, "+",
                     "Add to this song, so it plays and can be edited in the sheet"};
  for (std::size_t index = 0; index < layers.size(); ++index) {
    layer_row(scope, look, layers[index].name, index, requests.add, requests.rename, requests.delete_other_layer,
              used_by(app, layers[index].name));
  }
}

void apply(App& app, const LayerRequests& requests) {
  if (requests.rename) app.rename_layer(requests.rename->first, requests.rename->second);
  if (requests.select) {
    // Focus and selection are separate state in the app, so a click on a name sets both to the
    // same layer.
    app.focus_track(*requests.select);
    app.selection.value = Selection::Track{*requests.select};
  }
  if (requests.drop) app.detach_layer(*requests.drop);
  if (requests.add) app.attach_layer(*requests.add);
  if (requests.delete_song_layer) app.delete_track(*requests.delete_song_layer);
  if (requests.delete_other_layer) app.delete_inactive_layer(*requests.delete_other_layer);
}

}  // namespace

// Edits a draft of the name that lives in the UI memory between frames, under an id made from the
// menu and the layer's current name. Enter turns the draft into a request; leaving the field in
// another way makes none and keeps the draft.
void layer_rename_field(uikit::WidgetId menu, const std::string& name, RenameRequest& request) {
  auto& memory = uikit::current().memory();
  const uikit::WidgetId id = menu.with("rename").with(name);
  const std::string* stored = memory.get<std::string>(id);
  // Copied before the memory is written below, as `stored` points at the entry that set replaces.
  std::string text = stored != nullptr ? *stored : name;
  const brevik::field::Response field = brevik::field::text_field({.id = id, .text = &text, .hint = "name"});
  memory.set(id, text);
  if (!field.lost_focus || !widgets::enter_pressed()) return;
  // Holds the old name first and the trimmed new one second: " bass " typed for "lead" gives
  // "lead", "bass".
  request = std::pair{name, std::string(tamsel::trim(text))};
  // Without this the finished draft would stay in memory under the old name's id and be shown if a
  // layer of that name came up again.
  memory.remove<std::string>(id);
  ImGui::CloseCurrentPopup();
}

// Has to be called inside an open popup, because both the rename and the deletion close the
// current one. The deletion is only noted: `row` goes into the slot that the caller passed for its
// list.
void layer_menu(uikit::WidgetId menu, const std::string& name, RenameRequest& rename,
                std::optional<std::size_t>& pending_delete, std::size_t row) {
  layer_rename_field(menu, name, rename);
  if (brevik::widgets::button("delete-layer", "Delete layer").clicked) {
    pending_delete = row;
    ImGui::CloseCurrentPopup();
  }
}

void layers_section(App& app) {
  // Document and song are part of the scope, so row ids and rename drafts of one song do not carry
  // over to another.
  const uikit::WidgetId scope =
      uikit::WidgetId::of("layers-tab").with(app.active_document_id).with(app.model().song_name);
  LayerRequests requests;
  brevik::widgets::label("In this song", true);
  song_rows(app, scope, requests);
  ImGui::Separator();
  brevik::widgets::label("Elsewhere in the file", true);
  widgets::last_item_hover("Layers the file defines that this song does not reference");
  other_rows(app, scope, requests);
  ImGui::Separator();
  if (brevik::widgets::button("add-layer", "+ Layer").clicked) app.add_track();
  apply(app, requests);
}

}  // namespace tavrin::ui::layers
