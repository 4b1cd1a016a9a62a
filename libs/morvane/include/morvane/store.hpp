#pragma once
// The texts of open files as the views publish them: one shared record per file,
// whatever number of views show it, with a version that counts the writes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tamsel/shared_text.hpp"

namespace morvane::store {

// One file's published text. The text sits behind a reader-writer lock and the
// version is atomic, so the record may be read and written from several threads.
// The text together with the version it had, read in one step.
struct VersionedText {
  tamsel::SharedText text;
  std::uint64_t version = 0;
};

class FileData {
 public:
  FileData(std::filesystem::path path, tamsel::SharedText text);
  FileData(const FileData&) = delete;
  FileData& operator=(const FileData&) = delete;

  // The normalised absolute path the store keeps it under.
  const std::filesystem::path& path() const { return path_; }
  tamsel::SharedText read() const;
  VersionedText read_versioned() const;
  // The version while the text is `text`, looked at in one step without a copy; none
  // when it holds another text.
  std::optional<std::uint64_t> version_holding(const tamsel::SharedText& text) const;
  // Replaces the text, then counts one version more.
  void write(tamsel::SharedText text);
  // Writes only when the text differs byte for byte; whether it wrote.
  bool write_if_changed(tamsel::SharedText text);
  // Publishing in one step: only while the version is still `expected` (nobody wrote
  // since the caller looked) and the text differs. The version after the call when
  // the record was still at `expected`, written or not; none when another writer came
  // first, and then nothing is written.
  std::optional<std::uint64_t> write_if_version(std::uint64_t expected, tamsel::SharedText text);
  // 1 when made, one more after every write.
  std::uint64_t version() const { return version_.load(); }

 private:
  const std::filesystem::path path_;
  mutable std::shared_mutex lock_;
  tamsel::SharedText text_;
  std::atomic<std::uint64_t> version_{1};
};

// A shared reference to one file's record; copies share it.
class DocHandle {
 public:
  const std::filesystem::path& path() const { return data_->path(); }
  tamsel::SharedText read() const { return data_->read(); }
  VersionedText read_versioned() const { return data_->read_versioned(); }
  std::optional<std::uint64_t> version_holding(const tamsel::SharedText& text) const {
    return data_->version_holding(text);
  }
  void write(tamsel::SharedText text) { data_->write(std::move(text)); }
  bool write_if_changed(tamsel::SharedText text) { return data_->write_if_changed(std::move(text)); }
  std::optional<std::uint64_t> write_if_version(std::uint64_t expected, tamsel::SharedText text) {
    return data_->write_if_version(expected, std::move(text));
  }
  std::uint64_t version() const { return data_->version(); }

  // True when both refer to the same record.
  bool operator==(const DocHandle& other) const { return data_ == other.data_; }

 private:
  friend class DocumentStore;
  explicit DocHandle(std::shared_ptr<FileData> data) : data_(std::move(data)) {}

  std::shared_ptr<FileData> data_;
};

// One record per file for the life of the store, keyed by the normalised absolute
// path. The store itself belongs to one thread; the records it hands out do not.
class DocumentStore {
 public:
  DocumentStore() = default;

  // The file's record; a new one holding the initial text when the store has none,
  // else the existing one, and the initial text is dropped.
  DocHandle open(const std::filesystem::path& path, tamsel::SharedText initial_text);
  // The file's record holding the text, written only when it differs.
  DocHandle write(const std::filesystem::path& path, std::string_view text);

 private:
  struct PathHash {
    std::size_t operator()(const std::filesystem::path& path) const noexcept {
      return std::filesystem::hash_value(path);
    }
  };

  std::unordered_map<std::filesystem::path, DocHandle, PathHash> files_;
};

}  // namespace morvane::store
