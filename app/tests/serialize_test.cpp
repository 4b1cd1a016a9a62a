/*
 * Checks when a new note would collide with one already in a layer, which takes the same sound, a
 * pitch less than half a step away and spans that share time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tavrin/serialize.hpp"

namespace tavrin::serialize {
namespace {

using ostrel::song::Note;
using ostrel::track::multisong::Layer;

Layer layer_with(std::vector<Note> notes) {
  Layer layer("l");
  layer.notes = std::move(notes);
  return layer;
}

TEST(TrackOverlaps, PitchSoundAndSpanDecide) {
  struct Case {
    Note existing;
    bool overlaps;
  };
  // The new note: sound "s", pitch 3, beats 2 .. 4.
  for (const Case& each : {
           // A pitch of 3.4 or 2.6 is 0.4 from the new note and collides; 3.5 is exactly 0.5 away
           // and does not.
           Case{Note::flat("s", 1.0f, 3.4f, 2.0f), true},
           Case{Note::flat("s", 1.0f, 2.6f, 2.0f), true},
           Case{Note::flat("s", 1.0f, 3.5f, 2.0f), false},
           Case{Note::flat("s", 0.0f, 3.0f, 2.0f), false},  // ends where the new note starts
           Case{Note::flat("s", 4.0f, 3.0f, 1.0f), false},  // starts where it ends
           Case{Note::flat("s", 3.0f, 3.0f, 0.0f), true},   // a point inside
           Case{Note::flat("other", 2.0f, 3.0f, 2.0f), false},
       }) {
    EXPECT_EQ(track_overlaps(layer_with({each.existing}), "s", 3.0f, 2.0f, 2.0f, {}), each.overlaps)
        << each.existing.sound << " " << each.existing.start << " " << each.existing.pitch;
  }
  EXPECT_FALSE(track_overlaps(Layer("empty"), "s", 3.0f, 2.0f, 2.0f, {}));
}

TEST(TrackOverlaps, SegmentsLengthenANoteAndIgnoredIndicesDoNotCount) {
  Note long_note = Note::flat("s", 0.0f, 0.0f, 1.0f);
  long_note.set_segments({{0.0f, 2.0f}});  // now three beats long
  const Layer layer = layer_with({Note::flat("s", 10.0f, 0.0f, 1.0f), long_note});
  // The long note covers beats 0 to 3, so a start at 2.5 hits it; without its segment it would end
  // at 1.
  EXPECT_TRUE(track_overlaps(layer, "s", 0.0f, 2.5f, 1.0f, {}));
  // Index 1 is the long note's place in the layer. The note left over starts at beat 10, far from
  // the span asked about.
  const std::vector<std::size_t> ignored{1};
  EXPECT_FALSE(track_overlaps(layer, "s", 0.0f, 2.5f, 1.0f, ignored));
}

}  // namespace
}  // namespace tavrin::serialize
