// libFuzzer target: any bytes through the MIDI import. A file that imports
// must be written to a text that reads and writes the same text again, so that
// importing, saving and reopening keeps every note; anything else aborts with
// what went wrong.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "ostrel/track/midi/import.hpp"
#include "track_round_trip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto imported = ostrel::track::midi::song_from_midi(std::span(data, size));
  if (!imported) return 0;
  const std::string written = imported->document.serialize();
  const auto document = ostrel::testing::read_track(written);
  if (!document) {
    std::fprintf(stderr, "the imported text does not read: %s\n%s\n", document.error().message().c_str(),
                 written.c_str());
    std::abort();
  }
  const std::string rewritten = document->serialize();
  if (rewritten != written) {
    std::fprintf(stderr, "reading the imported text changes it: %s\n",
                 ostrel::testing::first_difference(written, rewritten).c_str());
    std::abort();
  }
  return 0;
}
