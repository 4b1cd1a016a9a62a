/*
 * Keeps the sheet's notes between calls and collects again only what may have changed. refresh
 * does nothing while the inputs match; otherwise it takes over notes gathered by of_tab, updates
 * the song piece by piece, or rebuilds everything. A shown song has two pieces per layer, its own
 * notes at 2 * index and its ghosts right after; an instance or motif as subject has a single
 * piece. Each piece is indexed by beat when collected, and reaching searches those indexes. The
 * note pointers handed out lead into the pieces, so they hold only until these are collected
 * again.
 */
#include "tavrin/ui/sheet/note_cache.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ranges>
#include <unordered_set>

#include "tavrin/app/app.hpp"
#include "tavrin/app/prepared_tab.hpp"

namespace tavrin::ui::sheet {

namespace {

using Layer = ostrel::track::multisong::Layer;
using KeptLayers = KeptModel::Layers;

// The beats a note covers as drawn (its sample's length when it has one), earliest
// first; none when either end is no number.
std::optional<std::pair<float, float>> beats_covered(const SheetNote& note) {
  const float start = note.start;
  const float end = note.start + note.length();
  if (std::isnan(start) || std::isnan(end)) return std::nullopt;
  return std::pair{std::min(start, end), std::max(start, end)};
}

bool shows_the_song(const App& app) { return !app.instance_subject && !app.motif_subject; }

bool places_layers(const Layer& layer) { return !layer.subtracks.empty(); }

// Whether the kept layer and the live one, known apart or the same, give the same
// notes of that part: a layer edited in one note keeps the ghosts of its placements.
bool holds_same_part(const std::shared_ptr<const Layer>& kept, const std::shared_ptr<const Layer>& live,
                     NoteCache::Part part) {
  // Without both layers nothing can be compared, so the part counts as changed and is collected
  // again.
  if (!kept || !live) return false;
  if (kept == live) return true;
  if (part == NoteCache::Part::Notes) return kept->notes == live->notes;
  // Ghosts come from what the layer places, so its own notes are not compared here.
  return kept->motifs == live->motifs && kept->subtracks == live->subtracks;
}

void add_groups(const std::vector<SheetNote>& notes, bool stacked, std::unordered_set<LaneGroup>& groups) {
  for (const SheetNote& note : notes) groups.insert(lane_group(note, stacked));
}

}  // namespace

// Compares what inputs_of records; the two must cover the same values, or refresh would keep
// outdated notes.
bool NoteCache::inputs_are(const App& app, bool stacked) const {
  if (!inputs_) return false;
  const Inputs& kept = *inputs_;
  return kept.model.matches(app) && kept.instance_subject == app.instance_subject &&
         kept.visible_layers == app.selected_tracks && kept.hovered_motif == app.hovered_motif &&
         kept.stacked == stacked;
}

NoteCache::Inputs NoteCache::inputs_of(const App& app, bool stacked) {
  return {ModelStamp::of(app), app.instance_subject, app.selected_tracks, app.hovered_motif, stacked};
}

NoteCache::Library NoteCache::library_of(const edit_song::Song& model) {
  // As a fresh tab of no file has it: the song the subject, nothing hovered or decoded.
  return {.document = 0,
          .song = model.song_name,
          .bpm = model.bpm,
          .sounds = model.sounds,
          .samples = model.samples,
          .motifs = model.motifs,
          .instance_subject = std::nullopt,
          .motif_subject = std::nullopt,
          .hovered_motif = std::nullopt,
          .path = std::nullopt,
          .decoded_samples = 0};
}

NoteCache::Library NoteCache::library_of(const App& app) {
  Library library = library_of(app.model());
  library.document = app.active_document_id;
  library.instance_subject = app.instance_subject;
  library.motif_subject = app.motif_subject;
  library.hovered_motif = app.hovered_motif;
  library.path = app.doc.document.path;
  library.decoded_samples = app.audio_cache.size();
  return library;
}

// The layers are not compared: an edit inside one leaves this true, and refresh can update by
// piece. A changed motif, sound, sample or tempo makes it false and leads to a full collection.
bool NoteCache::library_is(const App& app) const {
  if (!library_) return false;
  const Library& kept = *library_;
  const edit_song::Song& model = app.model();
  return kept.document == app.active_document_id && kept.song == model.song_name && kept.bpm == model.bpm &&
         kept.sounds == model.sounds && kept.samples == model.samples && kept.motifs == model.motifs &&
         kept.instance_subject == app.instance_subject &&
         kept.motif_subject == app.motif_subject && kept.hovered_motif == app.hovered_motif &&
         kept.path == app.doc.document.path && kept.decoded_samples == app.audio_cache.size();
}

// Works from the tab alone, without an App. inputs_ stays unset, so the first refresh can't pass
// inputs_are and goes on to takes_collected.
std::shared_ptr<NoteCache> NoteCache::of_tab(const PreparedTab& tab, bool stacked) {
  auto cache = std::make_shared<NoteCache>();
  const edit_song::Song& model = tab.document.content;
  // An empty set means that all layers are visible, as with app.selected_tracks.
  const std::set<std::size_t> every_layer;
  const std::optional<std::string> no_motif;
  cache->library_ = library_of(model);
  cache->collect_song({model, every_layer, no_motif}, &tab.start.model, stacked);
  cache->note_editable();
  cache->collected_with_tab_ = stacked;
  return cache;
}

// Whether the notes collected with the tab are those the sheet shows of it now:
// nothing but the tab's file and its place among the tabs is known to differ.
bool NoteCache::takes_collected(const App& app, bool stacked) {
  // The exchange makes this a single chance: the next call finds nothing collected. An empty
  // optional equals neither true nor false, so the test below also turns away a cache that did not
  // come from a tab.
  const std::optional<bool> collected = std::exchange(collected_with_tab_, std::nullopt);
  if (collected != stacked || !library_ || !app.selected_tracks.empty()) return false;
  // Document and path are taken over before the comparison, so only the other values can make it
  // fail. If it does, inputs_ is still unset and refresh rebuilds everything.
  library_->document = app.active_document_id;
  library_->path = app.doc.document.path;
  if (!library_is(app) || !collected_from(app.kept_live_model(), app.model().layers.size())) return false;
  inputs_ = inputs_of(app, stacked);
  return true;
}

void NoteCache::refresh(const App& app, bool stacked) {
  if (inputs_are(app, stacked) || takes_collected(app, stacked)) return;
  // Must be read before the next line overwrites inputs_. A change of stacking affects the lanes
  // of all notes, so it rules out the update by piece.
  const bool stacking_changed = !inputs_ || inputs_->stacked != stacked;
  inputs_ = inputs_of(app, stacked);
  if (shows_the_song(app) && !stacking_changed && library_is(app)) {
    collect_song(SongSource::of(app), app.kept_live_model(), stacked);
  } else {
    collect_everything(app, stacked);
  }
  note_editable();
}

void NoteCache::note_editable() {
  any_editable_ = std::ranges::any_of(pieces_, [](const Piece& piece) {
    return std::ranges::any_of(piece.notes, &SheetNote::editable);
  });
  // Counts the times the notes were collected, by of_tab or by refresh; taking over a tab's notes
  // does not add to it.
  ++collections_;
}

void NoteCache::collect_everything(const App& app, bool stacked) {
  pieces_.clear();
  // library_ stays empty while an instance or motif is the subject, so going back to the song
  // always collects it from scratch.
  library_.reset();
  other_layers_.clear();
  if (shows_the_song(app)) {
    library_ = library_of(app);
    collect_song(SongSource::of(app), app.kept_live_model(), stacked);
    return;
  }
  Piece& whole = pieces_.emplace_back();
  collect_sheet_notes(app, whole.notes);
  assign_stack_lanes(whole.notes, stacked);
  whole.order_by_start();
  ++lists_collected_;
}

// True only if every layer is the very object its notes were collected from, and the other layers
// are unchanged. Checking the even places is enough, since collect_song gives both pieces of a
// layer the same source.
bool NoteCache::collected_from(const KeptModel* kept, std::size_t layer_count) const {
  if (!kept || pieces_.size() != 2 * layer_count || kept->layers().size() != layer_count ||
      kept->other_layers() != other_layers_) {
    return false;
  }
  for (std::size_t index = 0; index < layer_count; ++index) {
    if (pieces_[2 * index].source != kept->layers()[index]) return false;
  }
  return true;
}

// Each layer's own notes, and the ghosts of what it places, are collected again
// when they may differ from those kept, and the lanes of every pitch row their notes
// were or now are on are given again.
void NoteCache::collect_song(const SongSource& song, const KeptModel* kept, bool stacked) {
  const auto& layers = song.model.layers;
  const KeptLayers* sources = kept ? &kept->layers() : nullptr;
  // Without a kept model the source is null, which holds_same_part never accepts, so every piece
  // is collected again.
  const auto source_of = [&](std::size_t index) {
    return sources && index < sources->size() ? (*sources)[index] : nullptr;
  };
  const bool was_empty = pieces_.empty();
  // A layer placed by another may have changed when any layer did.
  const bool any_layer_changed = !collected_from(kept, layers.size());
  const std::vector<bool> shown = shown_layers(layers);
  std::vector<Piece> before = std::exchange(pieces_, {});
  std::unordered_set<LaneGroup> regrouped;
  for (std::size_t index = 0; index < layers.size(); ++index) {
    const auto source = source_of(index);
    const bool visible = song.visible(index);
    for (const Part part : {Part::Notes, Part::Ghosts}) {
      // Layer 3 has its notes at place 6 and its ghosts at 7. A hidden layer still gets both
      // pieces, left empty, so that these places hold for the layers after it.
      const std::size_t place = 2 * index + (part == Part::Ghosts ? 1 : 0);
      if (place < before.size()) {
        Piece& old = before[place];
        const bool same_place = old.shown == shown[index] && old.visible == visible;
        // Ghosts show other layers' content, so a piece with placements is redone after a change
        // to any layer, even when its own layer is the same.
        const bool refollows = part == Part::Ghosts && any_layer_changed && places_layers(layers[index]);
        if (same_place && !refollows && holds_same_part(old.source, source, part)) {
          // The content matches but the object may be a new one; storing it lets the next
          // collected_from succeed by comparing pointers.
          old.source = source;
          pieces_.push_back(std::move(old));
          continue;
        }
        // The rows the old notes leave need new lanes as well, not just the rows the new notes
        // arrive on.
        add_groups(old.notes, stacked, regrouped);
      }
      Piece& piece = pieces_.emplace_back();
      piece.source = source;
      piece.visible = visible;
      piece.shown = shown[index];
      if (piece.shown && part == Part::Notes) collect_layer_notes(song, index, piece.notes);
      if (piece.shown && part == Part::Ghosts) collect_layer_ghosts(song, index, piece.notes);
      add_groups(piece.notes, stacked, regrouped);
      piece.order_by_start();
      ++lists_collected_;
    }
  }
  // After layers were removed, the old pieces beyond the new count were never visited above, yet
  // their notes also free lanes.
  for (std::size_t place = pieces_.size(); place < before.size(); ++place) {
    add_groups(before[place].notes, stacked, regrouped);
  }
  other_layers_ = kept ? kept->other_layers() : KeptLayers{};
  const std::vector<std::vector<SheetNote>*> all = lists();
  // With no pieces before, no set of changed rows is passed and the lanes are given for all notes.
  assign_stack_lanes(all, stacked, was_empty ? nullptr : &regrouped);
}

std::vector<std::vector<SheetNote>*> NoteCache::lists() {
  std::vector<std::vector<SheetNote>*> all;
  all.reserve(pieces_.size());
  for (Piece& piece : pieces_) all.push_back(&piece.notes);
  return all;
}

// Layer by layer, own notes before ghosts, each piece in the order it was collected; reaching
// keeps to the same order.
std::vector<const SheetNote*> NoteCache::in_order() const {
  std::vector<const SheetNote*> all;
  for (const Piece& piece : pieces_) {
    for (const SheetNote& note : piece.notes) all.push_back(&note);
  }
  return all;
}

// Notes already sorted by first beat need no index list, and by_first stays empty. Otherwise
// by_first lists them in that order, leaving out notes whose beats are no number; a single such
// note is enough to require the list.
void NoteCache::Piece::order_by_start() {
  const auto first_beat = [&](std::uint32_t note) { return beats_covered(notes[note])->first; };
  by_first.clear();
  notes_in_order = true;
  float previous = -INFINITY;
  for (std::size_t i = 0; i < notes.size() && notes_in_order; ++i) {
    const auto covered = beats_covered(notes[i]);
    notes_in_order = covered && covered->first >= previous;
    if (covered) previous = covered->first;
  }
  if (!notes_in_order) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (beats_covered(notes[i])) by_first.push_back(static_cast<std::uint32_t>(i));
    }
    std::ranges::stable_sort(by_first, std::less{}, first_beat);
  }
  furthest_last.resize(notes_in_order ? notes.size() : by_first.size());
  float furthest = -INFINITY;
  for (std::size_t k = 0; k < furthest_last.size(); ++k) {
    // A running maximum of the last beats: ends at 4, 2 and 6 give 4, 4 and 6. Unlike the ends
    // themselves it never falls, so reaching can search it by halving.
    furthest = std::max(furthest, beats_covered(notes[ordered(k)])->second);
    furthest_last[k] = furthest;
  }
}

