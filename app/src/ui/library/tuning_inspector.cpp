// The inspector of a tuning: its name, its equal division, period and slot ratios.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "ostrel/track/multisong/tuning.hpp"
#include "tavrin/ui/library/item_inspector.hpp"
#include "tavrin/ui/library/tunings.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "tavrin/ui/widgets/visible_rows.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::tunings {

namespace {

namespace controls = brevik::controls;
namespace song = ostrel::song;

constexpr ImU32 grey_note_colour = IM_COL32(120, 120, 120, 255);
constexpr controls::Range equal_steps_range{fewest_equal_steps, most_equal_steps};

// The step count typed for "Replace slots", kept per tuning.
struct ReplaceSteps {
  // Replaced by the grid's own slot count, kept in range, when nothing has been stored.
  int count = 2;
};

// Written as "not farther than epsilon", so a period that is not a number also counts as an
// octave.
bool octave_period(const song::Tuning& tuning) {
  return !(std::fabs(tuning.period - 2.0f) > std::numeric_limits<float>::epsilon());
}

// Caps the count before narrowing, so a huge slot list can't turn negative.
int shown_step_count(std::size_t slots) {
  return static_cast<int>(std::min<std::size_t>(slots, std::numeric_limits<int>::max()));
}

void grey_note(std::string_view text) {
  ImGui::PushStyleColor(ImGuiCol_Text, grey_note_colour);
  brevik::widgets::label(text);
  ImGui::PopStyleColor();
}

// The tuning as n equal steps: a new count replaces every ratio at once. A count
// beyond the field's range (an `equal 120` of the document) shows as it is.
bool equal_form(uikit::WidgetId scope, song::Tuning& tuning, std::size_t steps) {
  widgets::hover_label("Equal division",
                       "Every step the same size \u2014 12 is the usual scale, 19 and 31 are historical, 24 gives "
                       "quarter tones");
  ImGui::SameLine();
  // A local copy: the field edits this number, and the tuning is rebuilt only when it really
  // differs.
  int count = shown_step_count(steps);
  ImGui::SetNextItemWidth(80.0f);
  const controls::Edit edit = controls::drag_value(scope.with("equal"), count, {.speed = 0.2, .range = equal_steps_range});
  widgets::last_item_hover("Steps per octave");
  // A field can report a change and still round to the same count; returning here leaves the
  // ratios untouched.
  if (!edit.changed || static_cast<std::size_t>(count) == steps) return false;
  tuning = song::Tuning::equal(static_cast<std::size_t>(count));
  return true;
}

// Any other grid: a step count of its own (kept per tuning until the user replaces
// the slots with it) and the button that replaces them.
bool other_form(uikit::WidgetId scope, song::Tuning& tuning) {
  auto& memory = uikit::current().memory();
  const uikit::WidgetId kept = scope.with("equal-steps");
  // Seven slots start the field at 7, a single slot at 2, the least offered as a fallback.
  const int fallback = std::clamp(shown_step_count(tuning.slots_per_period()), 2, most_equal_steps);
  const ReplaceSteps* stored = memory.get<ReplaceSteps>(kept);
  // The stored count wins over the fallback, so a typed number survives until the button is
  // pressed.
  ReplaceSteps steps = stored != nullptr ? *stored : ReplaceSteps{fallback};
  brevik::widgets::label("Equal division");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(80.0f);
  if (controls::drag_value(kept, steps.count, {.speed = 0.2, .range = equal_steps_range}).changed) {
    // Stored only on a change; until then the fallback keeps following the number of slots.
    memory.set(kept, steps);
  }
  ImGui::SameLine();
  const brevik::widgets::Response replace = brevik::widgets::button("replace-slots", "Replace slots");
  brevik::widgets::hover_text(replace, "Discard the ratios below and divide the octave into this many equal steps");
  if (!octave_period(tuning)) grey_note("a non-octave period is written out as ratios, not as equal N");
  if (!replace.clicked) return false;
  // Assigns a whole new tuning, so the period is replaced along with the ratios.
  tuning = song::Tuning::equal(static_cast<std::size_t>(steps.count));
  return true;
}

// Changes only the period. The ratios stay as they are, even those that now lie above it.
bool period_row(uikit::WidgetId scope, song::Tuning& tuning) {
  widgets::hover_label("period",
                       "The frequency ratio at which the scale repeats: 2.0 = an octave (pitches recur, doubled in "
                       "frequency). Change it for non-octave scales like Bohlen-Pierce (3.0).");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(100.0f);
  return controls::drag_value(scope.with("period"), tuning.period, {.speed = 0.01, .range = {1.1, 4.0}}).changed;
}

// The root row, then one row per further slot, drawn only where the panel shows
// them; a slot's "×" removes it once every row is drawn.
bool tuning_slot_rows(uikit::WidgetId scope, song::Tuning& tuning) {
  widgets::hover_label("Slots (ratios)",
                       "The pitch grid within one period, as frequency ratios from the root (1.0) \u2014 e.g. 1.5 is "
                       "a perfect fifth. Add as many as the grid has steps; a `# Scales` entry then picks which of "
                       "them a piece uses.");
  brevik::widgets::label("1.0 (root)");
  // The upper end is the period but never below 1.0, so the range can't be reversed by a small
  // period.
  const controls::Range ratio_range{1.0, std::fmax(1.0, static_cast<double>(tuning.period))};
  bool changed = false;
  std::optional<std::size_t> removal;
  // The root at index 0 has no field. The size test also keeps an empty list from wrapping around
  // to a huge count.
  const std::size_t further = tuning.ratios.size() > 1 ? tuning.ratios.size() - 1 : 0;
  widgets::visible_rows(further, [&](std::size_t row) {
    // Visible row 0 is slot 1, so field IDs, edits and removal all use the index in the ratios.
    const std::size_t slot = row + 1;
    ImGui::PushID(static_cast<int>(slot));
    ImGui::SetNextItemWidth(100.0f);
    changed |= controls::drag_value(scope.with("slot").with(std::uint64_t{slot}), tuning.ratios[slot],
                                    {.speed = 0.001, .range = ratio_range})
                   .changed;
    ImGui::SameLine();
    // Only marked here, since erasing now would shift the slots still to be drawn.
    if (brevik::widgets::button("remove", "\u00d7").clicked) removal = slot;
    ImGui::PopID();
  });
  changed |= library::erase_marked(tuning.ratios, removal);
  if (brevik::widgets::button("add-slot", "+ Slot").clicked) {
    const float added = next_slot_ratio(tuning);
    // An empty list gets its root first, so the new ratio lands at index 1 where it has a row.
    // With a period of 2.0 the list becomes 1.0, 1.5.
    if (tuning.ratios.empty()) tuning.ratios.push_back(1.0f);
    tuning.ratios.push_back(added);
    changed = true;
  }
  return changed;
}

// Every row that edits the tuning; true when the user changed it.
bool tuning_rows(uikit::WidgetId scope, song::Tuning& tuning) {
  // Each group is called and then combined with |=, so all of them are drawn even after an earlier
  // one reported a change; a short-circuit would make rows vanish for a frame.
  bool changed = false;
  // Decided anew each frame from the ratios and period, so editing one slot can switch the form
  // shown. The rows below see a tuning replaced here within the same frame.
  if (const auto steps = ostrel::track::multisong::equal_steps(tuning)) {
    changed |= equal_form(scope, tuning, *steps);
  } else {
    changed |= other_form(scope, tuning);
  }
  ImGui::Separator();
  changed |= period_row(scope, tuning);
  ImGui::Separator();
  changed |= tuning_slot_rows(scope, tuning);
  return changed;
}

}  // namespace

