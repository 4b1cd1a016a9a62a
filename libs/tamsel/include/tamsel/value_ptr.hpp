#pragma once
// An owning pointer that copies what it holds along with itself: a record keeps the
// values that few of its kind carry out of line, one pointer wide, and still copies
// and compares as a value. Nothing held stands for a value at its defaults.

#include <concepts>
#include <memory>
#include <utility>

namespace tamsel {

template <class T>
class ValuePtr {
 public:
  ValuePtr() = default;
  explicit ValuePtr(T value) : held_(std::make_unique<T>(std::move(value))) {}
  ValuePtr(const ValuePtr& other) : held_(other ? std::make_unique<T>(*other) : nullptr) {}
  ValuePtr(ValuePtr&&) noexcept = default;
  ValuePtr& operator=(const ValuePtr& other) {
    // Copied into what is held already, which keeps the room of its own values.
    if (held_ && other) {
      *held_ = *other;
    } else if (this != &other) {
      held_ = other ? std::make_unique<T>(*other) : nullptr;
    }
    return *this;
  }
  ValuePtr& operator=(ValuePtr&&) noexcept = default;
  ~ValuePtr() = default;

  explicit operator bool() const { return held_ != nullptr; }
  const T& operator*() const { return *held_; }
  const T* operator->() const { return held_.get(); }

  // What is held, made at its defaults first when nothing is.
  T& edit() {
    if (!held_) held_ = std::make_unique<T>();
    return *held_;
  }
  void reset() { held_.reset(); }

  // Compares what is held; nothing held equals a value at its defaults.
  friend bool operator==(const ValuePtr& a, const ValuePtr& b)
    requires std::equality_comparable<T>
  {
    if (a.held_ && b.held_) return *a.held_ == *b.held_;
    if (!a.held_ && !b.held_) return true;
    return (a.held_ ? *a.held_ : *b.held_) == T{};
  }

 private:
  std::unique_ptr<T> held_;
};

}  // namespace tamsel
