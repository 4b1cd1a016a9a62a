#pragma once
// A section that no reader took, kept verbatim.

#include <string>
#include <vector>

#include "quillet/blocks.hpp"

namespace quillet {

struct UnknownSection {
  std::string name;
  TextLines lines;
  std::vector<Instance> instances;

  // Takes the block's title and copies of its lines and nested blocks, which in a split
  // may view the text read.
  static UnknownSection from_block(Block&& block);

  void serialize(std::string& out) const;

  // Equal names, lines and nested headings with their lines; the document
  // lines at which the nested headings stood are not part of the section.
  friend bool operator==(const UnknownSection&, const UnknownSection&);
};

}  // namespace quillet
