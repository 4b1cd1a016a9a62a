/*
 * Parses typed source text into a song, resolving its imports, either directly or as a background
 * job. The result is a song or a message for the user, and the model is never touched here. The
 * job hands back the document id and the text along with the result, so the receiver can tell
 * whether it still applies.
 */
#include "tavrin/app/source_parse.hpp"

#include <system_error>
#include <utility>

#include "ostrel/track/format/source.hpp"
#include "quillet/import_resolution.hpp"
#include "tavrin/edit_song/parse.hpp"

namespace tavrin {

namespace {

// A read failure that the user has to hear of: anything but a source that is not
// there (a missing file, an unknown bank) or a URL, which is kept and never fetched.
bool must_report(const ostrel::track::format::ParseError& error) {
  const ostrel::track::format::IoError* cause = error.source();
  return cause != nullptr && cause->code != std::errc::no_such_file_or_directory &&
         cause->code != std::errc::not_a_directory;
}

}  // namespace

std::expected<edit_song::Song, std::string> parse_typed_source(std::string_view text,
                                                                const std::optional<std::filesystem::path>& base,
                                                                bool had_items) {
  auto document = edit_song::parse_document(text);
  if (!document) return std::unexpected(document.error().message());
  // A text that has lost all its items is refused only when the document had some, so an empty
  // document can still be parsed.
  if (had_items && !edit_song::holds_track_items(*document)) return std::unexpected(std::string(no_track_items));
  std::optional<std::string> unreadable;
  const auto loader = [&unreadable](const std::filesystem::path& source, bool) -> std::optional<std::string> {
    auto read = ostrel::track::format::source::read_source(source);
    if (read) return std::move(*read);
    // The loader can only answer with text or nothing, so the first failure worth reporting is
    // kept aside and checked once the imports are resolved.
    if (!unreadable && must_report(read.error())) unreadable = read.error().message();
    return std::nullopt;
  };
  if (auto resolved = quillet::imports::resolve_imports_with_strictness(*document, base, false, false, loader);
      !resolved) {
    return std::unexpected(resolved.error().message());
  }
  if (unreadable) return std::unexpected(std::move(*unreadable));
  return edit_song::Song::from_resolved(*document);
}

void SourceParser::start(std::uint64_t document, std::string text, std::optional<std::filesystem::path> base,
                         bool had_items) {
  // The job owns its text and base path, so the view passed to parse_typed_source() stays valid
  // after the caller has returned.
  job_.start([document, text = std::move(text), base = std::move(base), had_items] {
    return ParsedSource{document, text, parse_typed_source(text, base, had_items)};
  });
}

}  // namespace tavrin
