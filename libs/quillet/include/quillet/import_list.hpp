#pragma once
// Where a document names its imports: `@import` lines before the first heading and the
// lines of its `# Imports` sections.

#include <span>
#include <string>
#include <vector>

#include "quillet/imports.hpp"
#include "quillet/unknown_section.hpp"

namespace quillet::imports {

// The imports of the "@import path [as Alias] [refresh]" lines; other lines are passed over.
std::vector<Import> parse_imports(const TextLines& preamble);

// The preamble imports, then those of every `# Imports` section in order. Never fails:
// lines that give an error or nothing are skipped (the document reader refused bad ones).
std::vector<Import> imports_of(const TextLines& preamble, std::span<const UnknownSection> unknown);

}  // namespace quillet::imports
