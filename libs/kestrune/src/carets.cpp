#include "kestrune/carets.hpp"

#include "kestrune/chars.hpp"
#include "kestrune/edits.hpp"

#include <algorithm>

namespace kestrune::carets {

std::optional<CaretEdit> taken(std::string_view before, std::string_view after) {
  if (before == after) return std::nullopt;
  const auto [start, end] = edits::changed_range(before, after);
  const std::size_t new_count = chars::count(after);
  const std::size_t removed = chars::count(before) - start - (new_count - end);
  return CaretEdit{std::string(chars::slice(after, start, end)), start, removed};
}

namespace {

std::size_t shifted(std::size_t position, std::ptrdiff_t delta) {
  const auto moved = static_cast<std::ptrdiff_t>(position) + delta;
  return moved < 0 ? 0 : static_cast<std::size_t>(moved);
}

}  // namespace

std::size_t spread(std::string& text, const CaretEdit& edit, std::size_t old_caret, std::size_t caret,
                   std::vector<std::size_t>& extras) {
  const std::u32string inserted = chars::decode(edit.inserted);
  const std::size_t back = std::min(edit.removed, old_caret > edit.start ? old_caret - edit.start : 0);
  const std::size_t ahead = edit.removed - back;
  const std::ptrdiff_t delta =
      static_cast<std::ptrdiff_t>(inserted.size()) - static_cast<std::ptrdiff_t>(edit.removed);

  for (std::size_t& m : extras) {
    if (m >= edit.start + edit.removed) m = shifted(m, delta);
    else if (m > edit.start) m = edit.start;
  }
  std::sort(extras.begin(), extras.end());

  std::u32string characters = chars::decode(text);
  std::ptrdiff_t shift = 0;
  for (std::size_t& m : extras) {
    const std::size_t pos = std::min(shifted(m, shift), characters.size());
    const std::size_t from = pos > back ? pos - back : 0;
    const std::size_t to = std::min(characters.size(), pos + ahead);
    characters.replace(from, to - from, inserted);
    m = from + inserted.size();
    if (caret > from) caret = shifted(caret, delta);
    shift += delta;
  }
  text = chars::encode(characters);
  return caret;
}

}  // namespace kestrune::carets
