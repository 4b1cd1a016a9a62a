/*
 * Builds a tab in two stages. First a model becomes a `PreparedTab`, a document with its starting
 * snapshot; later that becomes a `DocumentState`, either untitled or tied to a stored file. The
 * parts are moved from stage to stage, so a prepared tab can be used once.
 */
#include "tavrin/app/prepared_tab.hpp"

#include <utility>

namespace tavrin {

namespace {

PreparedTab prepared_of(morvane::Document<format::Track> document) {
  // The snapshot reads the document's history and text, so it must be made before the document is
  // moved away.
  Snapshot start{{}, document.history.current(), document.base_text, 0.0f, true};
  return {std::move(document), std::move(start), nullptr};
}

DocumentState state_of(LiveDocument doc, Snapshot start, std::shared_ptr<ui::sheet::NoteCache> sheet_notes) {
  DocumentState state;
  state.doc = std::move(doc);
  state.history.reset(std::move(start));
  state.sheet_notes = std::move(sheet_notes);
  return state;
}

}  // namespace

PreparedTab prepared_file_tab(edit_song::Song model, tamsel::SharedText text) {
  // Made from the model before the model is moved into the document.
  KeptModel kept(model, nullptr);
  return prepared_of(morvane::Document<format::Track>(std::move(model), std::move(text), std::move(kept)));
}

PreparedTab prepared_untitled_tab(edit_song::Song model) {
  return prepared_of(morvane::Document<format::Track>(std::move(model)));
}

DocumentState untitled_state(PreparedTab prepared) {
  return state_of(LiveDocument(std::move(prepared.document)), std::move(prepared.start),
                  std::move(prepared.sheet_notes));
}

std::optional<DocumentState> file_state(PreparedTab prepared, const morvane::store::DocHandle& handle) {
  const std::optional<std::uint64_t> version = handle.version_holding(prepared.document.base_text);
  // With no version for the text the tab was prepared from, there is no state, and the prepared
  // tab is dropped.
  if (!version) return std::nullopt;
  auto& document = prepared.document;
  document.path = handle.path();
  document.watcher = morvane::watch::Watcher::create(handle.path());
  return state_of(LiveDocument(std::move(document), handle, *version), std::move(prepared.start),
                  std::move(prepared.sheet_notes));
}

}  // namespace tavrin
