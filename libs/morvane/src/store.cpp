/*
 * Keeps one shared text per file, so handles opened under different spellings of a path see the
 * same edits. The store maps each normalised path to a handle, and one reader-writer lock guards a
 * file's text together with its version. A caller can read both, work without the lock, and write
 * back only if the version still holds.
 */
#include "morvane/store.hpp"

#include <mutex>
#include <utility>

#include "morvane/normalised_absolute.hpp"

namespace morvane::store {

FileData::FileData(std::filesystem::path path, tamsel::SharedText text)
    : path_(std::move(path)), text_(std::move(text)) {}

tamsel::SharedText FileData::read() const {
  const std::shared_lock lock(lock_);
  return text_;
}

VersionedText FileData::read_versioned() const {
  const std::shared_lock lock(lock_);
  return {text_, version_.load()};
}

std::optional<std::uint64_t> FileData::version_holding(const tamsel::SharedText& text) const {
  const std::shared_lock lock(lock_);
  if (text_ != text) {
    return std::nullopt;
  }
  return version_.load();
}

void FileData::write(tamsel::SharedText text) {
  const std::unique_lock lock(lock_);
  text_ = std::move(text);
  version_.fetch_add(1);
}

bool FileData::write_if_changed(tamsel::SharedText text) {
  const std::unique_lock lock(lock_);
  if (text_ == text) {
    return false;
  }
  text_ = std::move(text);
  version_.fetch_add(1);
  return true;
}

// With version 5 expected but 6 reached, nothing is written and the result is empty. With 6
// expected, a differing text gives 7, while an equal one succeeds and stays at 6.
std::optional<std::uint64_t> FileData::write_if_version(std::uint64_t expected, tamsel::SharedText text) {
  // The version moves under the same lock as the text, so no other writer can slip
  // in between the check and the write.
  const std::unique_lock lock(lock_);
  if (version_.load() != expected) {
    return std::nullopt;
  }
  if (text_ != text) {
    text_ = std::move(text);
    version_.fetch_add(1);
  }
  return version_.load();
}

// The initial text counts only for a path not yet open; otherwise the current text stays.
DocHandle DocumentStore::open(const std::filesystem::path& path, tamsel::SharedText initial_text) {
  std::filesystem::path key = normalised_absolute(path);
  if (const auto found = files_.find(key); found != files_.end()) {
    return found->second;
  }
  DocHandle handle(std::make_shared<FileData>(key, std::move(initial_text)));
  files_.emplace(std::move(key), handle);
  return handle;
}

DocHandle DocumentStore::write(const std::filesystem::path& path, std::string_view text) {
  const tamsel::SharedText shared{std::string(text)};
  DocHandle handle = open(path, shared);
  // Needed for a file that was already open, whose text the call above left alone.
  handle.write_if_changed(shared);
  return handle;
}

}  // namespace morvane::store
