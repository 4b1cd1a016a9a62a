#pragma once
// One view's document: the content it edits, the file it came from, the text that
// content had when it was last loaded, adopted or saved (the base of merges), its
// own undo history and the watcher of its file.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "morvane/backup.hpp"
#include "morvane/file_format.hpp"
#include "morvane/history.hpp"
#include "morvane/open_error.hpp"
#include "morvane/read_file.hpp"
#include "morvane/save_error.hpp"
#include "morvane/watch.hpp"
#include "morvane/write_atomic.hpp"
#include "tamsel/shared_text.hpp"

namespace morvane {

// The folder a file dialog starts in: the folder of the file, else the current
// folder, else an empty path when even that cannot be read.
std::filesystem::path dialog_directory_of(const std::optional<std::filesystem::path>& file);

// What a successful save did besides writing the file.
struct SaveReport {
  backup::Outcome backup = backup::Outcome::NoFile;
  std::error_code backup_error;  // why the backup failed, when it did
};

template <FileFormat Format>
struct Document {
  using Content = typename Format::Content;
  using Error = OpenError<typename Format::Error>;

  // An untitled document whose content is its clean, saved state.
  explicit Document(Content initial)
      : content(std::move(initial)), base_text(Format::store(content)), history(KeptOf<Format>::keep(content), 0) {}
  // A document whose content was just loaded from `read_text`, clean: that text is its
  // base as it is, not written out again, and `kept`, the content in the history's
  // form, is its history's one entry.
  Document(Content loaded, tamsel::SharedText read_text, Kept<Format> kept)
      : content(std::move(loaded)), base_text(std::move(read_text)), history(std::move(kept), 0) {}

  Content content;
  std::optional<std::filesystem::path> path;
  tamsel::SharedText base_text;
  history::History<Kept<Format>> history;  // without a limit
  std::optional<watch::Watcher> watcher;
  std::size_t backups = 1;  // backup files a save keeps
  bool modified = false;    // changed by an edit or a merge since the last save or adoption

  // The one test of whether the document differs from its file.
  bool has_unsaved_changes() const { return modified || !history.at_saved(); }

  // Takes the content as the new clean state; path, watcher and backups stay.
  void adopt(Content loaded) {
    base_text = Format::store(loaded);
    history.reset(KeptOf<Format>::keep(loaded));
    content = std::move(loaded);
    modified = false;
  }

  // Reads the file again and adopts what it holds; an untitled document has nothing
  // to read and stays as it is, as does a document whose file cannot be read or loaded.
  std::expected<void, Error> reload() {
    if (!path) {
      return {};
    }
    std::expected<std::string, std::error_code> bytes = read_file(*path);
    if (!bytes) {
      return std::unexpected(Error{typename Error::Io{bytes.error()}});
    }
    auto loaded = Format::load(*bytes, path);
    if (!loaded) {
      return std::unexpected(Error{typename Error::Format{std::move(loaded.error())}});
    }
    adopt(std::move(*loaded));
    return {};
  }

  // Folds the changes made to the file since the base into the content, keeping this
  // view's own changes; false, with nothing changed, when the file cannot be read or
  // the two sets of changes collide. The base and the history stay: the merged
  // content is unsaved.
  bool merge_disk() {
    if (!path) {
      return false;
    }
    const std::expected<std::string, std::error_code> theirs = read_file(*path);
    if (!theirs) {
      return false;
    }
    const std::string ours = Format::store(content);
    std::optional<Content> merged = Format::merge(base_text, ours, *theirs, path);
    if (!merged) {
      return false;
    }
    content = std::move(*merged);
    modified = true;
    return true;
  }

  // Writes the content over the file in one step, after the file as it was has been
  // kept as a backup, and marks the history saved at its cursor. A failed write
  // leaves the document as it was (the backups may already have moved).
  std::expected<SaveReport, SaveError> save() {
    if (!path) {
      return std::unexpected(SaveError{SaveError::Kind::NoPath, {}, {}});
    }
    std::string text = Format::store(content);
    const backup::Rotation rotation = backup::rotate_backups(*path, backups);
    const SaveReport report{rotation.outcome, rotation.error};
    if (auto written = write_atomic(*path, text); !written) {
      return std::unexpected(SaveError{SaveError::Kind::Write, written.error(), *path});
    }
    base_text = std::move(text);
    if (modified) {
      modified = false;
      if (!current_entry_is_saved()) {
        history.checkpoint(KeptOf<Format>::keep(content));
      }
    }
    history.mark_saved();
    return report;
  }

  std::filesystem::path dialog_directory() const { return dialog_directory_of(path); }

 private:
  // Whether the history's current entry holds the content just saved as `base_text`.
  bool current_entry_is_saved() const {
    if constexpr (KeepsOwnForm<Format>) {
      return Format::holds(history.current(), content);
    } else {
      return Format::store(history.current()) == base_text;
    }
  }
};

}  // namespace morvane
