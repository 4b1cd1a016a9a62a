#pragma once
// One document tab's working state. The live tab's state sits in the application
// state's own fields; every other tab keeps it packed here.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "morvane/history.hpp"
#include "morvane/shared.hpp"
#include "morvane/store.hpp"
#include "tavrin/app/records.hpp"
#include "tavrin/format.hpp"

namespace tavrin {

namespace ui::sheet {
class NoteCache;
}

using LiveDocument = morvane::shared::SharedDocument<format::Track>;
using UndoHistory = morvane::history::History<Snapshot>;

inline constexpr std::size_t undo_limit = 200;

// Which other version a document with unsaved changes collides with.
enum class ConflictKind { OtherView, Disk };

// A fresh document of the default model, without a file.
LiveDocument untitled_document();
// The undo history of a fresh untitled document.
UndoHistory fresh_history();

struct DocumentState {
  LiveDocument doc = untitled_document();
  std::optional<std::pair<std::size_t, std::size_t>> instance_subject;
  UndoHistory history = fresh_history();
  Selection selection;
  std::optional<Snapshot> undo_frame;
  std::optional<std::string> source_draft;
  std::optional<std::string> source_error;
  std::optional<std::string> motif_subject;
  std::optional<std::string> chosen_sound;
  std::uint64_t id = 0;
  std::set<std::pair<std::size_t, std::size_t>> sheet_selection;
  std::set<std::size_t> selected_tracks;
  std::size_t focused_track = 0;
  bool is_import = false;
  std::optional<ConflictKind> conflict;
  // The sheet's notes collected when the tab was made, handed to the sheet when the
  // tab is first shown.
  std::shared_ptr<ui::sheet::NoteCache> sheet_notes;

  // The state of a file's tab from its shared text (loaded relative to its folder,
  // watched, nothing published); the format's error when the text does not load.
  static std::expected<DocumentState, format::FormatError> opened(const morvane::store::DocHandle& handle);
  // An untitled tab holding the model, clean.
  static DocumentState from_song(edit_song::Song model);

  std::string title() const;
  // The document's model and text, nothing selected, at beat 0.
  Snapshot snapshot() const;
};

// The file name of the path when it has one that is UTF-8, else "untitled".
std::string document_tab_title(const std::optional<std::filesystem::path>& path);

// True when both paths name one file: equal component by component, or equal once
// both are resolved (links followed; both must exist).
bool same_file(const std::filesystem::path& first, const std::filesystem::path& second);

enum class PollOutcome { Unchanged, Reloaded, ConflictOtherView, ConflictDisk };

// The per-frame check of one document against its file and its shared text.
PollOutcome poll_shared(LiveDocument& document);

}  // namespace tavrin
