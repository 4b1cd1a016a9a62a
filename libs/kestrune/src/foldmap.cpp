/*
 * Maps between a full text and the version shown with folded lines left out. The constructor
 * records where each full line and each shown line starts, counted in characters. An edit made in
 * the shown text is narrowed to a range of changed lines, which is then replaced in the full text
 * so that hidden lines elsewhere survive. Positions are carried over as a line and a column.
 */
#include "kestrune/foldmap.hpp"

#include "kestrune/chars.hpp"
#include <algorithm>

namespace kestrune::foldmap {

FoldMap::FoldMap(std::string_view text, const folding::FoldSet& folds) {
  const std::vector<std::string_view> pieces = lines::split(text);
  const std::vector<bool> hidden = folds.empty() ? std::vector<bool>(pieces.size(), false) : folds.hidden_lines(pieces);
  full_starts.reserve(pieces.size());
  std::size_t full_position = 0;
  std::size_t shown_position = 0;
  std::vector<std::string_view> shown;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t length = chars::count(pieces[i]);
    full_starts.push_back(full_position);
    full_position += length + 1;
    if (hidden[i]) continue;
    lines.push_back(i);
    shown_starts.push_back(shown_position);
    shown_position += length + 1;
    shown.push_back(pieces[i]);
  }
  shown_text = shown.size() == pieces.size() ? std::string(text) : lines::join(shown);
}

// Applies the stored line choice to another text, whose folds are not looked at; lines past its
// end are left out.
std::string FoldMap::shown_version(std::string_view text) const {
  const std::vector<std::string_view> pieces = lines::split(text);
  std::vector<std::string_view> shown;
  shown.reserve(lines.size());
  for (const std::size_t line : lines) {
    if (line < pieces.size()) shown.push_back(pieces[line]);
  }
  return lines::join(shown);
}

ShownEdit FoldMap::locate_edit(std::string_view edited) const {
  // Before :: only namespaces and types are looked up, so lines here is the namespace although the
  // class has a member of that name.
  const std::vector<std::string_view> old_lines = lines::split(shown_text);
  const std::vector<std::string_view> new_lines = lines::split(edited);
  ShownEdit edit;
  const std::size_t common = std::min(old_lines.size(), new_lines.size());
  while (edit.first_line < common && old_lines[edit.first_line] == new_lines[edit.first_line]) ++edit.first_line;
  edit.old_end = old_lines.size();
  edit.new_end = new_lines.size();
  // Neither end may pass first_line, or a repeated line would count as both prefix and suffix.
  while (edit.old_end > edit.first_line && edit.new_end > edit.first_line &&
         old_lines[edit.old_end - 1] == new_lines[edit.new_end - 1]) {
    --edit.old_end;
    --edit.new_end;
  }
  // Shown line i exists whenever the edit did not only add lines after the last one.
  edit.full_start = edit.first_line < lines.size() ? lines[edit.first_line] : full_starts.size();
  // The end follows the last replaced shown line directly. Lines hidden between replaced lines are
  // therefore replaced too, but those hidden after the last one are kept. A pure insertion gives
  // an empty range.
  edit.full_end = edit.old_end > edit.first_line ? lines[edit.old_end - 1] + 1 : edit.full_start;
  return edit;
}

void FoldMap::apply_shown(std::string& full, std::string_view edited) const {
  const ShownEdit edit = locate_edit(edited);
  if (edit.changes_nothing()) return;
  const std::vector<std::string_view> full_lines = lines::split(full);
  const std::vector<std::string_view> new_lines = lines::split(edited);
  // The range comes from the text the map was built on, so it is clamped to the lines that full
  // has now.
  const std::size_t start = std::min(edit.full_start, full_lines.size());
  const std::size_t end = std::clamp(edit.full_end, start, full_lines.size());
  std::vector<std::string_view> joined(full_lines.begin(), full_lines.begin() + static_cast<std::ptrdiff_t>(start));
  joined.insert(joined.end(), new_lines.begin() + static_cast<std::ptrdiff_t>(edit.first_line),
                new_lines.begin() + static_cast<std::ptrdiff_t>(edit.new_end));
  joined.insert(joined.end(), full_lines.begin() + static_cast<std::ptrdiff_t>(end), full_lines.end());
  // The pieces are views into full and edited, so full may only be overwritten once the joined
  // text is complete.
  full = lines::join(joined);
}

namespace {

// The last entry of an ascending list that is <= value (0 when none is).
std::size_t last_at_or_before(const std::vector<std::size_t>& starts, std::size_t value) {
  const auto after = std::upper_bound(starts.begin(), starts.end(), value);
  return after == starts.begin() ? 0 : static_cast<std::size_t>(after - starts.begin()) - 1;
}

}  // namespace

std::size_t FoldMap::to_shown(std::size_t full_position) const {
  if (lines.empty()) return 0;
  const std::size_t full_line = last_at_or_before(full_starts, full_position);
  const std::size_t column = full_position - full_starts[full_line];
  // A hidden line maps to the last shown line above it: its folded heading.
  const std::size_t shown_line = last_at_or_before(lines, full_line);
  return shown_starts[shown_line] + column;
}

std::size_t FoldMap::to_full(std::size_t shown_position) const {
  if (lines.empty()) return 0;
  const std::size_t shown_line = last_at_or_before(shown_starts, shown_position);
  return full_starts[lines[shown_line]] + (shown_position - shown_starts[shown_line]);
}

std::size_t FoldMap::full_line_after(const ShownEdit& edit, std::size_t edited_line) const {
  if (edited_line < edit.first_line) return lines[edited_line];
  if (edited_line < edit.new_end) return edit.full_start + (edited_line - edit.first_line);
  // After the edit: the same shown line as before it, moved by the lines it added.
  const std::size_t old_line = edited_line - edit.new_end + edit.old_end;
  const std::size_t old_full = old_line < lines.size() ? lines[old_line] : full_starts.size();
  return old_full + (edit.new_end - edit.first_line) - (edit.full_end - edit.full_start);
}

EditedPositions::EditedPositions(const FoldMap& map, std::string_view edited, std::string_view new_full)
    : map_(map), edit_(map.locate_edit(edited)), shown_(edited), full_(new_full) {}

// Goes by line and column because hidden lines shift character offsets. new_full must already
// contain the edit, since the line number refers to it.
std::size_t EditedPositions::to_full(std::size_t shown_position) const {
  const std::size_t position = std::min(shown_position, shown_.char_count());
  const std::size_t edited_line = shown_.line_of(position);
  const std::size_t column = position - shown_.start(edited_line);
  return full_.position(map_.full_line_after(edit_, edited_line), column);
}

std::vector<std::size_t> FoldMap::shown_numbers() const {
  std::vector<std::size_t> numbers;
  numbers.reserve(lines.size());
  for (const std::size_t line : lines) numbers.push_back(line + 1);
  return numbers;
}

}  // namespace kestrune::foldmap
