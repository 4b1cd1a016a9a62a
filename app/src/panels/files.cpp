/*
 * Shows the open documents as tabs with the active document's songs beneath. For each frame
 * files_ui takes the dock out of the app, matches its tabs to the open documents, draws it through
 * a fresh Files, and puts it back. Clicks on close and "+" are only noted while drawing and
 * carried out afterwards.
 */
#include "tavrin/panels/files.hpp"

#include "brevik/accent/accent.hpp"
#include "brevik/dock/one_bar.hpp"
#include "brevik/dock/ui.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/save.hpp"
#include "tavrin/panels/songs.hpp"

namespace tavrin::panels {

namespace {

bool in_conflict(const App& app, std::size_t index) {
  // The active document's conflict is read from the app itself, not from its entry in the list.
  if (index == app.active_document) return app.conflict.has_value();
  return app.documents[index].conflict.has_value();
}

}  // namespace

void Files::ui(const std::uint64_t& id, const brevik::Rect& area) {
  // One Files serves one call of files_ui, so a single document is activated and drawn in it,
  // however many panes ask.
  if (drawn_) return;
  drawn_ = true;
  if (const auto index = app_.index_of_document(id)) app_.activate_document(*index);
  songs_ui(app_, area, body_);
}

std::string Files::title(const std::uint64_t& id) {
  const auto index = app_.index_of_document(id);
  if (!index) return "untitled";
  std::string title = app_.document_title(*index);
  if (in_conflict(app_, *index)) title = "\u26A0 " + title;
  if (app_.document_has_unsaved_changes(*index)) title += " \u2022";
  return title;
}

void Files::bar_ui(const brevik::Rect&, brevik::tiles::TileId, std::span<const std::uint64_t>) {
  const brevik::widgets::Response plus = brevik::widgets::button("New document", "+");
  brevik::widgets::hover_text(plus, "New document (Ctrl+T)");
  if (plus.clicked) new_requested_ = true;
}

int Files::domain(const std::uint64_t& id) {
  const auto index = app_.index_of_document(id);
  return index && app_.document_is_import(*index) ? brevik::accent::grey_domain : 2;
}

std::vector<std::uint64_t> document_keys(const App& app) {
  std::vector<brevik::dock::OpenDocument> open;
  for (const DocumentState& parked : app.documents) open.push_back({parked.id, parked.is_import});
  return brevik::dock::shown_documents(open, 0, open.size(), app.active_document, app.active_document_id);
}

void files_ui(App& app, const brevik::Rect& area, SongBody body) {
  std::optional<brevik::dock::Dock<std::uint64_t>> dock = std::move(app.document_dock);
  // Must leave a dock in place even when the app had none, as the next line dereferences it.
  keep_documents(dock, document_keys(app));
  dock->focus_or_add(app.active_document_id);
  Files files(app, body);
  dock->ui(area, files);
  // Goes before new_file, which inserts its tab into the app's dock; a tab added earlier would be
  // overwritten here.
  app.document_dock = std::move(dock);
  close_tabs(app, files.closed_ids());
  if (files.new_requested()) new_file(app);
}

void close_tabs(App& app, std::span<const std::uint64_t> ids) {
  // Each id is looked up again: closing one document shifts the others' places.
  for (const std::uint64_t id : ids) {
    if (const auto index = app.index_of_document(id)) io::close_tab_at(app, *index);
  }
}

void new_file(App& app) {
  // Read before new_song makes another document active, so that the new tab can go next to this
  // one.
  const std::uint64_t previous = app.active_document_id;
  io::new_song(app);
  if (app.document_dock) app.document_dock->insert_next_to(app.active_document_id, previous);
}

}  // namespace tavrin::panels
