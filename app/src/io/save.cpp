/*
 * Saves, reloads and closes song documents, and asks first where unsaved work would be lost. The
 * save and reload functions act on the live document, so code that means another tab activates it
 * before calling them. A request that would lose edits is stored in app.pending_confirm instead of
 * being carried out; answer_confirm later saves, discards or cancels, and carry_out then does what
 * was asked. Outcomes reach the user through the status line.
 */
#include "tavrin/io/save.hpp"

#include "tamsel/unicode.hpp"
#include "tavrin/io/dialogs.hpp"
#include "tavrin/io/disk.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::io {

namespace {

using brevik::confirm::UnsavedChoice;

// A missing backup doesn't turn the save into a failure; it adds a reason in brackets. With Failed
// and no error set, the text ends in "(no backup: it could not be written)".
std::string saved_status(const std::filesystem::path& path, const morvane::SaveReport& report) {
  std::string text = "Saved " + display_path(path);
  if (report.backup == morvane::backup::Outcome::Refused) {
    text += " (no backup: the backup folder is not private to you)";
  } else if (report.backup == morvane::backup::Outcome::Failed) {
    text += " (no backup: " + (report.backup_error ? report.backup_error.message() : "it could not be written") + ")";
  }
  return text;
}

std::string default_save_name(const App& app) {
  if (const auto& path = app.doc.document.path) {
    const std::string name = path->filename().native();
    // Names that aren't valid UTF-8 are passed over, so the dialog gets the fallback name instead.
    if (!name.empty() && tamsel::is_valid_utf8(name)) return name;
  }
  return "untitled.track";
}

// Runs after a successful reload: the source error, selection and undo history belong to the
// content that was just replaced.
void after_reload(App& app) {
  app.sync_source_text();
  app.source_error.reset();
  app.selection = {};
  app.clear_history();
}

// Carries out the confirmed action.
void carry_out(App& app, uikit::Context& context, const PendingConfirm& confirm) {
  switch (confirm.kind) {
    case PendingConfirm::Kind::Reload:
      reload_current(app);
      break;
    case PendingConfirm::Kind::Quit:
      app.quitting.go(context);
      break;
    case PendingConfirm::Kind::CloseTab:
      // Looked up by id again, since the tab may have moved or closed while the question was open.
      if (const auto index = app.index_of_document(confirm.document)) app.close_document(*index);
      break;
  }
}

// The Save answer: saves what the action needs; false while unsaved work is left
// (a failed save, or a name still to be chosen).
bool save_for(App& app, const PendingConfirm& confirm) {
  if (confirm.kind == PendingConfirm::Kind::Quit) {
    // Judged by what is still modified afterwards, so one failed or postponed save is enough to
    // hold back the quit.
    save_all_modified(app);
    return !app.any_modified();
  }
  if (confirm.kind == PendingConfirm::Kind::CloseTab) {
    const auto index = app.index_of_document(confirm.document);
    // A tab that is already gone has nothing left to save, which counts as done.
    if (!index) return true;
    app.activate_document(*index);
  }
  save_current(app);
  // save_current returns nothing and may merely have opened a dialog, so the document's own state
  // tells whether the save happened.
  return !app.live_has_unsaved_changes();
}

}  // namespace

void save_current(App& app) {
  // The last keys typed in the source view may still wait for their parse; the file
  // is to hold them too.
  app.settle_source_draft();
  // With a draft that doesn't parse, the document lacks what the source view shows, so a save now
  // would leave those edits out of the file.
  if (app.source_draft && app.source_error) {
    app.set_status("Source doesn't parse \u2014 fix it or revert it before saving");
    return;
  }
  if (app.conflict && app.live_has_unsaved_changes()) {
    ask_before_saving_over_conflict(app);
    return;
  }
  // Nothing is modified here. A conflict still needs a decision, and a document that has no file
  // yet goes to Save As even when unchanged.
  if (!app.live_has_unsaved_changes()) {
    if (app.conflict) {
      app.set_status("File changed on disk \u2014 reload it or overwrite it before saving");
      return;
    }
    if (!app.doc.document.path) {
      save_as_current(app);
      return;
    }
    app.set_status("Nothing to save");
    return;
  }
  auto saved = app.handle_save();
  if (!saved) {
    // A modified document without a path isn't an error for the user: it goes on to the Save As
    // dialog.
    if (saved.error().kind == morvane::SaveError::Kind::NoPath) {
      save_as_current(app);
    } else {
      app.set_status("Save failed: " + saved.error().message());
    }
    return;
  }
  app.sync_source_text();
  app.set_status(saved_status(*app.doc.document.path, *saved));
}

void save_as_current(App& app) {
  start_dialog(app, {DialogRequest::Kind::Save, dialog_start_folder(app), default_save_name(app), "Track", "track", {}},
               OpenDialog::Purpose::SaveAs);
}

