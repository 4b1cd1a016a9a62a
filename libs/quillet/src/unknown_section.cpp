#include "quillet/unknown_section.hpp"

namespace quillet {

UnknownSection UnknownSection::from_block(Block&& block) {
  return UnknownSection{std::move(block.title), std::move(block.lines), std::move(block.instances)};
}

void UnknownSection::serialize(std::string& out) const {
  separate(out);
  out += "# ";
  out += name;
  out += '\n';
  if (!lines.empty()) out += '\n';
  for (const std::string& line : lines) write_line(out, line);
  for (const Instance& instance : instances) serialize_instance(out, instance, 0);
}

}  // namespace quillet
