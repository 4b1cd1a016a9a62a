#include "quillet/unknown_section.hpp"

#include <algorithm>

namespace quillet {
namespace {

bool same_text(const Instance& a, const Instance& b) {
  return a.title == b.title && a.lines == b.lines && std::ranges::equal(a.instances, b.instances, same_text);
}

}  // namespace

UnknownSection UnknownSection::from_block(Block&& block) {
  // The lines and nested blocks are copied: a block of a split may view the text
  // read, which the section outlives.
  return UnknownSection{std::move(block.title), block.lines, block.instances};
}

void UnknownSection::serialize(std::string& out) const {
  separate(out);
  out += "# ";
  out += name;
  out += '\n';
  if (!lines.empty()) out += '\n';
  for (const std::string_view line : lines) write_line(out, line);
  for (const Instance& instance : instances) serialize_instance(out, instance, 0);
}

bool operator==(const UnknownSection& a, const UnknownSection& b) {
  return a.name == b.name && a.lines == b.lines && std::ranges::equal(a.instances, b.instances, same_text);
}

}  // namespace quillet
