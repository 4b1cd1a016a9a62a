/*
 * Draws the jumps panel for the current song: the jumps taken at its end, those evaluated at a
 * position within it, the buttons that add either kind, and the seed of the random stream. Edits
 * go straight into the model while drawing, and one flag gathers whether anything changed, so the
 * document is written again at most once, at the end. Removals are noted during each loop and done
 * after it. Whether the song graph is shown is kept in the interface's memory, apart from the
 * model.
 */
#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <limits>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/controls/scroll.hpp"
#include "brevik/controls/wrap.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/jumps/jumps.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::jumps {

namespace {

constexpr float beat_width = 70.0f;
constexpr float marker_width = 120.0f;

template <typename Map>
std::vector<std::string> keys(const Map& map) {
  std::vector<std::string> names;
  for (const auto& [name, value] : map) names.push_back(name);
  return names;
}

// The entry no "×" asked for (an index rather than an optional: GCC 12 warns
// falsely on the optional here).
constexpr std::size_t no_entry = std::numeric_limits<std::size_t>::max();

// Takes out the entry the last "×" of the frame asked for.
template <typename List>
void remove_flagged(List& list, std::size_t flagged, bool& changed) {
  // Covers the usual case too: no_entry is the largest size_t, so it is past the end of the list
  // and nothing is removed.
  if (flagged >= list.size()) return;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(flagged));
  changed = true;
}

void header() {
  widgets::hover_label("Jumps",
                       "Where the song continues when it ends (@jump) \u2014 the first jump whose condition holds "
                       "wins, an unconditional one is the fallback");
  ImGui::SameLine();
  // The toggle is handed the stored flag itself, so a click takes effect without a write-back here
  // and does not mark the document as changed.
  inspector::toggle("song-graph", "Graph", song_graph_shown(),
                    "Show the jump connections between the songs in this document as a graph");
}

bool marker_row(uikit::WidgetId id, multisong::SongPosition::Marker& marker, std::span<const std::string> markers) {
  bool changed = false;
  if (const auto picked = brevik::controls::combo(id.with("jump-at-marker"), marker.name.empty() ? "(none)" : marker.name,
                                                  std::vector<std::string>(markers.begin(), markers.end()),
                                                  {.width = marker_width})) {
    // Picking the name already set does not count as a change.
    if (markers[*picked] != marker.name) {
      marker.name = markers[*picked];
      changed = true;
    }
  }
  // A position may name a marker that was renamed or deleted. The name is kept and a warning
  // shown; as the test follows the list above, picking an existing marker clears the warning in
  // the same frame.
  if (!marker.name.empty() && std::ranges::find(markers, marker.name) == markers.end()) {
    ImGui::SameLine();
    widgets::hover_label("\u26a0", "This song has no marker of that name, so the jump never fires",
                         IM_COL32(200, 140, 60, 255));
  }
  return changed;
}

bool position_row(uikit::WidgetId id, multisong::SongPosition& at, std::span<const std::string> markers) {
  widgets::hover_label("at", "Where in this song the jump is evaluated (@jump-at) \u2014 an early exit before the song ends");
  ImGui::SameLine();
  const bool at_beat = std::holds_alternative<multisong::SongPosition::Beat>(at.at);
  const std::vector<std::string> kinds = position_kinds(at, markers);
  bool changed = false;
  // Wide enough for "marker" whole, whichever kinds the song offers.
  static const std::vector<std::string> both_kinds{"beat", "marker"};
  const float kind_width = brevik::controls::fitting_width(both_kinds, 64.0f);
  // Entry 1 exists whenever it is selected here, because position_kinds offers "marker" to a
  // position that is on one.
  if (const auto picked = brevik::controls::combo(id.with("jump-at-kind"), at_beat ? "beat" : "marker", kinds,
                                                  {.width = kind_width, .selected = at_beat ? 0u : 1u})) {
    changed = pick_position_kind(at, kinds[*picked], markers);
  }
  widgets::last_item_hover("A marker name survives inserting or removing beats before it; a beat number does not");
  // Asks the position again instead of using at_beat, since the list above may just have switched
  // the kind and the two fields differ in width.
  brevik::controls::same_line_if_room(std::holds_alternative<multisong::SongPosition::Beat>(at.at) ? beat_width
                                                                                                   : marker_width);
  if (auto* beat = std::get_if<multisong::SongPosition::Beat>(&at.at)) {
    changed |= brevik::controls::drag_value(id.with("jump-at-beat"), beat->beat,
                                            {.speed = 0.25, .range = {0.0, {}}, .width = beat_width})
                   .changed;
  } else {
    // Not a beat, so it is taken as a marker; a further kind of position would make this std::get
    // throw.
    changed |= marker_row(id, std::get<multisong::SongPosition::Marker>(at.at), markers);
  }
  return changed;
}

