// The inspector of a scale: its name and the slot indices it picks.

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/library/item_inspector.hpp"
#include "tavrin/ui/library/tunings.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "tavrin/ui/widgets/visible_rows.hpp"

namespace tavrin::ui::tunings {

namespace {

namespace controls = brevik::controls;

// One field per slot, drawn only where the panel shows them; an index beyond the
// field's range shows as it is until the user moves it. A "×" removes its slot once
// every row is drawn.
bool scale_slot_rows(uikit::WidgetId scope, ostrel::song::Scale& scale) {
  widgets::hover_label("Slots",
                       "Which slots of a tuning's grid this scale selects \u2014 a set, so order and duplicates do "
                       "not matter (0 2 4 5 7 9 11 is major).");
  bool changed = false;
  std::optional<std::size_t> removal;
  widgets::visible_rows(scale.slots.size(), [&](std::size_t row) {
    ImGui::PushID(static_cast<int>(row));
    auto shown = static_cast<std::uint32_t>(
        std::min<std::size_t>(scale.slots[row], std::numeric_limits<std::uint32_t>::max()));
    ImGui::SetNextItemWidth(80.0f);
    if (controls::drag_value(scope.with("slot").with(std::uint64_t{row}), shown,
                             {.speed = 1.0, .range = {0.0, static_cast<double>(highest_scale_slot)}})
            .changed) {
      scale.slots[row] = shown;
      changed = true;
    }
    ImGui::SameLine();
    if (brevik::widgets::button("remove", "\u00d7").clicked) removal = row;
    ImGui::PopID();
  });
  changed |= library::erase_marked(scale.slots, removal);
  if (brevik::widgets::button("add-slot", "+ Slot").clicked) {
    scale.slots.push_back(next_scale_slot(scale));
    changed = true;
  }
  return changed;
}

}  // namespace

std::size_t next_scale_slot(const ostrel::song::Scale& scale) {
  if (scale.slots.empty()) return 1;
  const std::size_t last = scale.slots.back();
  return last == std::numeric_limits<std::size_t>::max() ? last : last + 1;
}

void scale_inspector(App& app, const std::string& name) {
  library::item_inspector<ostrel::song::Scale>(
      app, name, {.rename_id = "scale_rename", .scope_id = "scale-inspector", .delete_label = "Delete scale"},
      {&edit_song::Song::scales, &edit_song::Song::scale_origins, &App::rename_scale, &App::delete_scale},
      [](uikit::WidgetId scope, ostrel::song::Scale& scale, bool read_only) {
        const controls::Disabled disabled(read_only);
        return scale_slot_rows(scope, scale);
      });
}

}  // namespace tavrin::ui::tunings
