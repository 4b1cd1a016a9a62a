// The editor's live playback, pulled from its sound bus at the device rate, against
// the export of the same song: at the master volume of 1 the two are as loud.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include "ostrel/track/export.hpp"
#include "playback_rig.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

using LiveLoudness = PlaybackTest;

fs::path example_song() { return source_file("examples/demo.track"); }

// The RMS in dB of the left channel over `seconds` from the first sound.
double level_db(std::span<const float> stereo, double rate, double seconds) {
  std::size_t first = 0;
  while (first < stereo.size() && std::fabs(stereo[first]) < 1e-4f) ++first;
  const std::size_t start = first / 2;
  const std::size_t end = std::min(stereo.size() / 2, start + static_cast<std::size_t>(seconds * rate));
  double sum = 0.0;
  for (std::size_t frame = start; frame < end; ++frame) sum += double(stereo[frame * 2]) * stereo[frame * 2];
  return 10.0 * std::log10(sum / static_cast<double>(std::max<std::size_t>(end - start, 1)) + 1e-40);
}

TEST_F(LiveLoudness, TheBusAtFullMasterVolumeIsAsLoudAsTheExport) {
  const std::string text = read_file(example_song());
  ASSERT_FALSE(text.empty()) << example_song();
  load(text, "demo.track");
  app.master_volume = 1.0f;
  app.start_playback();
  ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
  const std::vector<float> live = play_for(4.0);

  const auto model = edit_song::parse_resolved(text, scratch.path());
  ASSERT_TRUE(model) << model.error().message();
  const auto exported =
      ostrel::track::song_export::render_song_stereo(model->build_document(true).sections, "harbour", scratch.path());
  ASSERT_TRUE(exported) << exported.error().message();
  const double live_db = level_db(live, ostrel::playback::bus_rate, 3.0);
  const double export_db = level_db(*exported, 44100.0, 3.0);
  EXPECT_NEAR(live_db, export_db, 1.0) << "live " << live_db << " dB, export " << export_db << " dB";
}

}  // namespace
}  // namespace tavrin::test
