/*
 * Walks the imports through the texts already at hand and lists those whose text is still needed.
 * A text that is found is split and its own imports are followed with its folder as the new base;
 * one that is not found goes to the pending list. The visited set is shared by the whole walk, so
 * a target reached twice is handled once and import cycles end.
 */
#include "quillet/import_resolution.hpp"

#include "quillet/blocks.hpp"
#include "quillet/concat.hpp"
#include "tamsel/unicode.hpp"

namespace quillet::imports {
namespace {

// The preamble imports, then those of every top-level `# Imports` section; none when a
// section is wrong, as the document reader would refuse the whole text.
std::optional<std::vector<Import>> imports_of_split(const SplitDocument& split) {
  std::vector<Import> imports = parse_imports(split.preamble);
  for (const Block& block : split.blocks) {
    if (block.title != "Imports") continue;
    // This also refuses nested blocks, which the parse of the lines below cannot see.
    if (!check_imports_section(block.lines, block.start_line, block.first_instance_line, block.instances)) {
      return std::nullopt;
    }
    auto listed = parse_imports_section(block.lines, block.start_line);
    if (!listed) return std::nullopt;
    std::ranges::move(*listed, std::back_inserter(imports));
  }
  return imports;
}

}  // namespace

std::string ImportDepthError::message() const {
  return concat({"imports nest deeper than ", std::to_string(max_import_depth), " levels at ", path});
}

void collect_missing(std::span<const Import> imports, const std::optional<std::filesystem::path>& base,
                     const std::map<std::filesystem::path, std::string>& available, VisitedSet& visited,
                     std::vector<PendingImport>& out) {
  for (const Import& import : imports) {
    const std::filesystem::path resolved = resolve_import_path(base, import.path);
    // The key is entered before going deeper, so two texts that import each other stop here.
    if (!visited.insert(cache_key(resolved)).second) continue;
    // The lookup takes the resolved path, not the cache key, so the map must be keyed by paths as
    // resolve_import_path gives them.
    const auto found = available.find(resolved);
    if (found == available.end()) {
      out.push_back(PendingImport{resolved, import.alias, import.refresh});
      continue;
    }
    const auto split = split_document_viewing(found->second);
    if (!split) continue;
    if (const auto nested = imports_of_split(*split)) {
      collect_missing(*nested, detail::parent_folder(resolved), available, visited, out);
    }
  }
}

namespace detail {

std::string display_path(const std::filesystem::path& path) { return tamsel::to_valid_utf8(path.native()); }

std::optional<std::filesystem::path> parent_folder(const std::filesystem::path& path) {
  // A bare file name has no parent; without a base, its imports are then taken as written.
  std::filesystem::path parent = path.parent_path();
  if (parent.empty()) return std::nullopt;
  return parent;
}

}  // namespace detail
}  // namespace quillet::imports
