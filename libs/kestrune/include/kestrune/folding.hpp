#pragma once
// Folding by headings: a line of one or more '#' and a space. Folding a heading hides
// the lines under it down to the next heading of the same or a higher rank.

#include <cstddef>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune::folding {

std::optional<std::size_t> heading_level(std::string_view line);
std::optional<std::size_t> level(std::string_view line);
bool is_heading(std::string_view line);

class FoldSet {
 public:
  // Folds a heading line; true when it was not folded before.
  bool fold(std::string_view text, std::size_t line);
  // Flips the fold of a heading line; false (and no change) for any other line.
  bool toggle(std::string_view text, std::size_t line);
  bool unfold(std::size_t line);
  void clear() { lines_.clear(); }
  bool is_folded(std::size_t line) const { return lines_.contains(line); }
  bool empty() const { return lines_.empty(); }
  const std::set<std::size_t>& lines() const { return lines_; }

  std::set<std::size_t> hidden(std::string_view text) const;
  std::vector<bool> hidden_lines(const std::vector<std::string_view>& lines) const;
  bool is_hidden(std::string_view text, std::size_t line) const;

  // Renumbers after `removed` lines at `at` were replaced by `inserted` lines.
  void shift(std::size_t at, std::size_t removed, std::size_t inserted);

  // Unfolds every heading that encloses the line, the line itself included.
  void reveal(const std::vector<std::string_view>& lines, std::size_t line);
  // The folds that still sit on heading lines of an edited text, by line number.
  FoldSet carried_to(std::string_view text) const;

 private:
  std::set<std::size_t> lines_;
};

// One past the last line of the section that the heading at `line`, of level
// `rank`, opens: the next heading of the same or a higher rank, or the line count.
std::size_t section_end(const std::vector<std::string_view>& lines, std::size_t line, std::size_t rank);

// The heading that a fold toggle at `line` acts on: the line itself when it is a
// heading, else the outermost heading of the chain that encloses it.
std::optional<std::size_t> fold_target(const std::vector<std::string_view>& lines, std::size_t line);

// (heading line, end line exclusive) of every fold on a heading, ascending.
std::vector<std::pair<std::size_t, std::size_t>> folded_ranges(std::string_view text, const FoldSet& folds);

}  // namespace kestrune::folding
