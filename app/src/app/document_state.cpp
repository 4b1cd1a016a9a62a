#include "tavrin/app/document_state.hpp"

#include "morvane/read_file.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/app/prepared_tab.hpp"

namespace tavrin {

LiveDocument untitled_document() { return LiveDocument(morvane::Document<format::Track>(edit_song::Song{})); }

UndoHistory fresh_history() { return UndoHistory(Snapshot{{}, KeptModel(), {}, 0.0f, false}, undo_limit); }

std::expected<DocumentState, format::FormatError> DocumentState::opened(const morvane::store::DocHandle& handle) {
  // The text is the handle's own, shared rather than copied.
  tamsel::SharedText text = handle.read();
  auto loaded = format::Track::load(text, handle.path());
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  // Nothing else writes the shared text on this thread meanwhile, so it binds.
  return std::move(*file_state(prepared_file_tab(std::move(*loaded), std::move(text)), handle));
}

DocumentState DocumentState::from_song(edit_song::Song model) {
  DocumentState state;
  state.doc = LiveDocument(morvane::Document<format::Track>(std::move(model)));
  return state;
}

std::string DocumentState::title() const { return document_tab_title(doc.document.path); }

Snapshot DocumentState::snapshot() const {
  return {{}, KeptModel(doc.document.content, &history.current().model), doc.shared_text(), 0.0f, true};
}

std::string document_tab_title(const std::optional<std::filesystem::path>& path) {
  if (path) {
    const std::string name = path->filename().native();
    if (!name.empty() && tamsel::is_valid_utf8(name)) return name;
  }
  return "untitled";
}

bool same_file(const std::filesystem::path& first, const std::filesystem::path& second) {
  if (first == second) return true;
  std::error_code error;
  const std::filesystem::path one = std::filesystem::canonical(first, error);
  if (error) return false;
  const std::filesystem::path other = std::filesystem::canonical(second, error);
  return !error && one == other;
}

PollOutcome poll_shared(LiveDocument& shared) {
  auto& document = shared.document;
  bool reloaded = false;
  if (document.watcher && document.watcher->take_change()) {
    if (!document.path) {
      document.watcher->rearm();
    } else if (auto bytes = morvane::read_file(*document.path); !bytes) {
      document.watcher->rearm();
    } else if (*bytes != document.base_text) {
      auto loaded = format::Track::load(*bytes, document.path);
      if (loaded && format::Track::reads_as(document.base_text, *loaded, document.path)) {
        // The file says what it said when it was read, laid out by hand or by another
        // program, or written again unchanged: nothing to take over, no conflict.
      } else if (document.has_unsaved_changes()) {
        shared.publish_pending();
        return PollOutcome::ConflictDisk;
      } else if (loaded) {
        document.adopt(std::move(*loaded));
        reloaded = true;
      } else {
        document.watcher->rearm();
      }
    }
  }
  // The reloaded text is a change of the content; otherwise every change has been
  // published by its edit already.
  if (reloaded) {
    shared.publish_changes();
  } else {
    shared.publish_pending();
  }
  if (!shared.in_step()) {
    if (!document.has_unsaved_changes() && shared.take_handle_version()) return PollOutcome::Reloaded;
    return PollOutcome::ConflictOtherView;
  }
  return reloaded ? PollOutcome::Reloaded : PollOutcome::Unchanged;
}

}  // namespace tavrin
