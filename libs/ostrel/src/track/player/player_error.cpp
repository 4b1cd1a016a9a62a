/*
 * Turns a player error into one line of text for people to read. The error holds one of many cases
 * in a variant, and message() visits it with one lambda per case, each joining fixed words with
 * the details that case carries. Names go through `quoted`, so they look alike in all messages
 * that use it. Streaming an error gives the same text.
 */
#include "ostrel/track/player/player_error.hpp"

#include "ostrel/track/format/concat.hpp"
#include "tamsel/overloaded.hpp"

namespace ostrel::track::player {
namespace {

// A name as written, between single quotes after the case's words.
std::string quoted(std::string_view words, std::string_view name) { return format::concat({words, " '", name, "'"}); }

}  // namespace

// An UnknownSong named intro reads: unknown song 'intro'. There is no catch-all lambda, so a case
// added to the variant needs its own lambda here before the visit compiles.
std::string PlayerError::message() const {
  return std::visit(
      tamsel::Overloaded{
          [](const CouldNotCreateSink&) { return std::string("could not create sink"); },
          [](const UnknownSound& e) { return quoted("unknown sound", e.name); },
          [](const UnknownSample& e) { return quoted("unknown sample", e.name); },
          [](const UnknownSong& e) { return quoted("unknown song", e.name); },
          [](const UnknownLayer& e) { return quoted("unknown layer", e.name); },
          [](const NoJump& e) { return format::concat({"no jump at index ", std::to_string(e.index)}); },
          [](const UnknownMotif& e) { return quoted("unknown motif", e.name); },
          [](const CyclicSubtrack& e) { return quoted("cyclic subtrack", e.name); },
          [](const UnknownScale& e) { return quoted("unknown scale", e.name); },
          [](const UnknownTuning& e) { return quoted("unknown tuning", e.name); },
          [](const UnknownReverb& e) { return quoted("unknown reverb", e.name); },
          [](const UnknownWave& e) { return quoted("unknown wave", e.name); },
          [](const UnknownVoice& e) { return quoted("unknown voice", e.name); },
          [](const InvalidNoteText& e) { return format::concat({"invalid note text: ", e.detail}); },
          [](const VoiceNoteWithoutText& e) {
            // The quoted part ends at the closing quote and the sentence goes on after it, as in:
            // note on voice sound 'choir' has no text.
            return format::concat({quoted("note on voice sound", e.sound), " has no text"});
          },
          [](const OpenAudio& e) {
            // The path takes the place of the name, and the text of the underlying error follows
            // the colon.
            return format::concat({quoted("could not open audio file", e.path.string()), ": ", e.error.text});
          },
          [](const DecodeAudio& e) {
            return format::concat({quoted("could not decode audio file", e.path.string()), ": ", e.decoder_message});
          },
          [](const Read& e) { return format::concat({"read error: ", e.error.text}); },
          [](const Document& e) { return format::concat({"document error: ", e.error.message()}); },
          [](const TooManyNotes& e) {
            // The limit comes from the error itself, so the message follows the value that was
            // exceeded: layer 'lead' expands to more than 1000 notes, for a limit of 1000.
            return format::concat({quoted("layer", e.layer), " expands to more than ", std::to_string(e.limit), " notes"});
          },
          [](const TooManyPlacements& e) {
            return format::concat(
                {quoted("layer", e.layer), " expands to more than ", std::to_string(e.limit), " placements"});
          },
          [](const TooLong& e) { return format::concat({e.subject, " would last longer than the longest render of one hour"}); },
          [](const TooLongToHold& e) {
            // The subject opens the sentence without quotes, so it has to be a phrase that reads
            // well there. The ten minutes are fixed words, unlike the limits carried by the cases
            // above, and must be changed here if the bound changes.
            return format::concat({e.subject, " would hold more than ten minutes of sound in memory; export it instead"});
          },
          [](const RenderFailed& e) { return format::concat({quoted("could not render layer", e.layer), ": ", e.reason}); },
          [](const OutOfMemory&) { return std::string("out of memory"); },
          [](const SingFailed& e) { return format::concat({quoted("could not sing sound", e.sound), ": ", e.reason}); },
      },
      kind_);
}

// The message is built whole before it is streamed, so a field width set on the stream applies to
// all of it.
std::ostream& operator<<(std::ostream& out, const PlayerError& error) { return out << error.message(); }

}  // namespace ostrel::track::player
