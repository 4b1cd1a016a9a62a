#pragma once
// The document dock: one tab per open document, keyed by the document's id, the
// active document's tab holding the song dock. Documents opened in the background as
// imports show a (grey) tab only while they are the live document.

#include <cstdint>
#include <string>
#include <vector>

#include "brevik/dock/panes.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/panels/songs.hpp"

namespace tavrin::panels {

class Files final : public brevik::dock::Panes<std::uint64_t> {
 public:
  Files(App& app, SongBody body) : app_(app), body_(body) {}

  // The song dock of the document with `body` in its song pane (at most one document
  // body a frame).
  void ui(const std::uint64_t& id, const brevik::Rect& area) override;
  // "{file name or untitled}", with "⚠ " in front while the document is in conflict
  // and " •" after it while it has unsaved work.
  std::string title(const std::uint64_t& id) override;
  // "+": a new document next to the active one.
  void bar_ui(const brevik::Rect& area, brevik::tiles::TileId tabs, std::span<const std::uint64_t> keys) override;
  void closed(const std::uint64_t& id) override { closed_.push_back(id); }
  int domain(const std::uint64_t& id) override;

  const std::vector<std::uint64_t>& closed_ids() const { return closed_; }
  bool new_requested() const { return new_requested_; }

 private:
  App& app_;
  SongBody body_;
  std::vector<std::uint64_t> closed_;
  bool drawn_ = false;
  bool new_requested_ = false;
};

// The ids the document dock shows, in document order: every document but those
// opened as imports, which show only while live.
std::vector<std::uint64_t> document_keys(const App& app);

// One frame of the document dock filling the area, `body` under the song toolbar of
// the current song's pane (`docked_body` in the editor's window); closes and the "+"
// act after it.
void files_ui(App& app, const brevik::Rect& area, SongBody body);

// The close requests of the tabs the user closed, in order: a document without
// unsaved work closes at once, otherwise the question about it is asked. Ids of
// documents no longer open are skipped.
void close_tabs(App& app, std::span<const std::uint64_t> ids);

// A new untitled document whose tab stands right after the previously live one.
void new_file(App& app);

}  // namespace tavrin::panels
