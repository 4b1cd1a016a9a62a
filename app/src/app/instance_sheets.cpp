/*
 * Keeps what points at a motif placement right when placements move or go. A placement is known by
 * its layer and its index there, and a PlacementMove turns an old pair into the new one or into
 * nothing. follow_moved_placements sends the app's subjects, stored views and dock panels through
 * the same move. It must run once for each edit, as a second pass would shift the pairs again.
 */
#include "tavrin/app/instance_sheets.hpp"

#include <vector>

#include "tavrin/app/app.hpp"

namespace tavrin {

namespace {

using Instance = SheetSubject::Instance;

// The subject once the placements moved; none for the sheet of a placement gone.
std::optional<SheetSubject> moved_subject(const SheetSubject& subject, const PlacementMove& move) {
  const auto* instance = std::get_if<Instance>(&subject.value);
  // Subjects that are not placements carry no index to shift and pass unchanged.
  if (instance == nullptr) return subject;
  const auto place = move({instance->layer, instance->instance});
  if (!place) return std::nullopt;
  return SheetSubject{Instance{place->first, place->second}};
}

SheetSubject kept_or_song(const SheetSubject& subject, const PlacementMove& move) {
  return moved_subject(subject, move).value_or(SheetSubject{});
}

std::optional<panels::PanelKind> moved_panel(const panels::PanelKind& kind, const PlacementMove& move) {
  const auto* sheet = std::get_if<panels::PanelKind::Sheet>(&kind.kind);
  if (sheet == nullptr) return kind;
  const auto subject = moved_subject(sheet->subject, move);
  if (!subject) return std::nullopt;
  return panels::PanelKind{panels::PanelKind::Sheet{*subject}};
}

void follow_in_dock(brevik::dock::Dock<panels::PanelKind>& dock, const PlacementMove& move) {
  // Closed under their old keys first: a moved key may take one of theirs.
  std::vector<panels::PanelKind> closed;
  for (const auto& [tile, key] : dock.layout.keys) {
    if (!moved_panel(key, move)) closed.push_back(key);
  }
  for (const auto& key : closed) dock.hide(key);
  // The dereference relies on hide having taken each key without a new place out of the layout.
  for (auto& [tile, key] : dock.layout.keys) key = *moved_panel(key, move);
  // A remembered entry is dropped as soon as its key changes at all; it is not carried over to the
  // new key.
  std::erase_if(dock.remembered, [&](const auto& entry) { return moved_panel(entry.first, move) != entry.first; });
}

}  // namespace

void follow_moved_placements(App& app, const PlacementMove& move) {
  // A current sheet whose placement is gone hands over to the song first, so its
  // view state is put away under the key that is dropped below.
  if (!moved_subject(app.sheet_subject, move)) app.enter_subject(SheetSubject{});
  // An empty answer from the move also clears instance_subject.
  if (app.instance_subject) app.instance_subject = move(*app.instance_subject);
  app.sheet_subject = kept_or_song(app.sheet_subject, move);
  app.view_subject = kept_or_song(app.view_subject, move);
  app.active_sheet_subject = kept_or_song(app.active_sheet_subject, move);
  if (app.pending_panel_focus) app.pending_panel_focus = moved_panel(*app.pending_panel_focus, move);
  // Rebuilt as a new map because keys cannot be changed in place, and a new key may equal an old
  // one: when placement 1 goes, placement 2 takes its key.
  std::map<SheetSubject, SheetView> views;
  for (auto& [subject, view] : app.sheet_views) {
    if (auto moved = moved_subject(subject, move)) views.emplace(std::move(*moved), view);
  }
  app.sheet_views = std::move(views);
  if (app.panel_dock) follow_in_dock(*app.panel_dock, move);
}

PlacementMove layers_moved(editing::LayerMove move) {
  // The index inside the layer is kept; a layer without a new place takes its placements with it.
  return [move = std::move(move)](PlacementPlace place) -> std::optional<PlacementPlace> {
    const auto layer = move(place.first);
    if (!layer) return std::nullopt;
    return PlacementPlace{*layer, place.second};
  };
}

PlacementMove placement_removed(PlacementPlace removed) {
  return [removed](PlacementPlace place) -> std::optional<PlacementPlace> {
    // With {0,2} removed, {0,1} and {1,5} stay, {0,2} has no place left and {0,3} becomes {0,2}.
    if (place.first != removed.first || place.second < removed.second) return place;
    if (place.second == removed.second) return std::nullopt;
    return PlacementPlace{place.first, place.second - 1};
  };
}

}  // namespace tavrin
