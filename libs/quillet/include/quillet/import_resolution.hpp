#pragma once
// Resolving a document's imports: every imported document, directly or through other
// imports, is loaded once through the caller's loader and merged into the document's
// own section set, first definitions winning.

#include <concepts>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/document.hpp"
#include "quillet/import_list.hpp"
#include "quillet/import_paths.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/sections.hpp"

namespace quillet::imports {

// Gives the text of the import at a resolved path, or nothing to skip it without a
// message; the flag asks for a fresh copy.
template <class L>
concept ImportLoader = std::invocable<L&, const std::filesystem::path&, bool> &&
                       std::convertible_to<std::invoke_result_t<L&, const std::filesystem::path&, bool>,
                                           std::optional<std::string>>;

// The `cache_key`s of the imports one resolution has met; the root document is not one.
using VisitedSet = std::set<std::filesystem::path>;

// Imports nested deeper than this fail: a loader that gives one text for ever longer
// paths (a source found by its last path component) would otherwise never end.
inline constexpr std::size_t max_import_depth = 64;

// The error of an import chain past `max_import_depth`.
struct ImportDepthError {
  std::string path;
  std::string message() const;
};

// An import whose source is not available yet.
struct PendingImport {
  std::filesystem::path path;  // resolved
  std::optional<std::string> alias;
  bool refresh = false;
  friend bool operator==(const PendingImport&, const PendingImport&) = default;
};

// Lists, depth first, the imports whose resolved path has no text in `available`,
// following the imports of the texts it has. Texts that do not split, or whose
// `# Imports` sections are wrong, are passed over.
void collect_missing(std::span<const Import> imports, const std::optional<std::filesystem::path>& base,
                     const std::map<std::filesystem::path, std::string>& available, VisitedSet& visited,
                     std::vector<PendingImport>& out);

namespace detail {

// The path as text for messages.
std::string display_path(const std::filesystem::path& path);

// The folder that the imports of a document at `path` are resolved against.
std::optional<std::filesystem::path> parent_folder(const std::filesystem::path& path);

template <Sections S, class L>
struct ImportRun {
  S& target;
  bool refresh_all;
  bool strict;
  L& loader;
  VisitedSet& visited;
};

// Reads the imported text and merges its section set into the target; gives the
// imported document's own imports. Nothing of the imported document is kept.
template <Sections S, class L>
std::expected<std::vector<Import>, ParseError> merge_imported(const ImportRun<S, L>& run,
                                                              const std::filesystem::path& resolved,
                                                              const std::string& text,
                                                              const std::optional<std::string>& alias) {
  auto imported = Document<S>::parse_with(text, run.strict);
  if (!imported) return std::unexpected(ParseError::import(display_path(resolved), std::move(imported.error())));
  imported->sections.set_origin(resolved);
  std::vector<Import> nested = imports_of(imported->preamble, imported->unknown);
  if (alias) run.target.qualify_collisions(imported->sections, *alias);
  run.target.merge_first_wins(std::move(imported->sections));
  return nested;
}

template <Sections S, class L>
std::expected<void, ParseError> load_at_depth(const ImportRun<S, L>& run,
                                              const std::optional<std::filesystem::path>& base,
                                              std::string_view import_path, const std::optional<std::string>& alias,
                                              bool refresh, std::size_t depth) {
  const std::filesystem::path resolved = resolve_import_path(base, import_path);
  // Entered before anything is read, so a skipped or failing import counts as met too.
  if (!run.visited.insert(cache_key(resolved)).second) return {};
  if (depth > max_import_depth) {
    return std::unexpected(ParseError::Section{AnyError(ImportDepthError{display_path(resolved)})});
  }
  std::vector<Import> nested;
  {
    const std::optional<std::string> text = std::invoke(run.loader, resolved, refresh);
    if (!text) return {};
    auto merged = merge_imported(run, resolved, *text, alias);
    if (!merged) return std::unexpected(std::move(merged.error()));
    nested = std::move(*merged);
  }
  const std::optional<std::filesystem::path> nested_base = parent_folder(resolved);
  for (const Import& import : nested) {
    // Passed up unchanged: the message names the import whose own text failed.
    auto loaded = load_at_depth(run, nested_base, import.path, import.alias, import.refresh || run.refresh_all, depth + 1);
    if (!loaded) return loaded;
  }
  return {};
}

}  // namespace detail

// Loads one import and, depth first, its own imports into `target`. An import already
// in `visited` is passed over; a source the loader cannot give is skipped silently;
// an imported text that does not read fails with "in import {path}: {error}".
template <Sections S, ImportLoader L>
std::expected<void, ParseError> load_import(S& target, const std::optional<std::filesystem::path>& base,
                                            std::string_view import_path, const std::optional<std::string>& alias,
                                            bool refresh, bool refresh_all, bool strict, L&& loader,
                                            VisitedSet& visited) {
  const detail::ImportRun<S, std::remove_reference_t<L>> run{target, refresh_all, strict, loader, visited};
  return detail::load_at_depth(run, base, import_path, alias, refresh, 1);
}

// Merges every import of the document into its own sections, in the order the
// document names them. Strict resolution first refuses free text in the document's
// preamble. On failure the imports merged before the failing one stay merged.
template <Sections S, ImportLoader L>
std::expected<void, ParseError> resolve_imports_with_strictness(Document<S>& document,
                                                                const std::optional<std::filesystem::path>& base,
                                                                bool refresh_all, bool strict, L&& loader) {
  if (strict) {
    if (auto checked = reject_stray_meta(document.preamble); !checked) return checked;
  }
  VisitedSet visited;
  for (const Import& import : imports_of(document.preamble, document.unknown)) {
    auto loaded = load_import(document.sections, base, import.path, import.alias, import.refresh || refresh_all,
                              refresh_all, strict, loader, visited);
    if (!loaded) return loaded;
  }
  return {};
}

}  // namespace quillet::imports
