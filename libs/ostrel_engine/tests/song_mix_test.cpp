// The song's mix as the export streams it, a stretch at a time with the silent
// parts of layers skipped, is to the bit the sum in layer order of every heard
// layer rendered whole, through its bound lowpass and times its gain, then
// soft-clipped; however many layers, and with gains below zero, whose silence is
// -0.0.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ostrel/track/export.hpp"
#include "ostrel/track/player/effects.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/render.hpp"
#include "ostrel/track/player/song_layers.hpp"
#include "render_fixture.hpp"

namespace ostrel::track::song_export {
namespace {

using multisong::Layer;
using song::Note;
namespace render = player::render;

// The mix as the export made it when it held every layer whole: the first heard
// layer's samples, zeros past its end, and the others added in layer order.
std::vector<float> whole_layers_mix(const multisong::TrackSections& document, const std::string& name) {
  auto song = player::song_layers::resolve_song_layers(document, name);
  EXPECT_TRUE(song);
  const player::bank::DocumentBank bank(document);
  std::vector<float> mix;
  bool first = true;
  for (const Layer* layer : song->layers) {
    if (render::is_silenced(*layer, song->layers)) continue;
    auto samples = render::render_layer_buffer(*layer, bank, std::nullopt, song->tempo, song->params, false);
    EXPECT_TRUE(samples) << layer->name;
    if (layer->cutoff_param) {
      const float cutoff = layer->cutoff_param->cutoff_at(render::param_value(song->params, layer->cutoff_param->param));
      player::effects::apply_lowpass(*samples, cutoff, static_cast<float>(player::sample_rate));
    }
    for (float& sample : *samples) sample *= layer->volume;
    if (first) {
      mix = std::move(*samples);
      first = false;
      continue;
    }
    if (samples->size() > mix.size()) mix.resize(samples->size(), 0.0f);
    for (std::size_t k = 0; k < samples->size(); ++k) mix[k] += (*samples)[k];
  }
  for (float& sample : mix) sample = render::soft_clip(sample);
  return mix;
}

bool same_bits(std::span<const float> a, std::span<const float> b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

TEST(SongMix, TheStreamedMixIsTheSumOfTheWholeLayersToTheBit) {
  struct Case {
    const char* name;
    int layers;
  };
  // Few layers share long stretches; hundreds share short ones.
  for (const Case c : {Case{"a few layers", 6}, Case{"many layers", 300}}) {
    testing::SongFixture fixture;
    fixture.sound("sine", testing::tone());
    std::vector<std::string> names;
    for (int i = 0; i < c.layers; ++i) {
      const std::string name = "l" + std::to_string(i);
      Layer& layer = fixture.layer(name);
      // One short note each, spread over 12 s, so each layer is silent most of the time.
      const float start = 24.0f * static_cast<float>(i) / static_cast<float>(c.layers);
      layer.notes = {Note::flat("sine", start, static_cast<float>(i % 12), 0.3f)};
      // Some below zero: their silence is -0.0, which a sum of +0.0 turns into +0.0.
      layer.volume = i % 3 == 0 ? -0.5f : 0.5f;
      if (i % 5 == 1) layer.cutoff_param = song::CutoffBinding{"open", 200.0f, 4000.0f};
      names.push_back(name);
    }
    multisong::Song& song = fixture.song("s", names);
    song.params["open"] = 0.5f;
    const auto mix = render_song_stereo(fixture.document, "s", std::nullopt);
    ASSERT_TRUE(mix) << c.name;
    const std::vector<float> expected = whole_layers_mix(fixture.document, "s");
    ASSERT_GT(expected.size(), 2u * 44100u * 10u) << c.name;
    EXPECT_TRUE(same_bits(*mix, expected)) << c.name;
  }
}

}  // namespace
}  // namespace ostrel::track::song_export
