// Generated documents with pitch curves, glides, volume curves, odd numbers and
// MIDI imports with pitch bends: whatever reads must write a text that reads
// and writes again to itself, with the same values.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "midi_writer.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/midi/import.hpp"
#include "track_round_trip.hpp"

namespace {

using ostrel::testing::midi_file;
using ostrel::testing::MidiTrackWriter;

// Makes random track texts and MIDI files. All draws come from one engine, so the seed and the
// order of calls decide the output; adding or removing a draw changes everything generated after
// it.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : random_(seed) {}

  // A number of the kind that documents hold: plain, long-fractioned, tiny,
  // large or whole, and now and then negative.
  float number(float scale) {
    // Six kinds are equally likely. The last is the float just below the scale, which for 2 is
    // about 1.9999999 and needs many digits to write.
    const int kind = pick(6);
    float value = 0.0f;
    if (kind == 0) value = static_cast<float>(pick(17));
    else if (kind == 1) value = uniform(0.0f, scale);
    else if (kind == 2) value = uniform(0.0f, 1e-3f) * scale;
    else if (kind == 3) value = uniform(0.0f, 1e4f) * scale;
    else if (kind == 4) value = 1.0f / static_cast<float>(pick(11) + 1) * scale;
    else value = std::nextafter(scale, 0.0f);
    // The sign turns in one case of four. A zero can turn too, which gives -0, so callers that
    // need a value without a sign take std::abs.
    return pick(4) == 0 ? -value : value;
  }

  std::string text(float value) { return ostrel::track::format::trim_float(value); }

  std::string curve_word() {
    static const char* const words[] = {"", " linear", " ease-in", " ease-out", " ease"};
    return words[pick(5)];
  }

  // x positions that rise, with repeats (jumps), sometimes past 1.
  std::string points(bool volume) {
    const int count = 1 + pick(6);
    std::vector<float> xs;
    // One draw in five may reach up to 1.2, so most positions stay within 0 to 1.
    for (int i = 0; i < count; ++i) xs.push_back(uniform(0.0f, pick(5) == 0 ? 1.2f : 1.0f));
    std::sort(xs.begin(), xs.end());
    // The list is sorted, so copying the first x onto the second makes a jump without breaking the
    // order. The count check keeps xs[1] in range.
    if (pick(3) == 0 && count > 1) xs[1] = xs[0];
    if (pick(3) == 0) xs.back() = 1.0f;
    std::string out;
    for (int i = 0; i < count; ++i) {
      if (i > 0) out += ", ";
      // Pitch values may be negative, while volume values lose their sign.
      out += text(xs[static_cast<std::size_t>(i)]) + " " + text(volume ? std::abs(number(2.0f)) : number(12.0f)) + curve_word();
    }
    return out;
  }

  std::string note_line() {
    // The first and third numbers are never below zero and the second may be. One note in eight
    // has a third number of exactly 0.
    std::string line = "lead " + text(std::abs(number(64.0f))) + " " + text(number(24.0f)) + " " +
                       text(pick(8) == 0 ? 0.0f : std::abs(number(8.0f)));
    if (pick(3) == 0) line += " glide " + text(number(7.0f)) + curve_word();
    if (pick(4) == 0) line += " vol-ramp " + text(std::abs(number(2.0f))) + curve_word();
    if (pick(5) == 0) line += " repeat " + std::to_string(pick(4));
    line += "\n";
    // These indented lines follow the note they belong to, so they come after its line end.
    if (pick(2) == 0) line += "  pitch " + points(false) + "\n";
    if (pick(4) == 0) line += "  volume " + points(true) + "\n";
    return line;
  }

  std::string document() {
    std::string text = "# Layers\n";
    const int layers = 1 + pick(3);
    for (int l = 0; l < layers; ++l) {
      text += "\n## l" + std::to_string(l) + "\n";
      const int notes = 1 + pick(6);
      for (int n = 0; n < notes; ++n) text += note_line();
    }
    return text;
  }

  // Each note starts no earlier than the one before it ends, so notes never overlap and a bend
  // falls within a single note.
  ostrel::testing::MidiBytes midi() {
    MidiTrackWriter track;
    std::uint32_t tick = 0;
    const int notes = 1 + pick(5);
    for (int n = 0; n < notes; ++n) {
      const auto key = static_cast<std::uint8_t>(40 + pick(40));
      const std::uint32_t length = 1 + static_cast<std::uint32_t>(pick(2000));
      track.on(tick, 0, key, 100);
      const int bends = pick(5);
      for (int b = 0; b < bends; ++b) {
        // Spreads the bends evenly inside the note: a length of 100 with 3 bends puts them at 25,
        // 50 and 75. Whole division rounds down, so in a very short note several can share a tick,
        // but none reaches the note's end.
        const std::uint32_t at = tick + static_cast<std::uint32_t>(b + 1) * length / static_cast<std::uint32_t>(bends + 1);
        // A bend is a 14-bit value, so the draw covers 0 to 16383.
        track.bend(at, 0, static_cast<std::uint16_t>(pick(16384)));
      }
      track.off(tick + length, 0, key);
      tick += length + static_cast<std::uint32_t>(pick(300));
    }
    return midi_file({track}, static_cast<std::uint16_t>(96 + pick(900)));
  }

 private:
  // The distribution includes its upper bound, so this gives 0 to count - 1, and count must be at
  // least 1.
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }

  std::mt19937 random_;
};

TEST(RoundTripProperty, GeneratedDocumentsWriteToThemselves) {
  Generator generate(20261215);
  int read = 0;
  for (int round = 0; round < 250; ++round) {
    const std::string text = generate.document();
    const auto document = ostrel::testing::read_track(text);
    // A refused document has nothing to write, so it is skipped; the count after the loop keeps
    // the test from passing on refusals alone.
    if (!document) continue;
    ++read;
    const auto fault = ostrel::testing::rewrite_fault(*document);
    ASSERT_FALSE(fault) << "round " << round << ": " << *fault << "\nfrom:\n" << text;
  }
  EXPECT_GT(read, 200);  // the generator makes documents that read, not only refusals
}

TEST(RoundTripProperty, ImportedMidiWithBendsWritesToItself) {
  Generator generate(7);
  for (int round = 0; round < 150; ++round) {
    const auto result = ostrel::track::midi::song_from_midi(generate.midi());
    // Unlike the generated texts, no generated MIDI file may be refused, so a failed import ends
    // the test.
    ASSERT_TRUE(result) << "round " << round << ": " << result.error().message();
    const auto fault = ostrel::testing::rewrite_fault(result->document);
    ASSERT_FALSE(fault) << "round " << round << ": " << *fault;
  }
}

}  // namespace
