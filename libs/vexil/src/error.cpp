/*
 * Turns an error's kind into a fixed English sentence; only a duplicate key adds text of its own,
 * the key.
 */
#include "vexil/error.hpp"

namespace vexil {

std::string Error::message() const {
  switch (kind) {
    case Kind::OpenFailed: return "Failed to open file";
    case Kind::ReadFailed: return "Error reading file";
    case Kind::NotRegularFile: return "Not a regular file";
    case Kind::TooLarge: return "File is too large";
    case Kind::DuplicateKey: return "Duplicate key found: " + key;
  }
  return "Error reading file";
}

}  // namespace vexil
