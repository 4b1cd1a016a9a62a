#pragma once
// A bounded list of whole states with a cursor on the current one and a marker on
// the state that matches the file on disk. Undo and redo move the cursor; a
// checkpoint drops the redo branch and appends.

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace morvane::history {

template <typename T>
class History {
 public:
  // A history of that one entry, current and saved; a limit of 0 means no limit.
  History(T entry, std::size_t limit) : limit_(limit) { entries_.push_back(std::move(entry)); }

  // Holds only that entry again, current and saved; the limit stays.
  void reset(T entry) {
    entries_.clear();
    entries_.push_back(std::move(entry));
    cursor_ = 0;
    saved_ = 0;
  }

  const T& current() const { return entries_[cursor_]; }

  void checkpoint(T entry) {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(cursor_) + 1, entries_.end());
    if (saved_ && *saved_ > cursor_) {
      saved_.reset();
    }
    entries_.push_back(std::move(entry));
    cursor_ = entries_.size() - 1;
    // The cursor is on the newest entry and at least one entry is kept, so trimming
    // to the limit always drops from the oldest end.
    while (limit_ != 0 && entries_.size() > limit_) {
      drop_oldest();
    }
  }

  // Replaces the current entry with another way of holding the same state: no step is
  // added, and the redo branch and the saved marker stay.
  void amend(T entry) { entries_[cursor_] = std::move(entry); }

  // Undo: moves the cursor to the previous entry; false at the first.
  bool step_back() {
    if (cursor_ == 0) {
      return false;
    }
    --cursor_;
    return true;
  }

  // Redo: moves the cursor to the next entry; false at the last.
  bool step_forward() {
    if (cursor_ + 1 >= entries_.size()) {
      return false;
    }
    ++cursor_;
    return true;
  }

  // After a save or a reload: the current entry is what the file holds.
  void mark_saved() { saved_ = cursor_; }

  // True when the current entry is the one that matches the file.
  bool at_saved() const { return saved_ == cursor_; }

  std::optional<std::size_t> saved() const { return saved_; }
  std::size_t cursor() const { return cursor_; }
  std::size_t limit() const { return limit_; }
  // Oldest first.
  const std::deque<T>& entries() const { return entries_; }

 private:
  void drop_oldest() {
    entries_.pop_front();
    --cursor_;
    if (saved_) {
      saved_ = *saved_ == 0 ? std::nullopt : std::optional<std::size_t>(*saved_ - 1);
    }
  }

  std::deque<T> entries_;
  std::size_t cursor_ = 0;
  std::optional<std::size_t> saved_ = 0;
  std::size_t limit_;
};

}  // namespace morvane::history
