/*
 * Appends headings, lines and nested instances to the caller's string. Each heading goes through
 * separate first, so a finished line before it gets a blank line after it.
 */
#include "quillet/blocks.hpp"
#include "quillet/concat.hpp"

namespace quillet {

void separate(std::string& out) {
  if (out.empty() || out.ends_with("\n\n")) return;
  out += '\n';
}

void write_section_heading(std::string& out, std::string_view heading) {
  separate(out);
  out += concat({"# ", heading, "\n"});
}

void write_item_heading(std::string& out, std::string_view name) {
  separate(out);
  out += concat({"## ", name, "\n"});
}

void write_line(std::string& out, std::string_view line) {
  while (line.ends_with('\r')) line.remove_suffix(1);
  out += line;
  out += '\n';
}

void serialize_instance(std::string& out, const Instance& instance, std::size_t depth) {
  separate(out);
  // Depth 0 gives ##, as a single # marks a section; depth 2 gives ####.
  out.append(depth + 2, '#');
  out += ' ';
  out += instance.title;
  out += '\n';
  for (const std::string_view line : instance.lines) write_line(out, line);
  for (const Instance& nested : instance.instances) serialize_instance(out, nested, depth + 1);
}

}  // namespace quillet
