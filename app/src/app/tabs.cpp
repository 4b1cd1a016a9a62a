/*
 * Keeps several documents open while the App members hold just one of them, the live one. The slot
 * documents[active_document] is only a placeholder; the other slots hold parked states. A switch
 * parks the live members with take_live, sets active_document, and moves another state in with
 * put_live. Queries by index therefore test for the active index before they read documents. The
 * later functions settle the live document against its file, by reloading, resolving a conflict or
 * saving.
 */
#include "tavrin/app/app.hpp"

namespace tavrin {

void App::open_document(DocumentState state) {
  state.id = ++next_document_id;
  // Only a tab that holds nothing but a new song gives way: one with a document
  // opened from a link, though untitled and clean, is the user's.
  const bool untouched =
      !doc.document.path && !live_has_unsaved_changes() && doc.document.content == edit_song::Song{};
  // An untouched tab is overwritten by put_live and the number of tabs stays the same. Otherwise
  // the live state is parked first, because put_live would destroy it, and a new last slot becomes
  // the active one.
  if (!untouched) {
    documents[active_document] = take_live();
    documents.emplace_back();
    active_document = documents.size() - 1;
  }
  put_live(std::move(state));
}

void App::close_document(std::size_t index) {
  const std::size_t count = documents.size();
  if (index >= count) return;
  if (index != active_document) {
    documents.erase(documents.begin() + static_cast<std::ptrdiff_t>(index));
    // Slots after the erased one move down by one: with tab 2 active, closing tab 0 makes it tab
    // 1. The live members stay as they are.
    if (index < active_document) --active_document;
    return;
  }
  documents.erase(documents.begin() + static_cast<std::ptrdiff_t>(index));
  if (documents.empty()) {
    // There is always a live document, so closing the last tab opens an empty one under a new id.
    documents.emplace_back();
    active_document = 0;
    DocumentState fresh;
    fresh.id = ++next_document_id;
    put_live(std::move(fresh));
    return;
  }
  // After the erase the last index is count - 2. Closing tab 0 of 3 shows the former tab 1, now at
  // 0; closing tab 2 of 3 gives min(2, 1) = 1, the tab to its left. The closed document was live
  // and is not parked, so put_live overwrites it.
  const std::size_t next = std::min(index, count - 2);
  active_document = next;
  put_live(std::exchange(documents[next], DocumentState{}));
}

void App::activate_document(std::size_t index) {
  if (index == active_document || index >= documents.size()) return;
  documents[active_document] = take_live();
  active_document = index;
  put_live(std::exchange(documents[index], DocumentState{}));
}

// Each member is exchanged for a fresh value, so nothing of the parked document stays live. A
// per-document member added to App needs a line here and one in put_live, or it leaks from one tab
// into the next.
DocumentState App::take_live() {
  DocumentState state;
  state.doc = std::exchange(doc, untitled_document());
  state.instance_subject = std::exchange(instance_subject, std::nullopt);
  state.history = std::exchange(history, fresh_history());
  state.selection = std::exchange(selection, Selection{});
  state.undo_frame = std::exchange(undo_frame, std::nullopt);
  state.source_draft = std::exchange(source_draft, std::nullopt);
  state.source_error = std::exchange(source_error, std::nullopt);
  state.motif_subject = std::exchange(motif_subject, std::nullopt);
  state.chosen_sound = std::exchange(chosen_sound, std::nullopt);
  state.id = active_document_id;
  state.sheet_selection = std::exchange(sheet_selection, {});
  state.selected_tracks = std::exchange(selected_tracks, {});
  state.focused_track = std::exchange(focused_track, 0);
  state.is_import = std::exchange(is_import, false);
  state.conflict = std::exchange(conflict, std::nullopt);
  return state;
}

void App::put_live(DocumentState state) {
  doc = std::move(state.doc);
  instance_subject = state.instance_subject;
  history = std::move(state.history);
  selection = std::move(state.selection);
  undo_frame = std::move(state.undo_frame);
  source_draft = std::move(state.source_draft);
  source_error = std::move(state.source_error);
  motif_subject = std::move(state.motif_subject);
  chosen_sound = std::move(state.chosen_sound);
  active_document_id = state.id;
  sheet_selection = std::move(state.sheet_selection);
  selected_tracks = std::move(state.selected_tracks);
  focused_track = state.focused_track;
  is_import = state.is_import;
  conflict = state.conflict;
  // take_live does not fill sheet_notes, so a state without its own value leaves the current one
  // in force.
  if (state.sheet_notes) sheet_notes = std::move(state.sheet_notes);
  undo_frame_had_draft_ = true;  // not known for a parked frame: compared as text once
}

std::optional<std::filesystem::path> App::document_path(std::size_t index) const {
  if (index == active_document) return doc.document.path;
  if (index < documents.size()) return documents[index].doc.document.path;
  return std::nullopt;
}

std::optional<std::size_t> App::find_document(const std::filesystem::path& path) const {
  if (doc.document.path && same_file(*doc.document.path, path)) return active_document;
  for (std::size_t index = 0; index < documents.size(); ++index) {
    // The placeholder slot says nothing about the live document, whose path was compared above.
    if (index == active_document) continue;
    const auto& other = documents[index].doc.document.path;
    if (other && same_file(*other, path)) return index;
  }
  return std::nullopt;
}

std::string App::document_title(std::size_t index) const {
  if (index >= documents.size()) return "untitled";
  return document_tab_title(document_path(index));
}

std::uint64_t App::document_id_at(std::size_t index) const {
  if (index == active_document) return active_document_id;
  return index < documents.size() ? documents[index].id : 0;
}

// Ids stay with their document while indexes shift as tabs close, so a caller can hold an id and
// look up the index when needed.
std::optional<std::size_t> App::index_of_document(std::uint64_t id) const {
  for (std::size_t index = 0; index < documents.size(); ++index) {
    if (document_id_at(index) == id) return index;
  }
  return std::nullopt;
}

bool App::document_is_import(std::size_t index) const {
  if (index == active_document) return is_import;
  return index < documents.size() && documents[index].is_import;
}

bool App::document_has_unsaved_changes(std::size_t index) const {
  if (index == active_document) return live_has_unsaved_changes();
  return index < documents.size() && documents[index].doc.document.has_unsaved_changes();
}

bool App::any_modified() const {
  for (std::size_t index = 0; index < documents.size(); ++index) {
    if (document_has_unsaved_changes(index)) return true;
  }
  return false;
}

// An untitled document has no file to reload and is replaced by a new one. The draft, its error
// and the selection belong to the discarded content and go with it.
void App::discard_live() {
  if (!doc.document.path) {
    doc = untitled_document();
    undo_frame_had_draft_ = true;  // the new document counts its changes from 0: compared as text once
  } else {
    (void)doc.edit([](auto& document) { return document.reload(); });
  }
  source_draft.reset();
  source_error.reset();
  selection = {};
  forget_model_indexes();
}

// False means either that there is no file or that the reload failed; the model indexes are
// forgotten only after a successful reload.
bool App::handle_reload() {
  if (!doc.document.path) return false;
  const bool reloaded = doc.edit([](auto& document) { return document.reload(); }).has_value();
  if (reloaded) forget_model_indexes();
  return reloaded;
}

void App::keep_our_version() {
  doc.publish_over();
  conflict.reset();
}

bool App::take_their_version() {
  if (!doc.take_handle_version()) return false;
  conflict.reset();
  forget_model_indexes();
  return true;
}

// A merge that does not succeed leaves the conflict standing, so it can still be resolved another
// way.
bool App::merge_their_version() {
  const bool merged = doc.edit([](auto& document) { return document.merge_disk(); });
  if (merged) {
    conflict.reset();
    forget_model_indexes();
  }
  return merged;
}

std::expected<morvane::SaveReport, morvane::SaveError> App::handle_save() {
  // Edits in the open undo frame become a step of their own before the save, instead of joining
  // later edits in one step. A draft with an error keeps the frame open.
  close_undo_frame();
  return doc.edit([](auto& document) { return document.save(); });
}

std::expected<morvane::SaveReport, morvane::SaveError> App::handle_save_as(const std::filesystem::path& path) {
  // The document is attached to the newly written file first, so that the ordinary save below
  // works on that file.
  doc.attach(store.write(path, format::Track::store(model())));
  return handle_save();
}

}  // namespace tavrin
