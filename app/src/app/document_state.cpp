#include "tavrin/app/document_state.hpp"

#include "morvane/read_file.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/app/opened_from_reading.hpp"
#include "tavrin/edit_song/read_model.hpp"

namespace tavrin {

LiveDocument untitled_document() { return LiveDocument(morvane::Document<format::Track>(edit_song::Song{})); }

UndoHistory fresh_history() { return UndoHistory(Snapshot{{}, KeptModel(), "", 0.0f}, undo_limit); }

namespace {

// The state of a file's tab holding the content loaded from the handle's text at
// that version.
DocumentState state_of_file(const morvane::store::DocHandle& handle, edit_song::Song loaded, std::uint64_t version) {
  DocumentState state;
  morvane::Document<format::Track> document(std::move(loaded));
  document.path = handle.path();
  document.watcher = morvane::watch::Watcher::create(handle.path());
  state.doc = LiveDocument(std::move(document), handle, version);
  return state;
}

}  // namespace

std::expected<DocumentState, format::FormatError> DocumentState::opened(const morvane::store::DocHandle& handle) {
  const morvane::store::VersionedText shared = handle.read_versioned();
  auto loaded = format::Track::load(shared.text, handle.path());
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  return state_of_file(handle, std::move(*loaded), shared.version);
}

std::expected<DocumentState, format::FormatError> opened_from_reading(const morvane::store::DocHandle& handle,
                                                                      std::string_view text,
                                                                      edit_song::TrackDocument read) {
  const morvane::store::VersionedText shared = handle.read_versioned();
  if (shared.text != text) return DocumentState::opened(handle);
  std::optional<std::filesystem::path> base;
  if (handle.path().has_parent_path()) base = handle.path().parent_path();
  auto loaded = edit_song::model_of_reading(std::move(read), base);
  if (!loaded) return std::unexpected(format::FormatError{format::FormatError::Parse{std::move(loaded.error())}});
  return state_of_file(handle, std::move(*loaded), shared.version);
}

DocumentState DocumentState::from_song(edit_song::Song model) {
  DocumentState state;
  state.doc = LiveDocument(morvane::Document<format::Track>(std::move(model)));
  return state;
}

std::string DocumentState::title() const { return document_tab_title(doc.document.path); }

Snapshot DocumentState::snapshot() const {
  return {{}, KeptModel(doc.document.content, &history.current().model), doc.text(), 0.0f};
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
      if (loaded && format::Track::store(*loaded) == document.base_text) {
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
