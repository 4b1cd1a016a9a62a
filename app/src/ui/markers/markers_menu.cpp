/*
 * Draws the marker menu: a button that adds a marker at the current beat, then one row per marker
 * to seek, move, rename or delete it. The rows work on a copy of the markers and collect what was
 * asked in `Requests`; `apply` changes the model only after the last row, so no row loses its
 * marker while the loop runs. A seek is handled last and closes the popup.
 */
#include "tavrin/ui/markers/markers_menu.hpp"

#include <imgui.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "brevik/controls/drag.hpp"
#include "brevik/field.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/unicode.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::markers {

namespace {

namespace widgets = brevik::widgets;
using Marker = ostrel::track::multisong::Marker;

// What the rows asked for, applied once all are drawn.
struct Requests {
  std::optional<std::size_t> deleted;
  std::optional<std::pair<std::size_t, std::string>> renamed;
  std::optional<float> seek;
  bool moved = false;
  bool move_ended = false;
};

// A beat of 12.5 reads "+ Marker at 12.50".
std::string add_label(float beat) {
  char text[64];
  std::snprintf(text, sizeof text, "+ Marker at %.2f", static_cast<double>(beat));
  return text;
}

// The name field: the text typed so far lives under the marker's id until the field
// lets go of the keys; then a changed text is asked for as the new name.
void name_field(const uikit::WidgetId& id, std::size_t index, const Marker& marker, Requests& requests) {
  // `text` lives for one frame only, so a change must be stored back in memory or the next frame
  // would show the marker's name again.
  auto& memory = uikit::current().memory();
  const std::string* typed = memory.get<std::string>(id);
  std::string text = typed != nullptr ? *typed : marker.name;
  const brevik::field::Response field = brevik::field::text_field({.id = id, .text = &text, .width = 90.0f});
  if (field.changed) memory.set(id, text);
  if (!field.lost_focus) return;
  memory.remove<std::string>(id);
  if (text != marker.name) requests.renamed = std::pair{index, text};
}

void marker_row(App& app, std::size_t index, Marker& marker, Requests& requests) {
  // Ids come from the marker's name, not its index, so a drag keeps its row when sorting moves the
  // marker.
  const uikit::WidgetId row = uikit::WidgetId::of("marker-row").with(app.active_document_id).with(marker.name);
  ImGui::PushID(static_cast<int>(row.value));
  const widgets::Response seek = widgets::button("seek", "\u25B6");
  widgets::hover_text(seek, "Move the playhead here");
  if (seek.clicked) requests.seek = marker.beat;
  ImGui::SameLine();
  const brevik::controls::Edit beat =
      brevik::controls::drag_value(row.with("beat"), marker.beat, {.speed = 0.25, .range = {0.0, std::nullopt},
                                                                   .format = {.decimals = 2}, .width = 70.0f});
  requests.moved = requests.moved || beat.changed;
  requests.move_ended = requests.move_ended || beat.ended;
  ImGui::SameLine();
  name_field(uikit::WidgetId::of("marker_rename").with(app.active_document_id).with(marker.name), index, marker,
             requests);
  ImGui::SameLine();
  if (widgets::button("delete", "\u00D7").clicked) requests.deleted = index;
  ImGui::PopID();
}

// One kind of change is applied per call: a deletion goes before a move, and a move before a
// rename. `copy` already holds dragged beats, while a rename works on the model itself.
void apply(App& app, std::vector<Marker> copy, const Requests& requests) {
  if (requests.deleted) {
    copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(*requests.deleted));
    app.model().markers = std::move(copy);
    app.reserialize();
  } else if (requests.moved || requests.move_ended) {
    // Kept for comparison after the optional sort, so a drag that ends with the same beats and
    // order does not rewrite the document.
    const std::vector<Marker> before = app.model().markers;
    app.model().markers = std::move(copy);
    // Sorting while the pointer holds a row would move the row away under it.
    if (requests.move_ended) app.sort_markers();
    if (app.model().markers != before) app.reserialize();
  } else if (requests.renamed) {
    rename_marker(app, requests.renamed->first, requests.renamed->second);
  }
}

}  // namespace

void rename_marker(App& app, std::size_t index, std::string_view typed) {
  auto& markers = app.model().markers;
  if (index >= markers.size()) return;
  // Checked as it will be written: " intro" beside "intro" is the same name.
  const std::string name(tamsel::trim(typed));
  // Unchanged names leave before the check; a refused one only sets the status and leaves markers
  // and jumps as they were.
  if (name == markers[index].name) return;
  if (auto refused = app.marker_name_error(index, name)) {
    app.set_status(std::move(*refused));
    return;
  }
  using Position = ostrel::track::multisong::SongPosition;
  // Built before the marker gets its new name, since jump positions refer to it by the old one.
  // Each match is redirected, so renaming "intro" to "start" carries its jumps along.
  const Position old_position{Position::Marker{markers[index].name}};
  for (auto& jump_at : app.model().jumps_at) {
    if (jump_at.at == old_position) jump_at.at = Position{Position::Marker{name}};
  }
  markers[index].name = name;
  app.reserialize();
}

void markers_menu(App& app) {
  // The beat being played, if there is one, otherwise the resting playhead.
  const float beat = app.current_play_beat().value_or(app.play_position);
  const widgets::Response add = widgets::button("marker-add", add_label(beat));
  widgets::hover_text(add, "Ctrl+M \u2014 a named position jumps and structure can refer to");
  if (add.clicked) {
    app.add_marker(beat);
    ImGui::CloseCurrentPopup();
  }
  if (app.model().markers.empty()) {
    widgets::label("No markers yet.");
    return;
  }
  ImGui::Separator();
  std::vector<Marker> copy = app.model().markers;
  Requests requests;
  for (std::size_t index = 0; index < copy.size(); ++index) marker_row(app, index, copy[index], requests);
  apply(app, std::move(copy), requests);
  if (requests.seek) {
    app.play_position = *requests.seek;
    ImGui::CloseCurrentPopup();
  }
}

}  // namespace tavrin::ui::markers
