/*
 * Turns a song file or its text into an OpenReading: a prepared tab, a failure with its reason or,
 * with OlderFiles::HoldBack, the converted text of an older file. read_for_opening gets the text
 * from disk and passes it to reading_of_text, which also takes a text the caller already holds.
 * Neither is given the App, and start_open runs them on a thread of its own.
 */
#include "tavrin/io/open_reading.hpp"

#include <optional>
#include <utility>

#include "tavrin/edit_song/parse.hpp"
#include "tavrin/edit_song/read_model.hpp"
#include "tavrin/edit_song/upgrade_check.hpp"
#include "tavrin/format.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::io {

namespace {

// A bare file name gives nullopt, not an empty folder.
std::optional<std::filesystem::path> folder_of(const std::filesystem::path& path) {
  if (path.has_parent_path()) return path.parent_path();
  return std::nullopt;
}

OpenFailure parse_failure(const quillet::ParseError& error) {
  return {format::FormatError{format::FormatError::Parse{error}}.message()};
}

OpenReading prepared(std::expected<edit_song::Song, quillet::ParseError> model, std::string text) {
  if (!model) return parse_failure(model.error());
  return prepared_file_tab(std::move(*model), std::move(text));
}

}  // namespace

OpenReading reading_of_text(const std::filesystem::path& path, std::string text, OlderFiles older) {
  if (older == OlderFiles::ReadAsTheyAre) {
    // The model is finished before the text is moved on, since parsing still reads it.
    auto model = edit_song::parse_resolved(text, folder_of(path));
    return prepared(std::move(model), std::move(text));
  }
  // The check reads the text once, and a current file's model is built from that reading.
  auto checked = edit_song::check_upgrade(text, edit_song::upgrade_song_name(path));
  if (!checked) return OpenFailure{checked.error().message()};
  // An older file ends here without a tab; show_reading keeps the converted text until the user
  // decides.
  if (checked->upgraded) return OlderFormat{std::move(*checked->upgraded)};
  auto model = edit_song::model_of_reading(std::move(checked->current), folder_of(path));
  return prepared(std::move(model), std::move(text));
}

OpenReading read_for_opening(const std::filesystem::path& path, OlderFiles older) {
  auto text = read_document_text(path);
  if (!text) return OpenFailure{std::move(text.error())};
  return reading_of_text(path, std::move(*text), older);
}

}  // namespace tavrin::io
