#pragma once
// The single-panel layout: the editor as one panel that fills the window, with the
// toolbar strip (its own File menu, unsaved-changes indicator and status row), the
// document and song tabs and, in the song's pane, the library on the left, the
// inspector on the right and the sheet between them. The editor's window always
// draws the docked layout (`window_ui`); this one is offered beside it.

#include <string>

#include "brevik/panel.hpp"
#include "brevik/rect.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/window_frame.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui {

// The song pane's body: the inspector and the library as side panels, the sheet of
// the current subject in the room between them.
void panel_body(App& app, const brevik::Rect& area);

// The whole frame of the layout: the docked-layout flag cleared, the tick, the
// shortcuts, the toolbar (only its strip without the flag) and the document dock with
// `panel_body` in the song's pane.
class Main final : public brevik::Panel {
 public:
  Main(App& app, uikit::Context& context, WindowFrame& frame) : app_(app), context_(context), frame_(frame) {}

  void ui(const brevik::Rect& area) override;
  std::string title() override { return "Tavrin"; }

 private:
  App& app_;
  uikit::Context& context_;
  WindowFrame& frame_;
};

}  // namespace tavrin::ui
