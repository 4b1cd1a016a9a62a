// Live playback in the window, as a user starts it with Space, against the export of
// the same span of the example song: the program runs under a private X server with
// SDL's disk audio driver, which writes every sample the device callback produced.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driven_window.hpp"
#include "ostrel/track/export.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double live_rate = 48000.0;
constexpr double export_rate = 44100.0;
// The master volume live playback starts at; the export plays at full scale.
constexpr double default_master_volume = 0.5;

fs::path example_song() { return source_file("examples/demo.track"); }

std::vector<float> read_floats(const fs::path& path) {
  const std::string bytes = read_file(path);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// The RMS in dB of the left channel over [from, to) seconds after the first sound;
// none when the sound does not last that long.
std::optional<double> level_db(const std::vector<float>& stereo, double rate, double from, double to) {
  std::size_t first = 0;
  while (first < stereo.size() && std::fabs(stereo[first]) < 1e-4f) ++first;
  const std::size_t start = first / 2 + static_cast<std::size_t>(from * rate);
  const std::size_t end = first / 2 + static_cast<std::size_t>(to * rate);
  if (end * 2 > stereo.size()) return std::nullopt;
  double sum = 0.0;
  for (std::size_t frame = start; frame < end; ++frame) sum += double(stereo[frame * 2]) * stereo[frame * 2];
  return 10.0 * std::log10(sum / static_cast<double>(end - start) + 1e-40);
}

TEST(WindowLoudness, LivePlaybackAtFullMasterVolumeMatchesTheExport) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the X tools of a window test (run under xvfb-run)";
  const PrivateDisplay display;
  ASSERT_FALSE(display.name().empty());
  const ScratchFolder folder{"loudness"};
  const std::string text = read_file(example_song());
  ASSERT_FALSE(text.empty()) << example_song();
  const fs::path song = folder.write("demo.track", text);
  {
    DrivenWindow window(display, folder, {song.string()});
    ASSERT_TRUE(window.found());
    EXPECT_TRUE(eventually([&] { return window.title() == "\"demo.track \u2014 Tavrin\""; }, 60s)) << window.title();
    window.keys({"space"});
    std::this_thread::sleep_for(8s);
    EXPECT_EQ(window.quit().exit_code, 0);
  }
  const auto model = edit_song::parse_resolved(text, folder.path());
  ASSERT_TRUE(model) << model.error().message();
  const auto exported =
      ostrel::track::song_export::render_song_stereo(model->build_document(true).sections, "harbour", folder.path());
  ASSERT_TRUE(exported) << exported.error().message();

  // The same stretch of the song in both, from its first sound.
  const auto live_db = level_db(read_floats(folder / "sound.raw"), live_rate, 0.0, 3.0);
  const auto export_db = level_db(*exported, export_rate, 0.0, 3.0);
  ASSERT_TRUE(live_db) << "less than three seconds of sound were captured";
  ASSERT_TRUE(export_db);
  // The master volume scales the mix before its soft clip: at 1 the two are equal.
  const double at_full_volume = *live_db - 20.0 * std::log10(default_master_volume);
  EXPECT_NEAR(at_full_volume, *export_db, 1.0) << "live " << *live_db << " dB, export " << *export_db << " dB";
}

}  // namespace
}  // namespace tavrin::test
