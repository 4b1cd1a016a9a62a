#pragma once
// The sheet's notes, collected and given their lanes once and kept while what they
// are made of stays as it was: the document's content (every change of it is
// published, which the document counts), the tab, the song, the subject, the set of
// visible layers, the hovered motif, the decoded samples and whether each layer has
// a band of its own. A frame that changed none of these, a playing frame among them,
// walks no note of the song: it asks for the notes that reach a span of beats,
// found by a binary search over the notes ordered by their first beat.
//
// The song's notes are kept layer by layer, a layer's own notes apart from the
// ghosts of its placements. After an edit of some layers only what changed of them is
// collected again, and only the lanes of the pitch rows their notes were
// or are on are given again: a layer that is the same object of the undo history's
// states before and after the edit did not change. Whatever else the notes are made
// of (the library the ghosts and sample lengths come from, the subject, the hovered
// motif, the decoded samples) collects every layer again when it changes.
//
// A tab opened from a file or a link brings its notes collected where the tab was
// made, away from the window's thread, so that the frame showing a large song for
// the first time does not collect it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/song/sample.hpp"
#include "ostrel/song/sound.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "tavrin/ui/sheet/model_stamp.hpp"
#include "tavrin/ui/sheet/notes.hpp"

namespace tavrin {
class App;
class KeptModel;
struct PreparedTab;
}

namespace tavrin::ui::sheet {

class NoteCache {
 public:
  // The notes of a tab's song collected where the tab is made, away from the window's
  // thread, as the sheet shows a fresh tab: the song the subject, every layer at full
  // strength, no motif hovered and no sample decoded. The first refresh takes them as
  // they are when the tab it meets is shown just so, and collects them again otherwise.
  static std::shared_ptr<NoteCache> of_tab(const PreparedTab& tab, bool stacked);

  // Collects the notes again when one of their inputs changed since the last call.
  void refresh(const App& app, bool stacked);

  // The notes in the order `collect_sheet_notes` gives them, lanes assigned.
  std::vector<const SheetNote*> in_order() const;
  // Whether any of them is editable, wherever it lies.
  bool any_editable() const { return any_editable_; }
  // How many times the notes were collected: once per change of their inputs.
  std::uint64_t collections() const { return collections_; }
  // How many lists of notes were collected in all: a layer's, or the whole list of a
  // subject other than the song.
  std::uint64_t lists_collected() const { return lists_collected_; }

  // The notes whose span of beats meets [first, last], in collected order, valid
  // until the next call. A note whose span is no number meets none.
  std::span<const SheetNote* const> reaching(double first, double last);

  // The two lists a layer of the song gives: its own notes, and the ghosts of what it
  // places.
  enum class Part { Notes, Ghosts };

 private:
  // The notes of one part of a layer of the song (or every note of another
  // subject), with what they were collected from and their order by first beat.
  struct Piece {
    std::shared_ptr<const ostrel::track::multisong::Layer> source;  // none when not known
    bool visible = false;
    bool shown = false;
    std::vector<SheetNote> notes;
    // The notes whose span is a number, by first beat: their indices, or none kept
    // when they are all such and already come in that order, as a layer's mostly do.
    // A piece never holds four billion notes.
    std::vector<std::uint32_t> by_first;
    bool notes_in_order = false;
    std::vector<float> furthest_last;  // the latest last beat up to each of them

    void order_by_start();
    std::size_t ordered_count() const { return furthest_last.size(); }
    std::uint32_t ordered(std::size_t k) const { return notes_in_order ? static_cast<std::uint32_t>(k) : by_first[k]; }
  };

  // What every piece is made of beside its own layer. Compared in place, so that a
  // frame whose inputs are unchanged copies nothing.
  struct Inputs {
    ModelStamp model;
    std::optional<std::pair<std::size_t, std::size_t>> instance_subject;
    std::set<std::size_t> visible_layers;
    std::optional<std::string> hovered_motif;
    bool stacked = false;
  };
  struct Library {
    std::uint64_t document = 0;
    std::string song;
    float bpm = 0.0f;
    std::map<std::string, ostrel::song::Sound> sounds;
    std::map<std::string, ostrel::song::Sample> samples;
    std::map<std::string, std::vector<ostrel::song::Note>> motifs;
    std::optional<std::pair<std::size_t, std::size_t>> instance_subject;
    std::optional<std::string> motif_subject;
    std::optional<std::string> hovered_motif;
    std::optional<std::filesystem::path> path;
    std::size_t decoded_samples = 0;

    bool operator==(const Library&) const = default;
  };
  bool inputs_are(const App& app, bool stacked) const;
  static Inputs inputs_of(const App& app, bool stacked);
  static Library library_of(const App& app);
  bool library_is(const App& app) const;

  static Library library_of(const edit_song::Song& model);
  bool takes_collected(const App& app, bool stacked);
  // Whether every piece was collected from the kept model's layers as they are.
  bool collected_from(const KeptModel* kept, std::size_t layer_count) const;

  void collect_everything(const App& app, bool stacked);
  void collect_song(const SongSource& source, const KeptModel* kept, bool stacked);
  void note_editable();
  std::vector<std::vector<SheetNote>*> lists();

  std::optional<Inputs> inputs_;
  // Whether the notes were collected where their tab was made, with these stacked or
  // not, and are yet to be taken by a refresh.
  std::optional<bool> collected_with_tab_;
  std::optional<Library> library_;  // kept only while the song is the subject
  std::vector<std::shared_ptr<const ostrel::track::multisong::Layer>> other_layers_;
  std::vector<Piece> pieces_;
  std::vector<const SheetNote*> reached_;  // kept from frame to frame, as it is as long
  bool any_editable_ = false;
  std::uint64_t collections_ = 0;
  std::uint64_t lists_collected_ = 0;
};

}  // namespace tavrin::ui::sheet
