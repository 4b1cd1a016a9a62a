/*
 * Shows the songs of the active document as tabs, its own first and imported ones after them. In
 * songs_ui the dock leaves the app, is matched to the model's songs, drawn through a fresh Songs,
 * and put back before closed songs are removed or a new one is added.
 */
#include "tavrin/panels/songs.hpp"

#include "brevik/accent/accent.hpp"
#include "brevik/dock/ui.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/panels/panel_bodies.hpp"

namespace tavrin::panels {

namespace {

bool imported(const SongTab& song) { return std::holds_alternative<SongTab::Imported>(song.song); }

}  // namespace

void Songs::ui(const SongTab& song, const brevik::Rect& area) {
  // Drawing a tab also switches the app to its song, so only the first call in a frame goes
  // through.
  if (drawn_) return;
  drawn_ = true;
  if (imported(song)) {
    app_.open_imported_song(song.name());
  } else {
    app_.switch_song(song.name());
  }
  const SongHeader header = panel_bodies().song_header();
  // The header, if one is registered, draws first and returns the area the body gets; otherwise
  // the body gets it all.
  body_(app_, header != nullptr ? header(app_, area) : area);
}

void Songs::bar_ui(const brevik::Rect&, brevik::tiles::TileId, std::span<const SongTab>) {
  const brevik::widgets::Response plus = brevik::widgets::button("Add song", "+");
  brevik::widgets::hover_text(plus, "Add another song to this document");
  if (plus.clicked) add_requested_ = true;
}

int Songs::domain(const SongTab& song) { return imported(song) ? brevik::accent::grey_domain : 2; }

// Closed tabs reach remove_song as bare names, which do not tell an own song from an imported one.
bool Songs::closable(const SongTab& song) { return !imported(song); }

std::vector<SongTab> song_keys(const App& app) {
  std::vector<SongTab> songs;
  for (const std::string& name : app.model().song_order) songs.push_back({SongTab::Own{name}});
  for (const auto& [name, song] : app.model().imported_songs) songs.push_back({SongTab::Imported{name}});
  return songs;
}

void songs_ui(App& app, const brevik::Rect& area, SongBody body) {
  std::optional<brevik::dock::Dock<SongTab>> dock = std::move(app.song_dock);
  // Has to fill an empty dock, since the next line dereferences it.
  keep_songs(dock, song_keys(app));
  dock->focus_or_add({SongTab::Own{app.model().song_name}});
  Songs songs(app, body);
  dock->ui(area, songs);
  app.song_dock = std::move(dock);
  // The last song of a document is refused; its tab comes back in the next frame.
  for (const std::string& name : songs.closed_songs()) app.remove_song(name);
  if (songs.add_requested()) new_song(app);
}

void new_song(App& app) {
  // A copy, not a reference: add_song changes the model's song name, and the new tab is placed
  // next to the old one.
  const std::string previous = app.model().song_name;
  app.add_song();
  if (app.song_dock) app.song_dock->insert_next_to({SongTab::Own{app.model().song_name}}, {SongTab::Own{previous}});
}

}  // namespace tavrin::panels
