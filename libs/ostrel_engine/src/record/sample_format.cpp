/*
 * Builds a short format label from encoding and bit width: 32-bit float gives "f32".
 */
#include "ostrel/record/sample_format.hpp"

namespace ostrel::record {

std::string SampleFormat::name() const {
  const char letter = kind == Kind::Float ? 'f' : kind == Kind::SignedInteger ? 'i' : 'u';
  return letter + std::to_string(bits);
}

}  // namespace ostrel::record
