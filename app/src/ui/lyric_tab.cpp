/*
 * Turns Tab in a held lyric field into a step between notes: `raw_key` stores the direction, and
 * `follow_lyric_tab` consumes it once, requesting focus again if the selection call succeeds.
 */
#include "tavrin/ui/lyric_tab.hpp"

#include <utility>

#include "tavrin/ui/lyric_focus.hpp"

namespace tavrin::ui {

bool raw_key(App& app, const uikit::KeyEvent& key) {
  if (!key.pressed || key.key != SDLK_TAB || !lyric_focus::held()) return true;
  app.lyric_tab = key.modifiers.shift ? LyricTab::Backward : LyricTab::Forward;
  return false;
}

void follow_lyric_tab(App& app) {
  const LyricTab tab = std::exchange(app.lyric_tab, LyricTab::None);
  if (tab == LyricTab::None) return;
  if (app.select_adjacent_note(tab == LyricTab::Forward)) lyric_focus::request();
}

}  // namespace tavrin::ui
