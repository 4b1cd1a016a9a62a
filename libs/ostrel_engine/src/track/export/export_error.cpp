/*
 * Turns an export failure into text by visiting the variant in kind_; only a render failure adds
 * the message of the error it wraps.
 */
#include "ostrel/track/export.hpp"
#include "tamsel/overloaded.hpp"

namespace ostrel::track::song_export {

// An alternative added to the variant needs its own handler here to compile.
std::string ExportError::message() const {
  return std::visit(tamsel::Overloaded{
                        [](const CreateOutput&) { return std::string("could not create output file"); },
                        [](const WriteAudio&) { return std::string("could not write audio data"); },
                        [](const Mp3Encoder&) { return std::string("mp3 encoder error"); },
                        [](const Render& e) { return "could not render song: " + e.error.message(); },
                    },
                    kind_);
}

}  // namespace ostrel::track::song_export
