// The inspector of a scale: its name and the slot indices it picks.

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/library/tunings.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "tavrin/ui/widgets/rename_field.hpp"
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
  if (removal) {
    scale.slots.erase(scale.slots.begin() + static_cast<std::ptrdiff_t>(*removal));
    changed = true;
  }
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
  const std::uint64_t document = app.active_document_id;
  if (const auto typed =
          widgets::rename_field("Name", uikit::WidgetId::of("scale_rename").with(document).with(name), name)) {
    app.rename_scale(name, *typed);
  }
  ImGui::Separator();
  const auto found = app.model().scales.find(name);
  if (found == app.model().scales.end()) return;
  const auto origin = app.model().scale_origins.find(name);
  const bool imported = origin != app.model().scale_origins.end();
  if (imported) inspector::imported_notice(origin->second);
  ostrel::song::Scale scale = found->second;
  bool changed = false;
  {
    const controls::Disabled read_only(imported);
    changed = scale_slot_rows(uikit::WidgetId::of("scale-inspector").with(document).with(name), scale);
  }
  ImGui::Separator();
  if (brevik::widgets::button("delete-scale", "Delete scale").clicked) {
    app.delete_scale(name);
    return;
  }
  if (!changed || imported) return;
  found->second = std::move(scale);
  app.reserialize();
}

}  // namespace tavrin::ui::tunings
