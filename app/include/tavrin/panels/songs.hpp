#pragma once
// The song dock: one tab per song of the live document, its own songs first (in the
// document's order) and then the songs its imports define (in name order, grey and
// without a close box). The active song's tab holds the song toolbar over the body its
// caller gives: the panel dock in the editor's window.

#include <string>
#include <vector>

#include "brevik/dock/panes.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin::panels {

// What a song pane shows under its song toolbar: the panel dock in the editor's
// window (`docked_body`), the single-panel layout's side panels and sheet there.
using SongBody = void (*)(App& app, const brevik::Rect& area);

class Songs final : public brevik::dock::Panes<SongTab> {
 public:
  Songs(App& app, SongBody body) : app_(app), body_(body) {}

  // Makes the song current (an imported one through the document that defines it),
  // then draws its song toolbar and body (at most one song a frame).
  void ui(const SongTab& song, const brevik::Rect& area) override;
  std::string title(const SongTab& song) override { return song.name(); }
  // "+": another song in this document.
  void bar_ui(const brevik::Rect& area, brevik::tiles::TileId tabs, std::span<const SongTab> keys) override;
  void closed(const SongTab& song) override { closed_.push_back(song.name()); }
  int domain(const SongTab& song) override;
  bool closable(const SongTab& song) override;

  const std::vector<std::string>& closed_songs() const { return closed_; }
  bool add_requested() const { return add_requested_; }

 private:
  App& app_;
  SongBody body_;
  std::vector<std::string> closed_;
  bool drawn_ = false;
  bool add_requested_ = false;
};

// The live document's own songs in its order, then its imported songs by name.
std::vector<SongTab> song_keys(const App& app);

// One frame of the song dock, `body` in the current song's pane; closed songs are
// removed and the "+" acts after it.
void songs_ui(App& app, const brevik::Rect& area, SongBody body);

// A new song in the live document whose tab stands right after the current song's.
void new_song(App& app);

}  // namespace tavrin::panels
