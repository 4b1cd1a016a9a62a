/*
 * Keeps the typed source text and the song model in step, and words the message shown after
 * loading. While source_draft is set, it is the text on show, and otherwise the document's own
 * text is. Typing stamps a time, advance_source_parse() starts a background parse after a pause,
 * and take_typed_parse() puts a result in the model only if it still matches the draft.
 * source_parsed remembers the last text parsed and its document, which is how a waiting draft is
 * told from a finished one.
 */
#include "tavrin/app/app.hpp"

#include <algorithm>
#include <set>

#include "tavrin/edit_song/parse.hpp"

namespace tavrin {

std::string App::source_text() const { return source_draft ? *source_draft : doc.text(); }

tamsel::SharedText App::kept_source_text() const {
  return source_draft ? tamsel::SharedText(*source_draft) : doc.shared_text();
}

void App::set_source_draft(std::string text) {
  source_draft = std::move(text);
  doc.document.modified = true;
}

std::optional<std::filesystem::path> App::source_base() const {
  if (doc.document.path && doc.document.path->has_parent_path()) return doc.document.path->parent_path();
  return std::nullopt;
}

void App::parse_source(bool keep_draft) {
  // The typed text parsed here waits for no parse of its own any more.
  if (source_draft) source_parsed.emplace(active_document_id, *source_draft);
  auto parsed = edit_song::parse_resolved(source_text(), source_base());
  if (!parsed) {
    // On failure only the error is set: the model keeps its last good state, and the draft stays
    // for the user to correct.
    source_error = parsed.error().message();
    return;
  }
  take_parsed_model(std::move(*parsed), keep_draft);
}

void App::take_parsed_model(edit_song::Song parsed, bool keep_draft) {
  model() = std::move(parsed);
  doc.document.modified = true;
  // A parse made while typing keeps the draft, so the editor's text is not replaced by the
  // document's own under the user's hands.
  if (!keep_draft) source_draft.reset();
  doc.publish_changes();
  source_error.reset();
  // The indexes were made for the old model, which has just been replaced whole.
  forget_model_indexes();
  stop_playback();
}

const std::string& App::published_text() const { return doc.text(); }

void App::source_typed() {
  doc.document.modified = true;
  source_typed_at = clock();
}

// Both the document id and the text must match, since another tab may hold the same text without
// having parsed it.
bool App::source_parse_pending() const {
  return source_draft &&
         !(source_parsed && source_parsed->first == active_document_id && source_parsed->second == *source_draft);
}

void App::take_typed_parse(ParsedSource parsed) {
  // A parse of a text typed on since, or of another tab, is of no use any more.
  if (parsed.document != active_document_id || !source_draft || *source_draft != parsed.text) return;
  // Recorded before the outcome is looked at, so a text that fails is not parsed again and again
  // until it changes.
  source_parsed.emplace(parsed.document, std::move(parsed.text));
  if (!parsed.model) {
    source_error = std::move(parsed.model.error());
    return;
  }
  take_parsed_model(std::move(*parsed.model), true);
}

// Meant to be called repeatedly. It returns true while the draft waits for a parse or is in one,
// and false once nothing is left to do.
bool App::advance_source_parse(bool editor_focused) {
  // A finished result is taken before anything else, because it may settle the draft. If the user
  // has typed on, the result is dropped and the draft stays pending.
  if (std::optional<ParsedSource> parsed = source_parser.poll()) take_typed_parse(std::move(*parsed));
  if (!source_parse_pending()) return false;
  if (source_parser.busy()) return true;
  const bool paused = !source_typed_at || clock() - *source_typed_at >= source_pause;
  // The pause matters only while the editor has the focus, so leaving it starts the parse at once.
  // With no typing time recorded, the pause counts as over.
  if (editor_focused && !paused) return true;
  source_typed_at.reset();
  source_parser.start(active_document_id, *source_draft, source_base(), edit_song::holds_track_items(model()));
  return true;
}

// Parses a waiting draft on the spot, for callers that cannot wait for the background job, and
// takes the result by the same path.
void App::settle_source_draft() {
  if (!source_parse_pending()) return;
  ParsedSource parsed{active_document_id, *source_draft,
                      parse_typed_source(*source_draft, source_base(), edit_song::holds_track_items(model()))};
  take_typed_parse(std::move(parsed));
}

void App::accept_source_draft() {
  // A draft with an error or an unparsed change is kept, because dropping it would lose what the
  // user typed.
  if (!source_error && !source_parse_pending()) source_draft.reset();
}

void App::discard_source_draft() {
  source_draft.reset();
  source_error.reset();
}

void App::sync_source_text() {
  source_draft.reset();
  doc.publish_changes();
  // The text is read after the draft is dropped, so it is the document's own. A checkpoint is
  // added only when that text differs from the current history entry, and it comes before
  // mark_saved() so that the mark falls on it.
  if (tamsel::SharedText text = kept_source_text(); history.current().text != text) {
    history.checkpoint(snapshot(std::move(text)));
  }
  history.mark_saved();
  doc.document.modified = false;
  doc.document.history.mark_saved();
  conflict.reset();
}

std::vector<std::string> App::missing_sounds() const {
  std::set<std::string> missing;
  for (const auto& layer : model().layers) {
    // A layer's notes mostly share a sound: each run of one sound is looked up once.
    const tamsel::SharedText* looked_up = nullptr;
    for (const auto& note : layer.notes) {
      if (looked_up && *looked_up == note.sound) continue;
      looked_up = &note.sound;
      if (!model().sounds.contains(note.sound)) missing.insert(note.sound);
    }
    for (const auto& instance : layer.motifs) {
      if (!model().sounds.contains(instance.sound)) missing.insert(instance.sound);
    }
  }
  return {missing.begin(), missing.end()};
}

namespace {

// The items that repeat a name, as "'name' in Heading", a few of them; none when no
// name repeats.
std::optional<std::string> repeated_items_note(const ostrel::track::multisong::TrackSections& repeated) {
  constexpr std::size_t most_named = 4;
  std::size_t count = 0;
  std::size_t shown = 0;
  std::string named;
  ostrel::track::multisong::TrackSections::visit_lists([&](auto member, std::string_view heading) {
    std::set<std::string_view> names;
    for (const auto& item : (repeated.*member).items) {
      ++count;
      // Each repeat is counted, but a name is listed once per section: a, a and b give a count of
      // 3 and name only 'a' and 'b'.
      if (!names.insert(item.name).second) continue;
      if (shown == most_named) {
        // The ellipsis is added once, however many names follow the fourth. Five different names
        // show four and an ellipsis.
        if (!named.ends_with("\u2026")) named += ", \u2026";
        continue;
      }
      named += (shown++ == 0 ? "'" : ", '") + item.name + "' in " + std::string(heading);
    }
  });
  if (count == 0) return std::nullopt;
  return std::to_string(count) + " item(s) repeat a name before them (" + named + ")";
}

}  // namespace

// Only the first problem found is reported, in this order: repeated names, layers that no song
// plays, undefined sounds.
std::string App::load_status(std::string_view name) const {
  const std::string file(name);
  if (const auto repeated = repeated_items_note(model().repeated_items)) {
    return "Loaded " + file + ", but " + *repeated +
           " \u2014 each name uses its first item, and the repeats are kept unchanged at the end of their section";
  }
  if (model().layers.empty() && !model().other_layers.empty()) {
    return "Loaded " + file + ", but no song plays its " + std::to_string(model().other_layers.size()) +
           " layer(s) \u2014 add a `# Songs` block that lists them";
  }
  const std::vector<std::string> missing = missing_sounds();
  if (!missing.empty()) {
    std::string names;
    // The names come from a sorted set, so each undefined sound appears once and in a stable
    // order.
    for (const std::string& sound : missing) names += (names.empty() ? "" : ", ") + sound;
    const std::string hint = model().imports.empty() ? "" : " \u2014 check that its @import files are reachable";
    return "Loaded " + file + ", but " + std::to_string(missing.size()) + " sound(s) are undefined (" + names + ")" +
           hint;
  }
  return "Loaded " + file;
}

}  // namespace tavrin
