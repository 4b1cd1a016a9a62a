/*
 * Turns song text into a Song in stages: the section reader yields a TrackDocument, check_document
 * applies the song format's checks, the imports are resolved, and the document is moved into the
 * model. parse_resolved runs all of these, model_of_reading starts from a document already read,
 * and parse goes from the checked document to the model without calling the import resolver. A
 * stage runs only when the ones before it succeeded, and its error is handed on as it is.
 */
#include "tavrin/edit_song/parse.hpp"

#include "tavrin/edit_song/read_model.hpp"
#include "tavrin/edit_song/written_layers.hpp"

#include "ostrel/track/multisong/checks.hpp"
#include "ostrel/track/read_source.hpp"
#include "quillet/import_list.hpp"
#include "quillet/import_resolution.hpp"

namespace tavrin::edit_song {

namespace {

// The checks of the song format on a document the section reader has read.
std::expected<TrackDocument, ParseError> check_document(TrackDocument document) {
  // The first failure ends the checks, so a document that breaks both reports the meta directives.
  if (auto checked = ostrel::track::multisong::check_meta_directives(document); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  if (auto checked = ostrel::track::multisong::check_section_preambles(document); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return document;
}

}  // namespace

bool holds_track_items(const TrackDocument& document) {
  // Unknown sections already answer true, so the import lookup decides only for imports that stand
  // in the preamble.
  bool holds = !document.unknown.empty() || !document.meta.is_empty() ||
               !quillet::imports::imports_of(document.preamble, document.unknown).empty();
  multisong::TrackSections::visit_lists([&](auto member, std::string_view) {
    holds = holds || !(document.sections.*member).items.empty();
  });
  return holds;
}

bool holds_track_items(const Song& model) {
  // The layer lists are tested first, so a document is built from the model only when both are
  // empty.
  return !model.layers.empty() || !model.other_layers.empty() ||
         holds_track_items(document_without_layers(model, false));
}

std::expected<TrackDocument, ParseError> parse_document(std::string_view text) {
  auto document = TrackDocument::parse_with(text, false);
  if (!document) return document;
  return check_document(std::move(*document));
}

std::expected<Song, ParseError> resolve_document(TrackDocument document,
                                                 const std::optional<std::filesystem::path>& base) {
  // The result is read only for its error; the model is built from the document handed to the
  // resolver.
  auto resolved = quillet::imports::resolve_imports_with_strictness(document, base, false, false, file_loader);
  if (!resolved) return std::unexpected(std::move(resolved.error()));
  return model_moved_out_of(std::move(document));
}

std::expected<Song, ParseError> model_of_reading(TrackDocument document,
                                                 const std::optional<std::filesystem::path>& base) {
  auto checked = check_document(std::move(document));
  if (!checked) return std::unexpected(std::move(checked.error()));
  return resolve_document(std::move(*checked), base);
}

std::expected<Song, ParseError> parse_resolved(std::string_view text,
                                               const std::optional<std::filesystem::path>& base) {
  auto document = parse_document(text);
  if (!document) return std::unexpected(std::move(document.error()));
  return resolve_document(std::move(*document), base);
}

std::expected<Song, ParseError> parse(std::string_view text) {
  auto document = parse_document(text);
  if (!document) return std::unexpected(std::move(document.error()));
  return Song::from_resolved(*document);
}

// A failed read becomes nullopt and its error detail is dropped; the refresh flag has no effect
// here.
std::optional<std::string> file_loader(const std::filesystem::path& source, bool /*refresh*/) {
  auto text = ostrel::track::read_source(source);
  if (!text) return std::nullopt;
  return std::move(*text);
}

}  // namespace tavrin::edit_song
