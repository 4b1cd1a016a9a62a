// The Waves tab of the Library.

#include "tavrin/ui/inspector/lists.hpp"
#include "tavrin/ui/library/item_list.hpp"
#include "tavrin/ui/library/waves.hpp"

namespace tavrin::ui::waves {

void waves_section(App& app) {
  const library::ItemListAnswer answer =
      library::item_list(uikit::WidgetId::of("waves-tab").with(app.active_document_id),
                         inspector::names_of(app.model().waves), library::chosen_item<Selection::Wave>(app.selection),
                         {.empty_hint = "No waves yet \u2014 a wave is a custom oscillator shape", .add_label = "+ Wave"});
  if (answer.selected) app.selection.value = Selection::Wave{*answer.selected};
  if (answer.add) app.add_wave();
}

}  // namespace tavrin::ui::waves
