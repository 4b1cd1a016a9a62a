#pragma once
// The sheet's notes, collected and given their lanes once and kept while what they
// are made of stays as it was: the document's content (every change of it is
// published, which the document counts), the tab, the song, the subject, the set of
// visible layers, the hovered motif, the decoded samples and whether each layer has
// a band of its own. A frame that changed none of these, a playing frame among them,
// walks no note of the song: it asks for the notes that reach a span of beats,
// found by a binary search over the notes ordered by their first beat.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tavrin/ui/sheet/model_stamp.hpp"
#include "tavrin/ui/sheet/notes.hpp"

namespace tavrin {
class App;
}

namespace tavrin::ui::sheet {

class NoteCache {
 public:
  // Collects the notes again when one of their inputs changed since the last call.
  void refresh(const App& app, bool stacked);

  // The notes in the order `collect_sheet_notes` gives them, lanes assigned.
  const std::vector<SheetNote>& notes() const { return notes_; }
  // Whether any of them is editable, wherever it lies.
  bool any_editable() const { return any_editable_; }
  // How many times the notes were collected: once per change of their inputs.
  std::uint64_t collections() const { return collections_; }

  // The places of the notes whose span of beats meets [first, last], in collected
  // order, valid until the next call. A note whose span is no number meets none.
  std::span<const std::size_t> reaching(double first, double last);

 private:
  struct Inputs {
    ModelStamp model;
    std::optional<std::pair<std::size_t, std::size_t>> instance_subject;
    std::set<std::size_t> visible_layers;
    std::optional<std::string> hovered_motif;
    bool stacked = false;
  };
  // Compares in place, so that a frame whose inputs are unchanged copies nothing.
  bool inputs_are(const App& app, bool stacked) const;
  static Inputs inputs_of(const App& app, bool stacked);
  void order_by_start();

  struct Span {
    double first = 0.0;
    double last = 0.0;
    std::size_t note = 0;
  };

  std::optional<Inputs> inputs_;
  std::vector<SheetNote> notes_;
  std::vector<Span> by_first_;        // placed notes, by first beat
  std::vector<double> furthest_last_;  // the latest last beat up to each of them
  std::vector<std::size_t> reached_;   // kept from frame to frame, as it is as long
  bool any_editable_ = false;
  std::uint64_t collections_ = 0;
};

}  // namespace tavrin::ui::sheet
