/*
 * Turns each kind of recording error into one line of text through a visitor that has to cover
 * every alternative of the stored variant, and streams that same text.
 */
#include "ostrel/record/record_error.hpp"

#include "tamsel/overloaded.hpp"

namespace ostrel::record {

std::string RecordError::message() const {
  return std::visit(tamsel::Overloaded{
                        [](const NoInputDevice&) { return std::string("no input device available"); },
                        [](const UnsupportedSampleFormat& e) {
                          // A signed 24-bit format, for example, is named 'i24' here.
                          return "unsupported input sample format '" + e.format.name() + "'";
                        },
                        [](const StreamError& e) { return "input stream error: " + e.device_message; },
                    },
                    kind_);
}

std::ostream& operator<<(std::ostream& out, const RecordError& error) { return out << error.message(); }

}  // namespace ostrel::record
