// Memory running out on the thread that puts a song's rendered layers together
// ends the render with an error instead of the program.

#include <gtest/gtest.h>

#include "allocation_counter.hpp"
#include "ostrel/track/export.hpp"
#include "tavrin_test/track_document.hpp"

namespace ostrel::track::song_export {
namespace {

// The short layer comes first, so the mix starts as its buffer and must grow to
// the long one's length: an allocation of about 2.8 MB on the calling thread.
constexpr std::string_view song_text = R"(# Songs

## tune
@tempo 120
@layer short
@layer long

# Layers

## short
sine 0 0 0.25

## long
sine 0 7 16
)";

TEST(SongMemory, RunningOutWhileTheLayersArePutTogetherIsAnError) {
  const auto document = testing::read_document(song_text);
  ASSERT_TRUE(render_song_stereo(document.sections, "tune", std::nullopt));
  const testing::FailLargeAllocations exhausted(1 << 20);
  const auto mix = render_song_stereo(document.sections, "tune", std::nullopt);
  ASSERT_FALSE(mix);
  EXPECT_EQ(mix.error().message(), "out of memory");
  const auto stems = render_song_stems_with(document.sections, "tune", std::nullopt, true);
  ASSERT_FALSE(stems);
  EXPECT_EQ(stems.error().message(), "out of memory");
}

}  // namespace
}  // namespace ostrel::track::song_export
