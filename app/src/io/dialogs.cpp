#include "tavrin/io/dialogs.hpp"

#include "tavrin/io/file_tasks.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/save.hpp"

namespace tavrin::io {

bool start_dialog(App& app, const DialogRequest& request, OpenDialog::Purpose purpose) {
  // One dialog at a time: a second request would be lost without a word, as the
  // first dialog may stand behind the window.
  if (app.file_dialog) {
    app.set_status("A file dialog is already open \u2014 answer it first");
    return false;
  }
  auto started = FileDialog::start(request);
  if (!started) {
    app.set_status("File dialog failed: " + started.error().reason);
    return false;
  }
  app.file_dialog = OpenDialog{std::move(*started), purpose};
  return true;
}

void poll_file_dialog(App& app, uikit::Context& context) {
  if (!app.file_dialog) return;
  std::optional<DialogResult> answer = app.file_dialog->process.poll();
  if (!answer) return;
  const OpenDialog::Purpose purpose = app.file_dialog->purpose;
  app.file_dialog.reset();
  const bool confirm_waits = std::exchange(app.confirm_waits_for_dialog, false);
  if (purpose == OpenDialog::Purpose::FileTask) {
    answer_file_task(app, *answer);
    return;
  }
  if (const auto* failed = std::get_if<DialogFailed>(&*answer)) {
    app.set_status("File dialog failed: " + failed->reason);
    return;
  }
  const auto* picked = std::get_if<Picked>(&*answer);
  if (picked == nullptr) return;
  if (purpose == OpenDialog::Purpose::Open) {
    if (picked->path.has_parent_path()) app.dialog_dir = picked->path.parent_path();
    start_open(app, picked->path);
    return;
  }
  // A Save answer of the confirmation goes on once the named document is saved.
  if (save_as_path(app, picked->path) && confirm_waits && app.pending_confirm) {
    answer_confirm(app, context, brevik::confirm::UnsavedChoice::Save);
  }
}

}  // namespace tavrin::io
