#pragma once
// Fills the panel dock's table of bodies with the panels this library draws; the
// editor's frame calls it once, before its first frame.

namespace tavrin::ui {

void install_panel_bodies();

}  // namespace tavrin::ui
