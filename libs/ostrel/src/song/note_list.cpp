#include "ostrel/song/note_list.hpp"

namespace ostrel::song {

NoteList::NoteList(std::vector<Note> notes) : shared_(new Shared(std::move(notes))) {}

NoteList::NoteList(const NoteList& other) noexcept : shared_(other.shared_) {
  if (shared_ != nullptr) shared_->holders.fetch_add(1, std::memory_order_relaxed);
}

NoteList& NoteList::operator=(const NoteList& other) noexcept {
  if (other.shared_ != nullptr) other.shared_->holders.fetch_add(1, std::memory_order_relaxed);
  release();
  shared_ = other.shared_;
  return *this;
}

NoteList& NoteList::operator=(NoteList&& other) noexcept {
  if (this != &other) {
    release();
    shared_ = std::exchange(other.shared_, nullptr);
  }
  return *this;
}

const std::vector<Note>& NoteList::all() const {
  static const std::vector<Note> none;
  return shared_ != nullptr ? shared_->notes : none;
}

std::vector<Note>& NoteList::edit() {
  // Held alone, the notes change in place. The acquire pairs with the release by
  // which the last other holder let go, so that its reading of them is over first.
  if (shared_ == nullptr) {
    shared_ = new Shared({});
  } else if (shared_->holders.load(std::memory_order_acquire) != 1) {
    Shared* own = new Shared(shared_->notes);
    release();
    shared_ = own;
  }
  return shared_->notes;
}

void NoteList::release() noexcept {
  if (shared_ != nullptr && shared_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete shared_;
  shared_ = nullptr;
}

}  // namespace ostrel::song
