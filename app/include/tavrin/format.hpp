#pragma once
// The song format as the document library sees it: the bytes of a `.track` file
// loaded into the editable model, the model stored as those bytes, and three
// versions of those bytes merged into one model.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "quillet/parse_error.hpp"
#include "tavrin/app/kept_model.hpp"
#include "tavrin/edit_song/song.hpp"
#include "tavrin/edit_song/text_writer.hpp"

namespace tavrin::format {

// Where the bytes stop being UTF-8.
struct Utf8Error {
  std::size_t valid_up_to = 0;  // the byte offset of the first byte that is not

  std::string message() const;
};

struct FormatError {
  struct Utf8 {
    Utf8Error error;
  };
  struct Parse {
    quillet::ParseError error;
  };

  std::variant<Utf8, Parse> kind;

  std::string message() const;
};

// The first byte offset at which the bytes are not UTF-8; none when they all are.
std::optional<Utf8Error> check_utf8(std::string_view bytes);

struct Track {
  using Content = edit_song::Song;
  using Error = FormatError;

  // The text parsed with its imports resolved against the folder of the path (none
  // without a path or when it has no folder).
  static std::expected<Content, FormatError> load(std::string_view bytes,
                                                  const std::optional<std::filesystem::path>& path);
  // Only the document's own items, written by the section writer.
  static std::string store(const Content& content);
  // Whether the bytes load as that content. A document's base is the text it was
  // read from, which may be laid out otherwise than `store` writes it.
  static bool reads_as(std::string_view bytes, const Content& content,
                       const std::optional<std::filesystem::path>& path);
  // The same bytes, faster when much of the content is as it was at the last store.
  using Writer = edit_song::TextWriter;
  // The history keeps models as the undo history does, sharing their layers.
  using Kept = KeptModel;
  static Kept keep(const Content& content) { return KeptModel(content, nullptr); }
  static bool holds(const Kept& kept, const Content& content) { return kept == content; }
  // The changes of ours and theirs to the base combined as text, theirs first written
  // as `store` writes, then loaded as by `load`; none when theirs does not load, the
  // changes collide or the merged text does not load.
  static std::optional<Content> merge(std::string_view base, std::string_view ours,
                                      std::string_view theirs,
                                      const std::optional<std::filesystem::path>& path);
};

}  // namespace tavrin::format
