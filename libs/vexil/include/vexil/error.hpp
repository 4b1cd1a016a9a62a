#pragma once
// What can go wrong when a key-value text is read.

#include <string>

namespace vexil {

struct Error {
  enum class Kind {
    OpenFailed,
    ReadFailed,      // a read error, or bytes that are not UTF-8
    NotRegularFile,  // a folder, a FIFO, a device: reading it could block or never end
    TooLarge,
    DuplicateKey,
  };

  Kind kind = Kind::ReadFailed;
  std::string key;  // the key that occurs twice

  std::string message() const;
  bool operator==(const Error&) const = default;
};

}  // namespace vexil
