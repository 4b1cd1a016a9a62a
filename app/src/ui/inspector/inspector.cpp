/*
 * Finds the editor that fits the current selection and draws it. body and inspector_panel both
 * lead to inspector_content, one with an area it is given and one inside a right-hand panel.
 * inspector_content first enters the active sheet's subject and then lets selection_inspector
 * dispatch on the kind of selection.
 */
#include "tavrin/ui/inspector/inspector.hpp"

#include <imgui.h>

#include "brevik/controls/scroll.hpp"
#include "brevik/panel.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/overloaded.hpp"
#include "tavrin/ui/inspector/clip_inspector.hpp"
#include "tavrin/ui/inspector/sound_inspector.hpp"
#include "tavrin/ui/inspector/track_inspector.hpp"
#include "tavrin/ui/library/tunings.hpp"
#include "tavrin/ui/library/waves.hpp"

namespace tavrin::ui::inspector {

// There is no catch-all handler, so a new kind of selection doesn't compile until it has a view.
// The names passed on are references into the local copy and stay valid when a view replaces
// app.selection.
void selection_inspector(App& app) {
  // A copy: a view may replace the selection while it draws.
  const Selection selection = app.selection;
  std::visit(tamsel::Overloaded{
                 [](const Selection::None&) { brevik::widgets::label("Click a note, layer, or sound to edit."); },
                 [&](const Selection::Track& track) { layer::track_inspector(app, track.layer); },
                 [&](const Selection::Clips&) { clip_inspector(app); },
                 [&](const Selection::Sound& sound) { sound::sound_inspector(app, sound.name); },
                 [&](const Selection::Motif& motif) { motif_view(app, motif.name); },
                 [&](const Selection::Tuning& tuning) { tunings::tuning_inspector(app, tuning.name); },
                 [&](const Selection::Scale& scale) { tunings::scale_inspector(app, scale.name); },
                 [&](const Selection::Wave& wave) { waves::wave_inspector(app, wave.name); },
             },
             selection.value);
}

void inspector_content(App& app, const brevik::Rect& area) {
  // The inspector works on the sheet panel the user pressed in last, whichever sheet
  // panel the dock drew before it.
  app.enter_subject(app.active_sheet_subject);
  brevik::controls::panel_body(uikit::WidgetId::of("inspector-panel"), area, [&] { selection_inspector(app); });
}

void body(App& app, const panels::PanelKind&, const brevik::Rect& area) { inspector_content(app, area); }

// Uses only the corner of area. The content's area is asked for inside the callback, once the
// panel is open and its own size applies.
brevik::Rect inspector_panel(App& app, const brevik::Rect& area) {
  ImGui::SetCursorScreenPos(area.min);
  return brevik::panel::right(uikit::WidgetId::of("tavrin"), "inspector")
      .sized(190.0f, 160.0f, 240.0f)
      .show([&] { inspector_content(app, brevik::available_area()); });
}

}  // namespace tavrin::ui::inspector
