/*
 * Turns a FileError into text: fixed words for a missing folder, otherwise its code's message.
 */
#include "kestrune/file_error.hpp"

namespace kestrune {

std::string FileError::message() const {
  switch (kind) {
    case Kind::NoConfigFolder: return "no config directory";
    case Kind::NoStateFolder: return "no state directory";
    case Kind::Io: return code.message();
  }
  return code.message();
}

}  // namespace kestrune
