/*
 * Reports whether a file dialog's answer or a watched file's change is waiting for a frame to
 * handle it.
 */
#include "tavrin/app/frame_due.hpp"

#include <algorithm>

#include "tavrin/app/app.hpp"

namespace tavrin {

namespace {

bool file_changed(const LiveDocument& shared) {
  const auto& watcher = shared.document.watcher;
  // Only peeks at the flag, leaving the change for poll_shared to take.
  return watcher && watcher->changed() && watcher->changed()->load();
}

}  // namespace

bool frame_due(const App& app) {
  if (app.file_dialog && app.file_dialog->process.answered()) return true;
  return file_changed(app.doc) ||
         std::ranges::any_of(app.documents, [](const DocumentState& tab) { return file_changed(tab.doc); });
}

}  // namespace tavrin