// Halfway between the last ratio and the period, held between 1.0 and the period. With a period of
// 2.0, a last ratio of 1.5 gives 1.75 and then 1.875; a last ratio of 5.0 gives 3.5, held to 2.0.
float next_slot_ratio(const song::Tuning& tuning) {
  const float last = tuning.ratios.empty() ? 1.0f : tuning.ratios.back();
  const float top = std::fmax(1.0f, tuning.period);
  return std::fmax(1.0f, std::fmin((last + tuning.period) / 2.0f, top));
}

// Hands the shared item inspector the tuning's storage, rename and delete members, and a callback
// that draws the rows and returns whether the tuning was edited.
void tuning_inspector(App& app, const std::string& name) {
  library::item_inspector<song::Tuning>(
      app, name, {.rename_id = "tuning_rename", .scope_id = "tuning-inspector", .delete_label = "Delete tuning"},
      {&edit_song::Song::tunings, &edit_song::Song::tuning_origins, &App::rename_tuning, &App::delete_tuning},
      [](uikit::WidgetId scope, song::Tuning& tuning, bool read_only) {
        // Named so that it lives until the callback returns; an unnamed temporary would end before
        // the rows are drawn.
        const controls::Disabled disabled(read_only);
        return tuning_rows(scope, tuning);
      });
}

}  // namespace tavrin::ui::tunings
