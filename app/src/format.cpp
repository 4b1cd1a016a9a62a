#include "tavrin/format.hpp"

#include <type_traits>

#include "morvane/file_format.hpp"
#include "morvane/merge_text.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/edit_song/parse.hpp"

namespace tavrin::format {

std::string Utf8Error::message() const {
  return "invalid UTF-8 sequence at byte " + std::to_string(valid_up_to);
}

std::string FormatError::message() const {
  if (const auto* utf8 = std::get_if<Utf8>(&kind)) return "not valid UTF-8: " + utf8->error.message();
  return "parse error: " + std::get<Parse>(kind).error.message();
}

std::optional<Utf8Error> check_utf8(std::string_view bytes) {
  // The common answer first, on the checker that skips runs of ASCII.
  if (tamsel::is_valid_utf8(bytes)) return std::nullopt;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const auto decoded = tamsel::decode_utf8(bytes, offset);
    if (!decoded) return Utf8Error{offset};
    offset += decoded->length;
  }
  return std::nullopt;
}

std::expected<Track::Content, FormatError> Track::load(std::string_view bytes,
                                                       const std::optional<std::filesystem::path>& path) {
  if (auto invalid = check_utf8(bytes)) return std::unexpected(FormatError{FormatError::Utf8{*invalid}});
  std::optional<std::filesystem::path> base;
  if (path && path->has_parent_path()) base = path->parent_path();
  auto model = edit_song::parse_resolved(bytes, base);
  if (!model) return std::unexpected(FormatError{FormatError::Parse{std::move(model.error())}});
  return std::move(*model);
}

std::string Track::store(const Content& content) { return content.serialize(); }

bool Track::reads_as(std::string_view bytes, const Content& content,
                     const std::optional<std::filesystem::path>& path) {
  // The text the writer made of it is the common case, told without reading it.
  if (bytes == store(content)) return true;
  const auto loaded = load(bytes, path);
  return loaded && *loaded == content;
}

std::optional<Track::Content> Track::merge(std::string_view base, std::string_view ours,
                                           std::string_view theirs,
                                           const std::optional<std::filesystem::path>& path) {
  // Our side is written by the section writer; the file, and the base (the text the
  // document was read from), may be laid out by hand or by another program. Both are
  // written the same way before the lines are compared, or every line laid out
  // otherwise would count as a change and collide with ours.
  const auto their_content = load(theirs, path);
  if (!their_content) return std::nullopt;
  const auto base_content = load(base, path);
  if (!base_content) return std::nullopt;
  const std::optional<std::string> merged = morvane::merge_text(store(*base_content), ours, store(*their_content));
  if (!merged) return std::nullopt;
  auto loaded = load(*merged, path);
  if (!loaded) return std::nullopt;
  return std::move(*loaded);
}

static_assert(morvane::FileFormat<Track>);
static_assert(morvane::KeepsOwnForm<Track>);
static_assert(std::is_same_v<morvane::StoreWith<Track>, edit_song::TextWriter>);

}  // namespace tavrin::format
