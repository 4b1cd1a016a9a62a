/*
 * Draws the inspector of one layer and applies the edits made in it. The order, loop, pitch and
 * volume rows work on a copy of the layer and note in a Pending what else was asked for. The copy
 * is then written back if it changed, and carry_out performs the rename, tuning, delete and move.
 * Only if the layer stayed in place do the subtrack list, which edits the stored layer directly,
 * and the effect chain follow.
 */
#include "tavrin/ui/inspector/track_inspector.hpp"

#include <imgui.h>

#include <cmath>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/inspector/clip_inspector.hpp"
#include "tavrin/ui/inspector/effect_chain.hpp"
#include "tavrin/ui/inspector/lists.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/inspector/subtrack_fields.hpp"
#include "tavrin/ui/sheet/view.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "tavrin/ui/widgets/rename_field.hpp"

namespace tavrin::ui::inspector::layer {

namespace {

namespace widgets = brevik::widgets;
using ostrel::track::multisong::Layer;
using ui::widgets::Flow;

// Rows of several fields keep them narrow, so that a row fits the panel.
constexpr float row_field_width = 90.0f;
constexpr float root_field_width = 110.0f;

// The name lists the rows offer, read once before they draw.
struct Names {
  std::vector<std::string> params;
  std::vector<std::string> tunings;
  std::vector<std::string> scales;
  std::vector<std::string> sounds;
};

// What the rows ask for, carried out after them.
struct Pending {
  bool changed = false;
  std::optional<std::string> new_name;
  // A gap between layers, counted while this layer is still in the list: index - 1 moves it up one
  // place, index + 2 moves it down one.
  std::optional<std::size_t> move_to;
  bool remove = false;
  TuningRequest tuning;
  std::optional<float> tone;
  // Kept apart from changed, because carry_out has already acted on changed by the time the
  // subtracks are drawn.
  bool subtracks_changed = false;
  std::optional<std::size_t> remove_subtrack;
};

void order_row(std::size_t index, std::size_t count, Pending& pending) {
  Flow row;
  if (ui::widgets::button(row, "layer-up", "\u2b06").clicked && index > 0) pending.move_to = index - 1;
  // For layer 1 of 4, down asks for gap 3, the one behind layer 2; gap 2 is this layer's own lower
  // edge. The guard keeps the gap no larger than count.
  if (ui::widgets::button(row, "layer-down", "\u2b07").clicked && index + 1 < count) pending.move_to = index + 2;
  pending.remove |= ui::widgets::button(row, "layer-delete", "Delete").clicked;
}

void loop_row(uikit::WidgetId scope, Layer& layer, Pending& pending) {
  Flow row;
  bool looping = layer.loop_length.has_value();
  if (toggle(row, "layer-loop", "Loop", looping)) {
    // A new loop starts at length 4. Switching it off also zeroes the skip, so no old skip comes
    // back with the next loop.
    layer.loop_length = looping ? std::optional<float>(4.0f) : std::nullopt;
    if (!looping) layer.loop_skip = 0.0f;
    pending.changed = true;
  }
  // Checked after the toggle, so the two fields appear in the same frame the loop is switched on
  // and an empty length is not dereferenced.
  if (!layer.loop_length) return;
  pending.changed |= drag_row(row, scope, "len", *layer.loop_length, 0.25f, {0.25, 64.0}, row_field_width);
  pending.changed |= drag_row(row, scope, "skip", layer.loop_skip, 0.25f, {0.0, 64.0}, row_field_width);
}

void pitch_row(uikit::WidgetId scope, Layer& layer, const Names& names, Pending& pending) {
  Flow row;
  // A tuning goes into its own request, which carry_out passes on by layer index; the scale
  // reports through changed like the plain fields.
  tuning_list(row, scope.with("layer-tuning"), layer.tuning, pending.tuning, names.tunings);
  scale_list(row, scope.with("layer-scale"), layer.scale, pending.changed, names.scales);
  help_label(row, "Root", root_field_width);
  row.next(root_field_width);
  pending.changed |= brevik::controls::drag_value(scope.with("Root"), layer.root,
                                                  {.speed = 1.0,
                                                   .range = {20.0, 2000.0},
                                                   .format = {.decimals = 3, .suffix = " Hz"},
                                                   .width = root_field_width})
                         .changed;
  // Taken after the drag, so the name shown matches a root changed in this frame.
  const std::string note = sheet::note_name(layer.root);
  row.next(Flow::plain(note));
  widgets::label(note, true);
  const widgets::Response play = ui::widgets::button(row, "layer-root-tone", "\u25b6");
  widgets::hover_text(play, "Play the root as a reference tone");
  if (play.clicked) pending.tone = layer.root;
}

void volume_row(uikit::WidgetId scope, Layer& layer, const Names& names, Pending& pending) {
  Flow row;
  volume_param_list(row, scope.with("layer-volume-param"), layer, pending.changed, names.params);
  if (!layer.volume_param) return;
  pending.changed |= drag_row(row, scope, "scale", layer.volume_param->scale, 0.01f, {}, row_field_width);
  // Attaches to the scale field just drawn, so no other widget may come between the two.
  widgets::hover_text(widgets::last_item(), "Multiplier applied to the parameter value");
}

void subtrack_list(const App& app, uikit::WidgetId scope, std::size_t index, Layer& layer, const Names& names,
                   Pending& pending) {
  const std::vector<std::string>& candidates = subtrack_candidates(app, layer.name);
  widgets::hover_text(help_label("Subtracks"), "Whole layers placed inside this one \u2014 like a motif, but each "
                                              "nested note keeps its own sound unless one is forced here");
  for (std::size_t placement = 0; placement < layer.subtracks.size(); ++placement) {
    // The remove buttons share one name, and the placement number on the ID stack is what tells
    // them apart.
    ImGui::PushID(static_cast<int>(placement));
    pending.subtracks_changed |= subtrack_fields(scope, {index, placement}, layer.subtracks[placement],
                                                 {candidates, names.sounds, names.tunings, names.scales});
    Flow rest = Flow::after_last_item();
    // Only noted here, since erasing inside the loop would shift the placements still to be drawn.
    // The erase follows once the loop has ended.
    if (ui::widgets::button(rest, "subtrack-remove", "\u00d7").clicked) pending.remove_subtrack = placement;
    ImGui::PopID();
  }
  if (pending.remove_subtrack) {
    layer.subtracks.erase(layer.subtracks.begin() + static_cast<std::ptrdiff_t>(*pending.remove_subtrack));
    pending.subtracks_changed = true;
  }
  // A new subtrack names the first candidate, so without candidates there is no button. Existing
  // placements have been drawn, and can be removed, either way.
  if (candidates.empty()) return;
  const widgets::Response add = widgets::button("subtrack-add", "+ Subtrack");
  widgets::hover_text(add, "Place another layer inside this one");
  if (add.clicked) {
    ostrel::song::SubtrackInstance placed;
    placed.layer = candidates.front();
    layer.subtracks.push_back(std::move(placed));
    pending.subtracks_changed = true;
  }
}

// The edits that commit by themselves; true when the layer moved or went, so
// nothing more of it is drawn this frame.
bool carry_out(App& app, std::size_t index, const std::string& old_name, const Pending& pending) {
  if (pending.new_name) app.rename_layer(old_name, *pending.new_name);
  if (pending.tone) {
    // The pitch is given in semitones from 440 Hz: a root of 880 gives 12, one of 220 gives -12.
    app.audition(app.active_sound_name(), 12.0f * std::log2(*pending.tone / 440.0f), {});
  }
  if (pending.tuning) app.request_layer_tuning(index, *pending.tuning);
  if (pending.remove) {
    app.delete_track(index);
    app.selection = {};
    return true;
  }
  if (pending.changed) app.reserialize();
  if (!pending.move_to) return false;
  app.reorder_track(index, *pending.move_to);
  // Taking the layer out closes one gap above a downward target. Layer 1 sent to gap 3 therefore
  // ends at 2, which is index + 1, while an upward target is already the final index.
  app.selection = Selection{Selection::Track{*pending.move_to > index ? index + 1 : *pending.move_to}};
  return true;
}

}  // namespace

void track_inspector(App& app, std::size_t index) {
  if (index >= app.model().layers.size()) return;
  const edit_song::Song& model = app.model();
  const Names names{names_of(model.params), names_of(model.tunings), names_of(model.scales), names_of(model.sounds)};
  const std::string old_name = model.layers[index].name;
  const auto origin = model.layer_origins.find(old_name);
  const bool imported = origin != model.layer_origins.end();
  if (imported) imported_notice(origin->second);
  // Built from the name and not the index, so a layer keeps its widget ids when it is moved, and
  // gets new ones when renamed.
  const uikit::WidgetId scope = uikit::WidgetId::of("layer").with(app.active_document_id).with(old_name);
  // Lives until the function returns, so it spans the subtracks and the effect chain as well as
  // the rows.
  brevik::controls::Disabled read_only(imported);
  Pending pending;
  // A copy, written back once the rows are drawn.
  Layer layer = model.layers[index];
  pending.new_name = tavrin::ui::widgets::rename_field(
      "Layer", uikit::WidgetId::of("layer_rename").with(app.active_document_id).with(index).with(old_name), old_name);
  order_row(index, model.layers.size(), pending);
  loop_row(scope, layer, pending);
  pitch_row(scope, layer, names, pending);
  volume_row(scope, layer, names, pending);
  // Must come before carry_out: the copy still holds the old name, and writing it back after the
  // rename would undo that.
  if (pending.changed) app.model().layers[index] = layer;
  if (carry_out(app, index, old_name, pending)) return;
  // The calls in carry_out work on the whole app, so the index is checked again and the layer
  // fetched anew instead of relying on what was read before them.
  if (index >= app.model().layers.size()) return;
  ImGui::Separator();
  Layer& stored = app.model().layers[index];
  subtrack_list(app, scope, index, stored, names, pending);
  if (pending.subtracks_changed) app.reserialize();
  ImGui::Separator();
  effect_chain(app, index);
}

}  // namespace tavrin::ui::inspector::layer
