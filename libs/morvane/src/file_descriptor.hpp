#pragma once
// Owns one open file descriptor of the system and closes it when dropped.

#include <utility>

#include <unistd.h>

namespace morvane {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  bool valid() const { return descriptor_ >= 0; }
  int get() const { return descriptor_; }
  // Gives the descriptor up without closing it.
  int release() { return std::exchange(descriptor_, -1); }

  // Closes now; the close's own result, 0 or -1 with errno set (0 when nothing was open).
  int close() { return descriptor_ >= 0 ? ::close(std::exchange(descriptor_, -1)) : 0; }

 private:
  void reset() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
      descriptor_ = -1;
    }
  }

  int descriptor_ = -1;
};

}  // namespace morvane