bool save_as_path(App& app, std::filesystem::path path) {
  // A bare name gets the song extension: "song" becomes "song.track", while "song.txt" stays as
  // typed.
  if (!path.has_extension()) path.replace_extension("track");
  // Set before the save is tried, so the next dialog starts in this folder even if the save fails.
  if (path.has_parent_path()) app.dialog_dir = path.parent_path();
  auto saved = app.handle_save_as(path);
  if (!saved) {
    app.set_status("Save failed: " + saved.error().message());
    return false;
  }
  app.sync_source_text();
  app.remember_recent(path);
  app.set_status(saved_status(path, *saved));
  return true;
}

// Sets a status on failure alone; the caller words the success and resets the editor state.
bool reload_from_file(App& app) {
  auto reloaded = app.doc.edit([](auto& document) { return document.reload(); });
  if (!reloaded) app.set_status("Reload failed: " + reloaded.error().message());
  return reloaded.has_value();
}

void reload_current(App& app) {
  if (!app.doc.document.path) {
    app.set_status("No file to reload");
    return;
  }
  // A failed reload returns before after_reload, which keeps the selection and undo history in
  // place.
  if (!reload_from_file(app)) return;
  after_reload(app);
  app.set_status("Reloaded " + display_path(*app.doc.document.path));
}

// Each modified tab becomes the live one for its save, and the last one handled stays active. A
// failed save doesn't end the loop; an open file dialog does.
void save_all_modified(App& app) {
  for (std::size_t index = 0; index < app.documents.size(); ++index) {
    if (!app.document_has_unsaved_changes(index)) continue;
    app.activate_document(index);
    save_current(app);
    // A document without a file waits for its name; the rest follow after it.
    if (app.file_dialog) return;
  }
}

void request_reload(App& app) {
  if (!app.live_has_unsaved_changes()) {
    reload_current(app);
    return;
  }
  app.pending_confirm = PendingConfirm{PendingConfirm::Kind::Reload, app.active_document_id};
}

void close_tab_at(App& app, std::size_t index) {
  if (index >= app.documents.size()) return;
  if (!app.document_has_unsaved_changes(index)) {
    app.close_document(index);
    return;
  }
  // Keeps the document's id, not the index, because tabs can shift before the answer comes.
  app.pending_confirm = PendingConfirm{PendingConfirm::Kind::CloseTab, app.document_id_at(index)};
}

void request_quit(App& app, uikit::Context& context) {
  if (!app.any_modified()) {
    app.quitting.go(context);
    return;
  }
  app.pending_confirm = PendingConfirm{PendingConfirm::Kind::Quit, app.active_document_id};
}

void handle_close_request(App& app, uikit::Context& context) {
  // When caught returns true, the window's close request becomes the same Quit question that
  // request_quit asks.
  if (app.quitting.caught(context, app.any_modified())) {
    app.pending_confirm = PendingConfirm{PendingConfirm::Kind::Quit, app.active_document_id};
  }
}

std::string_view confirm_question(PendingConfirm::Kind kind) {
  switch (kind) {
    case PendingConfirm::Kind::Reload: return "Discard changes and reload from disk?";
    case PendingConfirm::Kind::Quit: return "You have unsaved changes. Quit anyway?";
    case PendingConfirm::Kind::CloseTab: return "This tab has unsaved changes. Close it anyway?";
  }
  return {};
}

// Drops a question whose tab has been closed. Quit stays, as it concerns all documents and not the
// one whose id it carries.
void drop_stale_confirm(App& app) {
  if (app.pending_confirm && app.pending_confirm->kind != PendingConfirm::Kind::Quit &&
      !app.index_of_document(app.pending_confirm->document)) {
    app.pending_confirm.reset();
  }
}

void answer_confirm(App& app, uikit::Context& context, UnsavedChoice choice) {
  if (!app.pending_confirm) return;
  // A copy, because pending_confirm is reset below before carry_out still needs the kind and the
  // document id.
  const PendingConfirm confirm = *app.pending_confirm;
  // A reload is about the tab it was asked for, also when another one is live now.
  if (confirm.kind == PendingConfirm::Kind::Reload) {
    if (const auto index = app.index_of_document(confirm.document)) app.activate_document(*index);
  }
  switch (choice) {
    case UnsavedChoice::Cancel:
      app.pending_confirm.reset();
      return;
    case UnsavedChoice::Discard:
      app.pending_confirm.reset();
      if (confirm.kind == PendingConfirm::Kind::Reload) app.discard_live();
      carry_out(app, context, confirm);
      return;
    case UnsavedChoice::Save:
      // The question stays pending when work is left over. The flag records whether a file dialog
      // is now open for it, as opposed to a save that simply failed.
      if (!save_for(app, confirm)) {
        app.confirm_waits_for_dialog = app.file_dialog.has_value();
        return;
      }
      app.pending_confirm.reset();
      carry_out(app, context, confirm);
      return;
  }
}

}  // namespace tavrin::io
