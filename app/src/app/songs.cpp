/*
 * Adds, removes, switches and opens songs, and packs one kind of library item into text. Whenever
 * the current song changes here, reset_song_view() clears the selection and stops playback, since
 * both belonged to the song being left. Adding and removing also reserialize the document, while
 * switching only sets song_changed.
 */
#include "tavrin/app/app.hpp"

#include <algorithm>

#include "tavrin/edit/names.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin {

void App::reset_song_view() {
  clear_song_selection();
  stop_playback();
}

void App::switch_song(const std::string& name) {
  if (name == model().song_name) return;
  model().switch_song(name);
  reset_song_view();
  song_changed = true;
}

void App::add_song() {
  const auto& order = model().song_order;
  // A jump names its target song by one word.
  const auto first = static_cast<std::uint32_t>(order.size() + 1);
  const std::string name = editing::numbered_name("song", "", first, "song", [&](const std::string& taken) {
    return std::ranges::find(order, taken) != order.end();
  });
  model().add_song(name);
  reset_song_view();
  reserialize();
}

void App::remove_song(const std::string& name) {
  if (model().song_order.size() <= 1) {
    set_status("A document needs at least one song");
    return;
  }
  model().remove_song(name);
  reset_song_view();
  reserialize();
  set_status("Removed song \"" + name + "\"");
}

// Looks in the active document first, then in the other open ones, and only then for the file
// recorded as the song's origin, so a document that is already open is not loaded again.
void App::open_imported_song(const std::string& name) {
  if (std::ranges::find(model().song_order, name) != model().song_order.end()) {
    switch_song(name);
    return;
  }
  for (std::size_t index = 0; index < documents.size(); ++index) {
    if (index == active_document) continue;
    const auto& order = documents[index].doc.document.content.song_order;
    if (std::ranges::find(order, name) != order.end()) {
      // The document must become active first, because switch_song() works on the active model.
      activate_document(index);
      switch_song(name);
      return;
    }
  }
  const auto origin = model().imported_song_origins.find(name);
  if (origin == model().imported_song_origins.end()) {
    set_status("Couldn't find the file that defines \"" + name + "\"");
    return;
  }
  const std::string source = origin->second;
  std::filesystem::path path = source;
  // A relative source is taken from the document's folder, so "lib/b" beside "songs/a" gives
  // "songs/lib/b". An absolute source replaces the folder entirely.
  if (doc.document.path && doc.document.path->has_parent_path()) path = doc.document.path->parent_path() / source;
  std::error_code error;
  // With an error code, exists() returns false instead of throwing, so a path that cannot be
  // checked is reported as gone too.
  if (!std::filesystem::exists(path, error)) {
    set_status(source + " is gone \u2014 it defines \"" + name + "\"");
    return;
  }
  io::load_path(*this, path);
  switch_song(name);
}

std::string App::pack_track(Pack kind) const {
  // The pack starts as an empty song and receives copies of one kind only, so the live model is
  // not touched.
  edit_song::Song pack;
  const edit_song::Song& live = model();
  switch (kind) {
    case Pack::Sounds:
      pack.sounds = live.sounds;
      for (const auto& [name, sound] : live.sounds) pack.own_sounds.insert(name);
      break;
    case Pack::Waves: pack.waves = live.waves; break;
    case Pack::Motifs: pack.motifs = live.motifs; break;
    case Pack::Tunings: pack.tunings = live.tunings; break;
    case Pack::Scales: pack.scales = live.scales; break;
  }
  return pack.serialize();
}

}  // namespace tavrin
