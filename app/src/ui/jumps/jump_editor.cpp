/*
 * Draws the framed block that edits one jump: its target, condition, transition and tempo. The
 * rows write straight into the jump they are given and report through an EditorResult whether it
 * changed and whether its removal was asked for. Nothing is saved or erased here; the caller
 * collects the results of its blocks and acts on them after drawing. Each list draws its current
 * choice from the jump, so the block keeps no state of its own between frames.
 */
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/controls/wrap.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/jumps/jumps.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"

namespace tavrin::ui::jumps {

namespace {

namespace controls = brevik::controls;
using Tempo = multisong::JumpTempo;

constexpr float frame_margin = 6.0f;
constexpr float source_width = 100.0f;
constexpr float compare_width = 44.0f;
constexpr float value_width = 60.0f;
constexpr float via_width = 120.0f;

// Keeps the next piece of a row, `width` wide, on the row while it fits inside the
// block's frame; in a narrow panel the row wraps there instead of running past it.
void beside_if_room(float width) { brevik::controls::same_line_if_room(width, frame_margin); }

// The ids of one block's controls: the field, the list ("jump" or "jump-at") and the
// index, within the document and song.
struct BlockIds {
  uikit::WidgetId scope;
  uikit::WidgetId of(std::string_view field) const { return scope.with(field); }
};

// Gives nothing for a value that is not in the list, such as the name of a target that no longer
// exists; the combo then has no selected entry but still shows the name.
std::optional<std::size_t> index_of(std::span<const std::string> entries, std::string_view value) {
  const auto found = std::ranges::find(entries, value);
  if (found == entries.end()) return std::nullopt;
  return static_cast<std::size_t>(found - entries.begin());
}

// For display only. Lookups and comparisons use the stored name, so "(none)" does not end up in
// the jump.
std::string or_none(const std::string& name) { return name.empty() ? "(none)" : name; }

void target_row(const BlockIds& ids, multisong::Jump& jump, const Names& names, EditorResult& result) {
  brevik::widgets::label("\u00bb");
  ImGui::SameLine();
  if (const auto picked = controls::combo(ids.of("jump-target"), or_none(jump.target), names.targets,
                                          {.width = 160.0f, .selected = index_of(names.targets, jump.target)})) {
    if (names.targets[*picked] != jump.target) {
      jump.target = names.targets[*picked];
      result.changed = true;
    }
  }
  widgets::last_item_hover("Song this jumps to when the current one ends \u2014 a self-reference loops it");
  ImGui::SameLine();
  // Only raises the flag: the jump is an element of the list the caller is walking, so erasing it
  // has to wait.
  result.remove = brevik::widgets::button("remove", "\u00d7").clicked;
}

void condition_value(const BlockIds& ids, multisong::JumpCondition& condition, EditorResult& result) {
  if (std::holds_alternative<multisong::ConditionSource::Plays>(condition.source.kind)) {
    // The drag works on a rounded local, and the condition is written only on a real change. A
    // stored 2.5 is shown as 3 but stays 2.5 until someone drags it. The rounding must agree with
    // whole_plays, which the labels use.
    float plays = std::isfinite(condition.value) ? std::max(std::round(condition.value), 0.0f) : 0.0f;
    if (controls::drag_value(ids.of("jump-value"), plays, {.speed = 1.0, .range = {0.0, {}}, .width = value_width})
            .changed) {
      // A drag can stop between whole numbers, so the result is rounded once more before it is
      // stored.
      condition.value = std::round(plays);
      result.changed = true;
    }
    return;
  }
  result.changed |=
      controls::drag_value(ids.of("jump-value"), condition.value, {.speed = 0.05, .width = value_width}).changed;
}

void condition_row(const BlockIds& ids, multisong::Jump& jump, const Names& names, EditorResult& result) {
  brevik::widgets::label("skip");
  ImGui::SameLine();
  result.changed |=
      controls::drag_value(ids.of("jump-skip"), jump.skip, {.speed = 0.25, .range = {0.0, {}}, .width = 60.0f}).changed;
  widgets::last_item_hover("Beats to skip at the start of the target");
  // Adds up the label, the gap and the list, so that "if" and its list wrap together and the label
  // is not left alone at the end of a line.
  beside_if_room(ImGui::CalcTextSize("if").x + ImGui::GetStyle().ItemSpacing.x + source_width);
  brevik::widgets::label("if");
  ImGui::SameLine();
  const std::vector<std::string> sources = source_entries(names.params);
  const std::string shown = jump.condition ? source_label(*jump.condition) : "always";
  if (const auto picked = controls::combo(ids.of("jump-source"), shown, sources,
                                          {.width = source_width, .selected = index_of(sources, shown)})) {
    // The entry counts within sources, which puts three fixed entries ahead of the parameters;
    // pick_source undoes that offset using the same names.params.
    result.changed |= pick_source(jump, *picked, names.params);
  }
  // Tested after the pick, because choosing "always" has just removed the condition that the rest
  // of the row reads.
  if (!jump.condition) return;
  // The position in this list is cast to and from Comparison, so the order must match the enum and
  // the texts used by condition_label.
  static const std::vector<std::string> comparisons{"<", "<=", ">", ">=", "=", "!="};
  const auto current = static_cast<std::size_t>(jump.condition->comparison);
  const float compare = controls::fitting_width(comparisons, compare_width);
  // Reserves room for both the comparison and the value, which stay side by side when the row
  // wraps.
  beside_if_room(compare + ImGui::GetStyle().ItemSpacing.x + value_width);
  if (const auto picked = controls::combo(ids.of("jump-compare"), comparisons[current], comparisons,
                                          {.width = compare, .selected = current})) {
    jump.condition->comparison = static_cast<multisong::Comparison>(*picked);
    result.changed = true;
  }
  ImGui::SameLine();
  condition_value(ids, *jump.condition, result);
}

void transition_row(const BlockIds& ids, multisong::Jump& jump, const Names& names, EditorResult& result) {
  widgets::hover_label("via", "Transition motif fired the moment this jump is taken, over the seam between the two songs");
  ImGui::SameLine();
  // The extra first entry stands for no transition, so entry 0 clears it and motif n of the song
  // sits at entry n + 1.
  std::vector<std::string> motifs{"(nothing)"};
  motifs.insert(motifs.end(), names.motifs.begin(), names.motifs.end());
  const std::string shown = jump.transition ? jump.transition->motif : "(nothing)";
  if (const auto picked = controls::combo(ids.of("jump-via"), shown, motifs,
                                          {.width = via_width, .selected = index_of(motifs, shown)})) {
    if (*picked == 0 && jump.transition) {
      jump.transition.reset();
      result.changed = true;
    } else if (*picked > 0 && motifs[*picked] != shown) {
      // Changing the motif keeps the sound already chosen; only a transition made from nothing
      // borrows the active sound.
      const std::string sound = jump.transition ? jump.transition->sound : names.active_sound;
      jump.transition = multisong::JumpTransition{motifs[*picked], sound};
      result.changed = true;
    }
  }
  // After the pick above the transition may be gone or brand new, and the sound list has to follow
  // that new state.
  if (!jump.transition) return;
  beside_if_room(via_width);
  // Refers into the jump, so it is bound only now, when the transition can no longer be replaced
  // in this frame.
  const std::string& sound = jump.transition->sound;
  if (const auto picked = controls::combo(ids.of("jump-via-sound"), sound, names.sounds,
                                          {.width = via_width, .selected = index_of(names.sounds, sound)})) {
    if (names.sounds[*picked] != sound) {
      jump.transition->sound = names.sounds[*picked];
      result.changed = true;
    }
  }
  widgets::last_item_hover("Timbre the motif borrows \u2014 a motif carries pitches, not a sound");
}

void tempo_row(const BlockIds& ids, multisong::Jump& jump, EditorResult& result) {
  widgets::hover_label("tempo",
                       "Tempo the target starts at \u2014 keep uses its own @tempo, carry multiplies the tempo this "
                       "song ends on, fixed sets a bpm");
  ImGui::SameLine();
  // The order is shared with pick_tempo, which takes the position as its entry, and with the index
  // worked out below.
  static const std::vector<std::string> kinds{"keep", "carry \u00d7", "fixed"};
  auto& rule = jump.tempo.rule;
  const std::size_t current = std::holds_alternative<Tempo::Keep>(rule) ? 0
                              : std::holds_alternative<Tempo::Carry>(rule) ? 1
                                                                             : 2;
  if (const auto picked = controls::combo(ids.of("jump-tempo"), kinds[current], kinds,
                                          {.width = controls::fitting_width(kinds, 60.0f), .selected = current})) {
    result.changed |= pick_tempo(jump, *picked);
  }
  // Looks at the rule again instead of using current, so a kind picked a moment ago shows its own
  // field at once, and keep shows none.
  if (auto* fixed = std::get_if<Tempo::Fixed>(&rule)) {
    ImGui::SameLine();
    result.changed |=
        controls::drag_value(ids.of("jump-bpm"), fixed->bpm, {.speed = 1.0, .range = {1.0, 600.0}, .width = 70.0f})
            .changed;
  } else if (auto* carry = std::get_if<Tempo::Carry>(&rule)) {
    ImGui::SameLine();
    result.changed |= controls::drag_value(ids.of("jump-factor"), carry->factor,
                                           {.speed = 0.01, .range = {0.01, 8.0}, .width = 70.0f})
                          .changed;
    widgets::last_item_hover("1 carries the outgoing tempo seamlessly, 2 doubles it");
  }
}

// The outline of the theme's non-interactive widgets around what was drawn.
void frame_around(ImVec2 top_left) {
  const ImVec2 bottom_right{std::max(ImGui::GetItemRectMax().x, top_left.x + 40.0f) + frame_margin,
                            ImGui::GetItemRectMax().y + frame_margin};
  const ImGuiStyle& style = ImGui::GetStyle();
  ImGui::GetWindowDrawList()->AddRect(top_left, bottom_right, ImGui::GetColorU32(ImGuiCol_Border),
                                      style.FrameRounding);
  ImGui::SetCursorScreenPos({top_left.x, bottom_right.y + style.ItemSpacing.y});
  // Moving the cursor alone does not enlarge the window's content in ImGui. The empty item does,
  // so the space below the frame counts towards scrolling.
  ImGui::Dummy({0.0f, 0.0f});
}

}  // namespace

EditorResult jump_editor(App& app, std::string_view kind, std::size_t index, multisong::Jump& jump,
                         const Names& names) {
  // The kind keeps the first "jump" apart from the first "jump-at", which share index 0. The
  // document and song keep the ids of other songs' blocks separate.
  const BlockIds ids{uikit::WidgetId::of("jump-editor").with(app.active_document_id).with(app.model().song_name)
                         .with(kind).with(index)};
  EditorResult result;
  // The "remove" button is named by a plain string that is the same in each block, and this ID is
  // what makes it unique.
  ImGui::PushID(static_cast<int>(ids.scope.value));
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos({top_left.x + frame_margin, top_left.y + frame_margin});
  // The group makes the four rows one item for frame_around to measure, and lets each new line
  // start at the indented position inside the frame.
  ImGui::BeginGroup();
  target_row(ids, jump, names, result);
  condition_row(ids, jump, names, result);
  transition_row(ids, jump, names, result);
  tempo_row(ids, jump, result);
  ImGui::EndGroup();
  frame_around(top_left);
  ImGui::PopID();
  return result;
}

}  // namespace tavrin::ui::jumps