// Runs after both lists are drawn, so growing them cannot disturb a loop over them, and a new
// entry first appears in the next frame.
bool add_row(App& app) {
  edit_song::Song& model = app.model();
  bool changed = false;
  if (brevik::widgets::button("add-jump", "+ Jump").clicked) {
    model.jumps.push_back(new_jump(model.song_name));
    changed = true;
  }
  ImGui::SameLine();
  const brevik::widgets::Response at = brevik::widgets::button("add-jump-at", "+ Jump at");
  brevik::widgets::hover_text(at, "A jump evaluated mid-song at a given beat instead of at the end");
  if (at.clicked) {
    // Starts at beat 0, which is valid in a song without markers too.
    model.jumps_at.push_back({new_jump(model.song_name), {multisong::SongPosition::Beat{0.0f}}});
    changed = true;
  }
  return changed;
}

bool seed_row(App& app) {
  std::optional<std::uint32_t>& seed = app.model().seed;
  bool changed = false;
  const brevik::widgets::Response box = brevik::widgets::checkbox("seed", "seed", seed.has_value());
  brevik::widgets::hover_text(
      box, "Fixes the random stream behind 'random' conditions, so the same run of jumps repeats every playthrough");
  if (box.clicked) {
    // Switching the seed on starts at 0, which is a seed like others; no seed at all is the empty
    // optional.
    seed = seed ? std::nullopt : std::optional<std::uint32_t>(0);
    changed = true;
  }
  if (!seed) return changed;
  ImGui::SameLine();
  const uikit::WidgetId id = uikit::WidgetId::of("jump-seed").with(app.active_document_id).with(app.model().song_name);
  // The drag stands before the ||, so it is drawn even when the checkbox has already set changed.
  // The other way round, the field would be skipped in the frame the seed is switched on.
  return brevik::controls::drag_value(id, *seed, {.speed = 1.0, .width = 100.0f}).changed || changed;
}

}  // namespace

bool& song_graph_shown() {
  // Creates the flag as false on first use and returns a reference to the stored value, so callers
  // can both read and set it.
  return uikit::current().memory().get_or_insert(uikit::WidgetId::of("song-graph-shown"), false);
}

// Copies the names out of the model, so the lists stay as they were while the editors below change
// the jumps.
Names names_of(App& app) {
  Names names;
  const edit_song::Song& model = app.model();
  names.params = keys(model.params);
  names.targets = model.song_order;
  // Imported songs come after the document's own, and can be picked as targets in the same way.
  for (std::string& imported : model.imported_song_names()) names.targets.push_back(std::move(imported));
  names.motifs = keys(model.motifs);
  names.active_sound = app.active_sound_name();
  names.sounds = keys(app.model().sounds);
  return names;
}

void jumps_section(App& app) {
  header();
  const Names names = names_of(app);
  edit_song::Song& model = app.model();
  // Added to with |= throughout, which evaluates its right side regardless, so an early change
  // does not stop later rows from being drawn.
  bool changed = false;
  std::size_t flagged = no_entry;
  for (std::size_t index = 0; index < model.jumps.size(); ++index) {
    const EditorResult result = jump_editor(app, "jump", index, model.jumps[index], names);
    changed |= result.changed;
    // Holds one index, so if two blocks asked for removal in a frame, the later one is taken out.
    if (result.remove) flagged = index;
  }
  // Has to wait for the loop's end: erasing inside it would move the following jumps down by one
  // and skip the next block.
  remove_flagged(model.jumps, flagged, changed);
  std::vector<std::string> markers;
  for (const auto& marker : model.markers) markers.push_back(marker.name);
  const uikit::WidgetId scope = uikit::WidgetId::of("jump-at").with(app.active_document_id).with(model.song_name);
  // Cleared between the lists; otherwise a removal of jump 0 above would also take out the first
  // mid-song jump.
  flagged = no_entry;
  for (std::size_t index = 0; index < model.jumps_at.size(); ++index) {
    // The position is drawn above its block with ids from a separate scope, as it belongs to the
    // entry around the jump and jump_editor sees only the jump.
    changed |= position_row(scope.with(index), model.jumps_at[index].at, markers);
    const EditorResult result = jump_editor(app, "jump-at", index, model.jumps_at[index].jump, names);
    changed |= result.changed;
    if (result.remove) flagged = index;
  }
  remove_flagged(model.jumps_at, flagged, changed);
  changed |= add_row(app);
  changed |= seed_row(app);
  // Comes last, when no loop holds a reference into the model's lists any more and this frame's
  // additions and removals are done.
  if (changed) app.reserialize();
}

void body(App& app, const panels::PanelKind&, const brevik::Rect& area) {
  brevik::controls::panel_body(uikit::WidgetId::of("jumps-panel"), area, [&] { jumps_section(app); });
}

}  // namespace tavrin::ui::jumps
