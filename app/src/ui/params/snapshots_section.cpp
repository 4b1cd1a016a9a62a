/*
 * Draws the document's snapshots and gathers what the user asks of them. The frame works on a
 * local copy of the list: rows rename and overwrite entries in it directly, while removing and
 * fading are noted by index until the last row is drawn. The copy is handed back to the app once,
 * if something changed, and a requested fade is applied after that. Name drafts live in widget
 * memory between frames and must pass snapshot_name before they enter the list.
 */
#include <imgui.h>

#include <algorithm>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/edit/names.hpp"
#include "tavrin/edit/params.hpp"
#include "tavrin/ui/params/params.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::params {

namespace {

using widgets::Flow;

constexpr float fade_field_width = 90.0f;

// What the rows of one frame asked for, done after the last row.
struct SnapshotRequests {
  // Indices rather than names, because a row may rename its entry during the frame while the list
  // keeps its length until the rows are done.
  std::optional<std::size_t> fade;
  std::optional<std::size_t> remove;
  bool changed = false;
};

// White space inside the text goes too: "verse one" becomes "verseone", and text of nothing but
// white space becomes empty.
std::string without_white_space(std::string_view text) {
  std::string joined;
  for (const std::string_view word : tamsel::split_white_space(text)) joined += word;
  return joined;
}

std::function<float(const std::string&)> current_values(const App& app) {
  // The function holds a reference to the app and must not outlive it; the callers here pass it
  // straight into one call.
  return [&app](const std::string& name) { return app.current_param_value(name); };
}

// The name field edits a draft kept under the snapshot's stored name, so the row
// stays where the list puts it while the user types; the name is taken once the
// field is left, when it is valid.
void name_field_row(App& app, uikit::WidgetId scope, std::vector<MixSnapshot>& list, std::size_t index,
                    SnapshotRequests& requests) {
  auto& memory = uikit::current().memory();
  const uikit::WidgetId id = uikit::WidgetId::of("snapshot-name").with(scope).with(list[index].name);
  const std::string* draft = memory.get<std::string>(id);
  std::string text = draft != nullptr ? *draft : list[index].name;
  const auto [field, buttons] = snapshot_row({.id = id, .text = &text, .tab_leaves = true});
  // The draft is stored already joined, so a typed space is gone from the field on the next frame.
  if (field.changed) memory.set(id, without_white_space(text));
  // The draft is read again because the line above may have just stored the last keystroke. A
  // field left without an edit has no draft, and the name stays.
  if (field.lost_focus && memory.get<std::string>(id) != nullptr) {
    // The result is a string of its own, so the draft can be dropped right after. A refused name
    // drops it as well, and the field returns to the stored name.
    const std::optional<std::string> name = snapshot_name(*memory.get<std::string>(id), list, index);
    memory.remove<std::string>(id);
    // An entry's own name passes snapshot_name, so this test keeps an unchanged name from marking
    // the list as changed.
    if (name && *name != list[index].name) {
      list[index].name = *name;
      requests.changed = true;
    }
  }
  if (buttons.remove) requests.remove = index;
  if (buttons.overwrite) {
    list[index].values = editing::overwritten_snapshot(list[index].values, app.model().params, current_values(app));
    requests.changed = true;
  }
}

void snapshot_line(App& app, uikit::WidgetId scope, std::vector<MixSnapshot>& list, std::size_t index,
                   SnapshotRequests& requests) {
  // The id is taken from the name before name_field_row may change it, and keeps the equally
  // labelled buttons of the rows apart.
  ImGui::PushID(static_cast<int>(scope.with(list[index].name).value));
  const brevik::widgets::Response play = brevik::widgets::button("fade-to", "\u25b6");
  brevik::widgets::hover_text(play, "Fade all params to this snapshot");
  if (play.clicked) requests.fade = index;
  ImGui::SameLine();
  name_field_row(app, scope, list, index, requests);
  ImGui::PopID();
}

void fade_row(App& app) {
  Flow row;
  widgets::label(row, "fade", {}, fade_field_width);
  row.next(fade_field_width);
  // The drag writes the app's fade time directly, between 0 and 30 seconds. It is not part of the
  // snapshot list, so no change is reported.
  brevik::controls::drag_value(uikit::WidgetId::of("snapshot-fade"), app.fade_seconds,
                               {.speed = 0.1, .range = {0.0, 30.0}, .format = {.decimals = 1, .suffix = " s"},
                                .width = fade_field_width});
}

// "+ Snapshot": every param's current value under the first free "snapshot{n}".
bool add_button(App& app, std::vector<MixSnapshot>& list) {
  // Without params there is nothing to capture. The guard lasts until the function returns, so it
  // covers the button.
  const brevik::controls::Disabled disabled(app.model().params.empty());
  const brevik::widgets::Response add = brevik::widgets::button("add-snapshot", "+ Snapshot");
  brevik::widgets::hover_text(add, "Capture the current values of every param");
  if (!add.clicked) return false;
  // Names are tested against the frame's copy after its renames and removal, so a number freed in
  // this frame can be used again.
  const std::string name = editing::numbered_name("snapshot", "", 1, "snapshot", [&](const std::string& taken) {
    return std::ranges::any_of(list, [&](const MixSnapshot& snapshot) { return snapshot.name == taken; });
  });
  list.push_back({name, editing::overwritten_snapshot({}, app.model().params, current_values(app))});
  return true;
}

}  // namespace

// Gives the name as it would be stored, or nothing when it is empty or another entry has it. The
// entry at index is not compared: with "a" and "b" listed and index 1, "a" is refused, "b" is
// accepted and "c d" gives "cd".
std::optional<std::string> snapshot_name(std::string_view typed, std::span<const MixSnapshot> list,
                                         std::size_t index) {
  std::string name = without_white_space(typed);
  if (name.empty()) return std::nullopt;
  for (std::size_t other = 0; other < list.size(); ++other) {
    if (other != index && list[other].name == name) return std::nullopt;
  }
  return name;
}

void snapshots_section(App& app) {
  widgets::hover_label("Snapshots", "Named mixes of param values \u2014 apply one to fade every param there");
  fade_row(app);
  const uikit::WidgetId scope = uikit::WidgetId::of("snapshot").with(app.active_document_id);
  std::vector<MixSnapshot> list = app.mix_snapshots();
  SnapshotRequests requests;
  for (std::size_t index = 0; index < list.size(); ++index) snapshot_line(app, scope, list, index, requests);
  // Erasing waits until here because it shifts the entries behind it, which would upset the loop
  // over the rows.
  if (requests.remove && *requests.remove < list.size()) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*requests.remove));
    requests.changed = true;
  }
  // add_button stands first so that it is drawn even when a row has already changed the list; the
  // other order would hide it for that frame.
  if (add_button(app, list) || requests.changed) app.set_mix_snapshots(list);
  if (requests.fade && *requests.fade < list.size()) app.apply_mix_snapshot(list[*requests.fade]);
}

}  // namespace tavrin::ui::params
