/*
 * Finds heading sections in a text and keeps the set of folded ones by line number. A section runs
 * from its heading to the next heading of the same or a higher rank, where fewer hashes rank
 * higher. The set stores line numbers, not text, so an edit must be followed by shift or
 * carried_to; stale entries on other lines hide nothing.
 */
#include "kestrune/folding.hpp"

#include "kestrune/lines.hpp"

#include <limits>

namespace kestrune::folding {

// Counts leading hashes, which a space must follow: "## A" gives 2, while "#" and "#a" give
// nothing.
std::optional<std::size_t> heading_level(std::string_view line) {
  std::size_t hashes = 0;
  while (hashes < line.size() && line[hashes] == '#') ++hashes;
  if (hashes == 0 || hashes >= line.size() || line[hashes] != ' ') return std::nullopt;
  return hashes;
}

std::optional<std::size_t> level(std::string_view line) { return heading_level(line); }
bool is_heading(std::string_view line) { return heading_level(line).has_value(); }

// The end is exclusive, and equals the line count when no later heading closes the section.
std::size_t section_end(const std::vector<std::string_view>& lines, std::size_t line, std::size_t rank) {
  std::size_t end = line + 1;
  while (end < lines.size()) {
    const auto other = heading_level(lines[end]);
    if (other && *other <= rank) break;
    ++end;
  }
  return end;
}

namespace {

bool is_heading_line(std::string_view text, std::size_t line) {
  const auto pieces = lines::split(text);
  return line < pieces.size() && is_heading(pieces[line]);
}

}  // namespace

// Returns true only when the fold is new, whereas toggle returns true for any heading.
bool FoldSet::fold(std::string_view text, std::size_t line) {
  if (!is_heading_line(text, line)) return false;
  return lines_.insert(line).second;
}

bool FoldSet::toggle(std::string_view text, std::size_t line) {
  if (!is_heading_line(text, line)) return false;
  if (!lines_.erase(line)) lines_.insert(line);
  return true;
}

bool FoldSet::unfold(std::size_t line) { return lines_.erase(line) != 0; }

std::vector<bool> FoldSet::hidden_lines(const std::vector<std::string_view>& lines) const {
  std::vector<bool> hidden(lines.size(), false);
  for (const std::size_t folded : lines_) {
    // The set is ascending, so the remaining entries are out of range too.
    if (folded >= lines.size()) break;
    const auto rank = heading_level(lines[folded]);
    if (!rank) continue;
    const std::size_t end = section_end(lines, folded, *rank);
    for (std::size_t line = folded + 1; line < end; ++line) hidden[line] = true;
  }
  return hidden;
}

std::set<std::size_t> FoldSet::hidden(std::string_view text) const {
  const std::vector<bool> flags = hidden_lines(lines::split(text));
  std::set<std::size_t> result;
  for (std::size_t line = 0; line < flags.size(); ++line) {
    if (flags[line]) result.insert(line);
  }
  return result;
}

bool FoldSet::is_hidden(std::string_view text, std::size_t line) const {
  if (lines_.empty()) return false;
  return hidden(text).contains(line);
}

// Replaces the lines from at to at + removed by inserted new ones. Folds on removed lines are
// dropped and later ones move: folds 2, 5, 9 with shift(4, 3, 1) become 2 and 7.
void FoldSet::shift(std::size_t at, std::size_t removed, std::size_t inserted) {
  std::set<std::size_t> shifted;
  for (const std::size_t line : lines_) {
    if (line < at) shifted.insert(line);
    else if (line >= at + removed) shifted.insert(line - removed + inserted);
  }
  lines_ = std::move(shifted);
}

void FoldSet::reveal(const std::vector<std::string_view>& lines, std::size_t line) {
  if (lines_.empty() || lines.empty()) return;
  std::size_t bound = std::numeric_limits<std::size_t>::max();
  for (std::size_t k = std::min(line, lines.size() - 1) + 1; k-- > 0;) {
    const auto rank = heading_level(lines[k]);
    if (!rank || *rank >= bound) continue;
    lines_.erase(k);
    bound = *rank;
  }
}

FoldSet FoldSet::carried_to(std::string_view text) const {
  FoldSet carried;
  if (lines_.empty()) return carried;
  const auto pieces = lines::split(text);
  for (const std::size_t line : lines_) {
    if (line < pieces.size() && is_heading(pieces[line])) carried.lines_.insert(line);
  }
  return carried;
}

std::optional<std::size_t> fold_target(const std::vector<std::string_view>& lines, std::size_t line) {
  if (lines.empty()) return std::nullopt;
  std::optional<std::size_t> target;
  std::size_t bound = std::numeric_limits<std::size_t>::max();
  const std::size_t start = std::min(line, lines.size() - 1);
  for (std::size_t k = start + 1; k-- > 0;) {
    const auto rank = heading_level(lines[k]);
    if (!rank || *rank >= bound) continue;
    if (k == line) return k;
    target = k;
    bound = *rank;
  }
  return target;
}

// Pairs each folded heading with its exclusive section end. Nested folds give separate,
// overlapping ranges.
std::vector<std::pair<std::size_t, std::size_t>> folded_ranges(std::string_view text, const FoldSet& folds) {
  const auto pieces = lines::split(text);
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (const std::size_t line : folds.lines()) {
    if (line >= pieces.size()) break;
    if (const auto rank = heading_level(pieces[line])) ranges.emplace_back(line, section_end(pieces, line, *rank));
  }
  return ranges;
}

}  // namespace kestrune::folding
