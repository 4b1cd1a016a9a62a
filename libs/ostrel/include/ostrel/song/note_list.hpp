#pragma once
// The notes of a layer. A copy of a list shares its notes with the list it was copied
// from until either is changed: the undo history keeps every state of a song of a few
// hundred thousand notes beside the live model without a copy of each note, and a
// layer copied only to be read costs next to nothing. Reading never copies; a change
// first copies the notes when another list still shares them, so no list ever sees
// another's change.

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ostrel/song/note.hpp"

namespace ostrel::song {

class NoteList {
 public:
  using value_type = Note;
  using size_type = std::size_t;
  using const_iterator = std::vector<Note>::const_iterator;
  // Only reading goes through iterators; a change goes through `edit`.
  using iterator = const_iterator;

  NoteList() noexcept = default;
  NoteList(std::vector<Note> notes);  // NOLINT(google-explicit-constructor): a list of notes is one
  NoteList(std::initializer_list<Note> notes) : NoteList(std::vector<Note>(notes)) {}
  NoteList(const NoteList& other) noexcept;
  NoteList(NoteList&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
  NoteList& operator=(const NoteList& other) noexcept;
  NoteList& operator=(NoteList&& other) noexcept;
  NoteList& operator=(std::initializer_list<Note> notes) { return *this = NoteList(notes); }
  ~NoteList() { release(); }

  const std::vector<Note>& all() const;
  operator const std::vector<Note>&() const { return all(); }  // NOLINT(google-explicit-constructor)

  bool empty() const { return all().empty(); }
  std::size_t size() const { return all().size(); }
  const_iterator begin() const { return all().begin(); }
  const_iterator end() const { return all().end(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  const Note& operator[](std::size_t index) const { return all()[index]; }
  const Note& at(std::size_t index) const { return all().at(index); }
  const Note& front() const { return all().front(); }
  const Note& back() const { return all().back(); }
  const Note* data() const { return all().data(); }

  // The notes to change, this list's own: copied first when another list shares them.
  std::vector<Note>& edit();
  void push_back(Note note) { edit().push_back(std::move(note)); }
  template <typename... Args>
  Note& emplace_back(Args&&... args) {
    return edit().emplace_back(std::forward<Args>(args)...);
  }
  void clear() { *this = NoteList(); }

  // Whether both lists hold the very same notes, shared rather than equal.
  bool shares(const NoteList& other) const { return shared_ != nullptr && shared_ == other.shared_; }

  friend bool operator==(const NoteList& a, const NoteList& b) { return a.shares(b) || a.all() == b.all(); }
  friend bool operator==(const NoteList& a, const std::vector<Note>& b) { return a.all() == b; }

 private:
  struct Shared {
    explicit Shared(std::vector<Note> held) : notes(std::move(held)) {}
    std::atomic<std::size_t> holders{1};
    std::vector<Note> notes;
  };

  void release() noexcept;

  Shared* shared_ = nullptr;  // none for an empty list that was never changed
};

}  // namespace ostrel::song
