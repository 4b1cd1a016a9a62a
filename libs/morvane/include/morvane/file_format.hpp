#pragma once
// What a file format gives the document library: its content loaded from a file's
// bytes, stored back as bytes, and merged from three versions of those bytes.

#include <concepts>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace morvane {

// `load` and `merge` take the path of the file (none for an untitled document), for
// formats whose content refers to files beside it. `merge` gives none when base,
// ours and theirs cannot be combined.
template <typename F>
concept FileFormat =
    std::copyable<typename F::Content> &&
    requires(std::string_view bytes, const std::optional<std::filesystem::path>& path,
             const typename F::Content& content, const typename F::Error& error) {
      { F::load(bytes, path) } -> std::same_as<std::expected<typename F::Content, typename F::Error>>;
      { F::store(content) } -> std::same_as<std::string>;
      { F::merge(bytes, bytes, bytes, path) } -> std::same_as<std::optional<typename F::Content>>;
      { error.message() } -> std::convertible_to<std::string>;
    };

// A format may also give a writer, `F::Writer`, an object whose
// `std::string store(const Content&)` gives the bytes of `F::store` faster by
// keeping what it wrote before; publishing goes through it. Without one, every
// store writes the content out afresh.
template <FileFormat F>
struct FreshWriter {
  std::string store(const typename F::Content& content) const { return F::store(content); }
};

template <FileFormat F>
struct WriterOf {
  using type = FreshWriter<F>;
};

template <FileFormat F>
  requires requires(typename F::Writer writer, const typename F::Content& content) {
    { writer.store(content) } -> std::same_as<std::string>;
  }
struct WriterOf<F> {
  using type = typename F::Writer;
};

template <FileFormat F>
using StoreWith = typename WriterOf<F>::type;

// A format may also say how a document's history keeps a content, when a whole copy
// of one costs much: `F::Kept`, made by `F::keep(content)`, and `F::holds(kept,
// content)` telling whether it holds that content. A document whose content was just
// loaded may be given the kept form its loader made, so the history shares it
// instead of copying the content again. Without one, the history keeps copies.
template <typename F>
concept KeepsOwnForm = FileFormat<F> && requires(const typename F::Content& content, const typename F::Kept& kept) {
  { F::keep(content) } -> std::same_as<typename F::Kept>;
  { F::holds(kept, content) } -> std::same_as<bool>;
};

template <FileFormat F>
struct KeptOf {
  using type = typename F::Content;
  static type keep(const typename F::Content& content) { return content; }
};

template <KeepsOwnForm F>
struct KeptOf<F> {
  using type = typename F::Kept;
  static type keep(const typename F::Content& content) { return F::keep(content); }
};

template <FileFormat F>
using Kept = typename KeptOf<F>::type;

}  // namespace morvane
