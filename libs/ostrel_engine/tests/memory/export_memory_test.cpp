// What an export holds at its highest is bounded by what sounds at once, not by
// the number of layers times the song's length: thousands of short layers, a
// looping layer repeated for minutes, a folder of stems and minutes of singing all
// take about as much as a few layers do.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "../render_fixture.hpp"
#include "heap_peak.hpp"
#include "ostrel/track/export.hpp"
#include "tavrin_test/numbered.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace ostrel::track::song_export {
namespace {

using multisong::Layer;
using song::Note;

constexpr std::size_t megabytes = std::size_t{1} << 20;

// A song of `layers` layers of one short note each, spread over `seconds`.
testing::SongFixture short_layers(int layers, float seconds) {
  testing::SongFixture fixture;
  fixture.sound("sine", testing::tone());
  std::vector<std::string> names;
  for (int i = 0; i < layers; ++i) {
    Layer& layer = fixture.layer(tavrin::test::numbered("l", i));
    const float start = 2.0f * seconds * static_cast<float>(i) / static_cast<float>(layers);
    layer.notes = {Note::flat("sine", start, static_cast<float>(i % 24), 0.5f)};
    names.push_back(layer.name);
  }
  fixture.song("s", names);
  return fixture;
}

// The most the export held at once beyond what was held before it.
template <class Export>
std::size_t held_by(const Export& run) {
  const std::size_t before = ostrel::testing::heap_bytes();
  ostrel::testing::reset_heap_peak();
  run();
  return ostrel::testing::heap_peak() - before;
}

TEST(ExportMemory, ThousandsOfShortLayersHoldWhatSoundsAtOnce) {
  struct Case {
    int layers;
    float seconds;
  };
  const tavrin::test::ScratchFolder folder("export-memory");
  for (const Case c : {Case{1000, 8.0f}, Case{1000, 32.0f}, Case{2500, 8.0f}, Case{5000, 20.0f}}) {
    const testing::SongFixture fixture = short_layers(c.layers, c.seconds);
    const std::size_t held = held_by([&] {
      ASSERT_TRUE(export_wav(fixture.document, "s", std::nullopt, folder / "song.wav"));
    });
    EXPECT_LE(held, 80 * megabytes) << c.layers << " layers over " << c.seconds << " s";
  }
}

// Eight layers of eighth notes for `minutes` at 120 beats a minute.
testing::SongFixture eighth_notes(int minutes) {
  testing::SongFixture fixture;
  fixture.sound("sine", testing::tone());
  std::vector<std::string> names;
  for (int i = 0; i < 8; ++i) {
    Layer& layer = fixture.layer(tavrin::test::numbered("l", i));
    for (int step = 0; step < minutes * 240; ++step) {
      layer.notes.push_back(Note::flat("sine", 0.5f * static_cast<float>(step), static_cast<float>((step + i) % 12), 0.4f));
    }
    names.push_back(layer.name);
  }
  fixture.song("s", names);
  return fixture;
}

TEST(ExportMemory, ALongerSongHoldsAFewHundredBytesAtMostForEachNoteMore) {
  const tavrin::test::ScratchFolder folder("export-memory");
  std::vector<std::size_t> held;
  for (const int minutes : {1, 4}) {
    const testing::SongFixture fixture = eighth_notes(minutes);
    held.push_back(held_by([&] { ASSERT_TRUE(export_wav(fixture.document, "s", std::nullopt, folder / "song.wav")); }));
  }
  // It once kept a copy of every note and more, over 600 bytes a note. The bound is
  // in bytes, as a note keeps what few carry apart and is now far smaller than the
  // export's own record of one.
  const std::size_t more_notes = 8 * 3 * 240;
  constexpr std::size_t most_bytes_a_note = 400;
  EXPECT_LE(held[1] - std::min(held[1], held[0]), most_bytes_a_note * more_notes) << held[0] << " then " << held[1];
}

TEST(ExportMemory, StemsOfManyLayersHoldWhatSoundsAtOnce) {
  const testing::SongFixture fixture = short_layers(300, 8.0f);
  const tavrin::test::ScratchFolder folder("export-memory");
  const std::size_t held = held_by([&] {
    const auto stems = export_stems(fixture.document, "s", std::nullopt, folder / "stems");
    ASSERT_TRUE(stems);
    EXPECT_EQ(stems->size(), 300u);
  });
  EXPECT_LE(held, 80 * megabytes);
}

TEST(ExportMemory, ALoopRepeatedForMinutesHoldsNoneOfItsPass) {
  testing::SongFixture fixture;
  fixture.sound("sine", testing::tone());
  Layer& layer = fixture.layer("loop");
  // Two minutes that repeat from their second beat, for two more minutes: the pass
  // alone would be 42 MB.
  layer.loop_length = 240.0f;
  layer.loop_skip = 1.0f;
  for (int beat = 0; beat < 240; beat += 8) layer.notes.push_back(Note::flat("sine", static_cast<float>(beat), 0.0f, 1.0f));
  fixture.song("s", {"loop"}).length = 480.0f;
  const tavrin::test::ScratchFolder folder("export-memory");
  const std::size_t held = held_by([&] {
    ASSERT_TRUE(export_wav(fixture.document, "s", std::nullopt, folder / "loop.wav"));
  });
  EXPECT_LE(held, 16 * megabytes);
}

// One layer singing for `beats` beats at 120 beats a minute: phrases of notes of a
// beat each, the next `rest` beats after the last note.
template <class NotesOfPhrase>
testing::SongFixture singing(int beats, NotesOfPhrase notes_of_phrase, int rest) {
  testing::SongFixture fixture;
  song::Sound alto;
  alto.voice = "female";
  fixture.sound("alto", alto);
  Layer& layer = fixture.layer("sung");
  for (int beat = 0, phrase = 0; beat < beats; beat += rest, ++phrase) {
    for (int i = 0; i < notes_of_phrase(phrase) && beat < beats; ++i, ++beat) {
      Note note = Note::flat("alto", static_cast<float>(beat), static_cast<float>((beat * 3) % 7), 1.0f);
      note.set_text(i % 2 == 0 ? "la" : "mi");
      note.set_legato(i > 0);
      layer.notes.push_back(std::move(note));
    }
  }
  fixture.song("s", {"sung"});
  return fixture;
}

TEST(ExportMemory, ALongerSungSongHoldsNoMoreThanItsPhrasesSoundingAtOnce) {
  const tavrin::test::ScratchFolder folder("export-memory");
  std::vector<std::size_t> held;
  for (const int minutes : {1, 3}) {
    // Phrases of one to twelve notes, a beat apart.
    const testing::SongFixture fixture = singing(minutes * 120, [](int phrase) { return 1 + phrase * 5 % 12; }, 1);
    held.push_back(held_by([&] { ASSERT_TRUE(export_wav(fixture.document, "s", std::nullopt, folder / "song.wav")); }));
  }
  // It once sang every phrase before the first frame was written: two more minutes
  // held 18 MB more.
  EXPECT_LE(held[1] - std::min(held[1], held[0]), 4 * megabytes) << held[0] << " then " << held[1];
}

TEST(ExportMemory, LongSungPhrasesBackToBackHoldAFewOfThem) {
  // Four phrases of 90 s, each 15.9 MB sung.
  const testing::SongFixture fixture = singing(4 * 180, [](int) { return 180; }, 0);
  const std::size_t phrase = 90 * 44100 * sizeof(float);
  const tavrin::test::ScratchFolder folder("export-memory");
  const std::size_t held =
      held_by([&] { ASSERT_TRUE(export_wav(fixture.document, "s", std::nullopt, folder / "song.wav")); });
  // It once held all four.
  EXPECT_LE(held, 3 * phrase) << held;
}

}  // namespace
}  // namespace ostrel::track::song_export
