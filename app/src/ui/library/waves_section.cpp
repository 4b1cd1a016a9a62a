// The Waves tab of the Library.

#include "tavrin/ui/library/item_list.hpp"
#include "tavrin/ui/library/waves.hpp"

namespace tavrin::ui::waves {

// `apply_button` is not set here, unlike for tunings and scales, and the answer is read only for
// an add.
void waves_section(App& app) {
  const library::ItemListAnswer answer = library::item_tab<Selection::Wave>(
      app, "waves-tab", app.model().waves,
      {.empty_hint = "No waves yet \u2014 a wave is a custom oscillator shape", .add_label = "+ Wave"});
  if (answer.add) app.add_wave();
}

}  // namespace tavrin::ui::waves
