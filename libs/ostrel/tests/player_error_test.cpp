/*
 * Checks the text that PlayerError gives for its cases and how a case is read back. One table
 * pairs a value of each case with the exact message it must show, and its size is tied to the
 * number of cases in the variant. Two smaller tests cover names and indices at the edges and the
 * typed lookup through get_if. The errors are built directly, so no player, audio device or file
 * is needed.
 */
#include "ostrel/track/player/player_error.hpp"

#include <gtest/gtest.h>

#include <system_error>
#include <vector>

namespace ostrel::track::player {
namespace {

struct MessageCase {
  PlayerError error;
  std::string expected;
};

// The text is spelled out here and not taken from the error code, so the messages expected below
// do not depend on how a platform words the error.
format::IoError not_found() {
  return {std::make_error_code(std::errc::no_such_file_or_directory), "No such file or directory (os error 2)"};
}

TEST(PlayerError, EveryCaseShowsItsText) {
  const std::vector<MessageCase> cases = {
      {PlayerError::CouldNotCreateSink{}, "could not create sink"},
      {PlayerError::UnknownSound{"lead"}, "unknown sound 'lead'"},
      {PlayerError::UnknownSample{"kick.wav"}, "unknown sample 'kick.wav'"},
      {PlayerError::UnknownSong{"intro"}, "unknown song 'intro'"},
      {PlayerError::UnknownLayer{"bass"}, "unknown layer 'bass'"},
      {PlayerError::NoJump{3}, "no jump at index 3"},
      {PlayerError::UnknownMotif{"std::hook"}, "unknown motif 'std::hook'"},
      {PlayerError::CyclicSubtrack{"drums"}, "cyclic subtrack 'drums'"},
      {PlayerError::UnknownScale{"dorian"}, "unknown scale 'dorian'"},
      {PlayerError::UnknownTuning{"just"}, "unknown tuning 'just'"},
      {PlayerError::UnknownReverb{"hall"}, "unknown reverb 'hall'"},
      {PlayerError::UnknownWave{"buzz"}, "unknown wave 'buzz'"},
      {PlayerError::UnknownVoice{"alto"}, "unknown voice 'alto'"},
      {PlayerError::InvalidNoteText{"unknown phoneme 'qx'"}, "invalid note text: unknown phoneme 'qx'"},
      {PlayerError::VoiceNoteWithoutText{"choir"}, "note on voice sound 'choir' has no text"},
      {PlayerError::OpenAudio{"/songs/a b/kick.wav", not_found()},
       "could not open audio file '/songs/a b/kick.wav': No such file or directory (os error 2)"},
      {PlayerError::DecodeAudio{"loop.ogg", "end of stream in header"},
       "could not decode audio file 'loop.ogg': end of stream in header"},
      {PlayerError::Read{not_found()}, "read error: No such file or directory (os error 2)"},
      {PlayerError::Document{quillet::ParseError::Section{quillet::AnyError(format::err(4, "unknown directive @x"))}},
       "document error: line 4: unknown directive @x"},
      {PlayerError::TooManyNotes{"drums", 262144}, "layer 'drums' expands to more than 262144 notes"},
      {PlayerError::TooManyPlacements{"drums", 65536}, "layer 'drums' expands to more than 65536 placements"},
      {PlayerError::TooLong{"layer 'pad'"}, "layer 'pad' would last longer than the longest render of one hour"},
      {PlayerError::TooLongToHold{"song 'intro'"},
       "song 'intro' would hold more than ten minutes of sound in memory; export it instead"},
      {PlayerError::RenderFailed{"bass", "out of memory"}, "could not render layer 'bass': out of memory"},
      {PlayerError::OutOfMemory{}, "out of memory"},
      {PlayerError::SingFailed{"choir", "too many singers"}, "could not sing sound 'choir': too many singers"},
  };
  // A case added to the variant without a row stops the test here. Only the counts are compared,
  // so keep exactly one row per case.
  ASSERT_EQ(cases.size(), std::variant_size_v<PlayerError::Kind>);
  // One wrong text does not hide the next, since a failed EXPECT lets the loop go on.
  for (const MessageCase& entry : cases) EXPECT_EQ(entry.error.message(), entry.expected);
}

TEST(PlayerError, NamesAreShownAsWrittenAndIndicesInFull) {
  // An empty name keeps its quotes, so the message still shows that a name was given there.
  EXPECT_EQ(PlayerError(PlayerError::UnknownLayer{""}).message(), "unknown layer ''");
  // The quotes are plain framing: an apostrophe inside the name is not escaped.
  EXPECT_EQ(PlayerError(PlayerError::UnknownSound{"it's"}).message(), "unknown sound 'it's'");
  EXPECT_EQ(PlayerError(PlayerError::UnknownSong{"Überleitung ♪"}).message(), "unknown song 'Überleitung ♪'");
  // This is 2^64 - 1; an index that passed through a signed 64-bit type would show as -1.
  EXPECT_EQ(PlayerError(PlayerError::NoJump{18446744073709551615u}).message(), "no jump at index 18446744073709551615");
}

TEST(PlayerError, KeepsTheCaseAndItsFields) {
  const PlayerError error = PlayerError::UnknownMotif{"riff"};
  // This must be an ASSERT, because the next check dereferences the pointer.
  ASSERT_NE(error.get_if<PlayerError::UnknownMotif>(), nullptr);
  EXPECT_EQ(error.get_if<PlayerError::UnknownMotif>()->name, "riff");
  // The lookup goes by the type of the case, so asking for another one gives null even though both
  // carry a name.
  EXPECT_EQ(error.get_if<PlayerError::UnknownSound>(), nullptr);
}

}  // namespace
}  // namespace ostrel::track::player
