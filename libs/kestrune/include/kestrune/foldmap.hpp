#pragma once
// The folded view of a text for one frame: the shown text (folded sections left
// out), the mapping of positions between it and the full text, and the writing
// back of an edit made in the shown text.

#include "kestrune/folding.hpp"
#include "kestrune/lines.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::foldmap {

// Where an edit of the shown text lies: shown lines [first_line, old_end) became the
// edited text's lines [first_line, new_end), and full lines [full_start, full_end)
// are what they replace.
struct ShownEdit {
  std::size_t first_line = 0;
  std::size_t old_end = 0;
  std::size_t new_end = 0;
  std::size_t full_start = 0;
  std::size_t full_end = 0;

  bool changes_nothing() const { return first_line == old_end && first_line == new_end; }
};

class FoldMap {
 public:
  FoldMap(std::string_view text, const folding::FoldSet& folds);

  std::vector<std::size_t> lines;         // full line shown by each shown line
  std::vector<std::size_t> shown_starts;  // character start of each shown line
  std::vector<std::size_t> full_starts;   // character start of each full line
  std::string shown_text;

  // Another version of the full text seen through this map's shown lines.
  std::string shown_version(std::string_view text) const;
  // Writes an edit of the shown text back into the full text.
  void apply_shown(std::string& full, std::string_view edited) const;
  ShownEdit locate_edit(std::string_view edited) const;

  std::size_t to_shown(std::size_t full_position) const;
  std::size_t to_full(std::size_t shown_position) const;
  // The line of the full text that `apply_shown` made which holds a line of the
  // edited shown text.
  std::size_t full_line_after(const ShownEdit& edit, std::size_t edited_line) const;

  // 1-based full line numbers of the shown lines.
  std::vector<std::size_t> shown_numbers() const;
  bool hides_lines() const { return lines.size() != full_starts.size(); }

};

// Positions of an edited shown text carried into the full text that the edit was
// written back into, the column limited to its line.
class EditedPositions {
 public:
  EditedPositions(const FoldMap& map, std::string_view edited, std::string_view new_full);
  std::size_t to_full(std::size_t shown_position) const;

 private:
  const FoldMap& map_;
  ShownEdit edit_;
  lines::LineIndex shown_;
  lines::LineIndex full_;
};

}  // namespace kestrune::foldmap