// Finds the notes that touch the range, both ends included. For notes over 0 to 8, 1 to 2 and 5 to
// 6 and the range 4 to 5, the searches leave all three as candidates, and the check on the last
// beat drops the second. The result lives in reached_, so the next call overwrites it.
std::span<const SheetNote* const> NoteCache::reaching(double first, double last) {
  reached_.clear();
  std::vector<std::uint32_t> in_piece;
  for (const Piece& piece : pieces_) {
    const auto beats = [&](std::size_t k) { return *beats_covered(piece.notes[piece.ordered(k)]); };
    // Before `from` every note ends before `first`; from `to` on every note starts after `last`.
    const auto from = static_cast<std::size_t>(
        std::ranges::partition_point(piece.furthest_last, [&](float furthest) { return furthest < first; }) -
        piece.furthest_last.begin());
    const auto ordered = std::views::iota(std::size_t{0}, piece.ordered_count());
    const auto to = static_cast<std::size_t>(
        std::ranges::partition_point(ordered, [&](std::size_t k) { return beats(k).first <= last; }) - ordered.begin());
    in_piece.clear();
    for (std::size_t k = from; k < to; ++k) {
      if (beats(k).second >= first) in_piece.push_back(piece.ordered(k));
    }
    // Candidates come by first beat; sorting their indexes restores the order of the piece.
    std::ranges::sort(in_piece);
    for (const std::uint32_t note : in_piece) reached_.push_back(&piece.notes[note]);
  }
  return reached_;
}

}  // namespace tavrin::ui::sheet
