/*
 * Handles files that change on disk, or in another view, while they are open here. `poll_watcher`
 * checks the active document through the app itself and the background tabs through their stored
 * states: a clean reload is settled at once, while a clash with unsaved edits is recorded as a
 * conflict. The user then ends a conflict of the active document by reloading, overwriting or
 * merging. After a reload or a merge the selection and undo history start afresh, since they
 * belonged to the old text.
 */
#include "tavrin/io/disk.hpp"

#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/save.hpp"

namespace tavrin::io {

namespace {

std::string live_name(const App& app) {
  return app.doc.document.path ? display_path(*app.doc.document.path) : std::string();
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// A background tab that took a new text starts its undo history from it.
void reset_background_tab(DocumentState& state) {
  state.source_draft.reset();
  state.source_error.reset();
  state.selection = {};
  state.sheet_selection.clear();
  state.selected_tracks.clear();
  // Taken after the drafts and selections are cleared, so the first undo state is that of the new
  // text.
  state.history.reset(state.snapshot());
  state.undo_frame.reset();
}

void settle_live(App& app) {
  app.sync_source_text();
  app.source_error.reset();
  app.selection = {};
  // The clamp follows the reset and the source text sync, so it works against the reloaded song.
  app.clamp_selection();
  app.clear_history();
}

}  // namespace

void poll_watcher(App& app) {
  switch (app.handle_version_check()) {
    case PollOutcome::Reloaded:
      settle_live(app);
      app.set_status("Reloaded " + live_name(app));
      break;
    case PollOutcome::ConflictOtherView:
      app.conflict = ConflictKind::OtherView;
      app.set_status("File changed on disk while you have unsaved changes \u2014 resolve it");
      break;
    case PollOutcome::ConflictDisk:
      app.conflict = ConflictKind::Disk;
      app.set_status("File changed on disk while you have unsaved changes \u2014 resolve it");
      break;
    case PollOutcome::Unchanged:
      break;
  }
  std::vector<std::string> reloaded;
  std::vector<std::string> conflicts;
  for (std::size_t index = 0; index < app.documents.size(); ++index) {
    // The active document was checked above through the app, so its slot in the list is passed
    // over.
    if (index == app.active_document) continue;
    DocumentState& state = app.documents[index];
    const PollOutcome outcome = poll_shared(state.doc);
    switch (outcome) {
      case PollOutcome::Reloaded:
        reset_background_tab(state);
        reloaded.push_back(state.title());
        break;
      case PollOutcome::ConflictOtherView:
      case PollOutcome::ConflictDisk: {
        const ConflictKind kind = outcome == PollOutcome::ConflictDisk ? ConflictKind::Disk : ConflictKind::OtherView;
        // The title is announced only when the conflict is new; later polls may change its kind
        // but do not repeat the message.
        if (!state.conflict) conflicts.push_back(state.title());
        state.conflict = kind;
        break;
      }
      case PollOutcome::Unchanged:
        break;
    }
  }
  // When one round brings both, only the conflicts are named, as they need an answer.
  if (!conflicts.empty()) {
    app.set_status(joined(conflicts) + " changed on disk with unsaved edits \u2014 switch to that tab to resolve it");
  } else if (!reloaded.empty()) {
    app.set_status("Reloaded " + joined(reloaded) + " in the background");
  }
}

void reload_conflict(App& app) {
  // The other view's text is taken directly; any other case reads the file. Each failure returns
  // before the conflict is cleared, so it can still be answered another way.
  if (app.conflict == ConflictKind::OtherView) {
    if (!app.take_their_version()) {
      app.set_status("Reload failed: the other tab's text does not parse");
      return;
    }
  } else {
    if (!app.doc.document.path) {
      app.set_status("Reload failed: the document has no file");
      return;
    }
    if (!reload_from_file(app)) return;
  }
  app.conflict.reset();
  settle_live(app);
  app.set_status("Reloaded " + live_name(app) + " from disk");
}

void overwrite_conflict(App& app) {
  // Our version is settled on before either way of saving. A document without a path then goes to
  // `save_as_current`, and the messages below are not used for it.
  app.keep_our_version();
  if (!app.doc.document.path) {
    save_as_current(app);
    return;
  }
  auto saved = app.handle_save();
  if (!saved) {
    app.set_status("Save failed: " + saved.error().message());
    return;
  }
  app.sync_source_text();
  app.set_status("Overwrote " + live_name(app) + " with your version");
}

void ask_before_saving_over_conflict(App& app) { app.files->save_over_conflict = app.active_document_id; }

// The question is tied to a document id, so it is not pending while another tab is active, and it
// lapses once the conflict is gone.
bool save_over_conflict_pending(const App& app) {
  return app.files->save_over_conflict == app.active_document_id && app.conflict.has_value();
}

void answer_save_over_conflict(App& app, SaveOverConflict choice) {
  // Cleared first, so the question closes on every choice, even when the overwrite or reload
  // fails.
  app.files->save_over_conflict.reset();
  switch (choice) {
    case SaveOverConflict::Overwrite: overwrite_conflict(app); break;
    case SaveOverConflict::Reload: reload_conflict(app); break;
    case SaveOverConflict::Cancel: break;
  }
}

void merge_conflict(App& app) {
  const std::string name = live_name(app);
  // A failed merge returns here, before the draft, selection or history is touched.
  if (!app.merge_their_version()) {
    app.set_status("Could not merge " + name + ": the changes overlap");
    return;
  }
  app.source_draft.reset();
  // The merged text counts as unsaved, and is marked so before it is published.
  app.doc.document.modified = true;
  app.doc.publish_changes();
  app.source_error.reset();
  app.song_changed = true;
  app.selection = {};
  app.clamp_selection();
  app.clear_history();
  app.set_status("Merged the changes on disk into " + name);
}

}  // namespace tavrin::io
