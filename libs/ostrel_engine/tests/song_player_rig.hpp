#pragma once
// A song player over a bus pulled by hand, with a renderer whose buffers are easy to
// recognise: each note is a constant level of pitch / 100 on both channels from its
// start to its end, so a song's sound tells which song and layer it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/playback/convert.hpp"
#include "ostrel/system.hpp"
#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin_test/track_document.hpp"

namespace ostrel::testing {

using track::player::PlayerError;
using track::player::song_player::RenderContext;
using track::player::song_player::SongPlayer;

class LevelRenderer final : public track::player::song_player::SongRenderer {
 public:
  // Layers of this name fail to render, and of this one throw.
  std::string failing_layer = "broken";
  std::string throwing_layer = "thrower";
  // While set, song renders wait (up to a few seconds) before they finish.
  mutable std::atomic<bool> hold{false};
  mutable std::atomic<int> song_renders{0};

  std::expected<track::player::mixer_build::LayerBuffers, PlayerError> render_song_layers(
      std::span<const track::multisong::Layer* const> layers, const RenderContext& context) const override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (hold && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++song_renders;
    track::player::mixer_build::LayerBuffers buffers;
    for (const auto* layer : layers) {
      if (layer->name == failing_layer) return std::unexpected(PlayerError::UnknownSound{"missing"});
      if (layer->name == throwing_layer) throw std::runtime_error("render thread failed");
      if (layer->mute) {
        buffers.emplace_back(std::nullopt);
        continue;
      }
      buffers.emplace_back(levels_of(layer->notes, layer->loop_length, context.tempo));
    }
    return buffers;
  }

  std::expected<std::vector<float>, PlayerError> render_layer(const track::multisong::Layer& layer,
                                                              const RenderContext& context) const override {
    std::vector<song::Note> notes = layer.notes;
    for (const auto& instance : layer.motifs) {
      const auto* motif = track::multisong::resolve_motif(context.document, instance.motif);
      if (!motif) return std::unexpected(PlayerError::UnknownMotif{instance.motif});
      notes.insert(notes.end(), motif->notes.begin(), motif->notes.end());
    }
    return levels_of(notes, layer.loop_length, context.tempo);
  }

  static std::vector<float> levels_of(const std::vector<song::Note>& notes, std::optional<float> loop,
                                      const song::Tempo& tempo) {
    using track::player::mixer_build::frame_of_beat;
    std::uint64_t frames = 0;
    for (const auto& note : notes) frames = std::max(frames, frame_of_beat(tempo, note.start + note.duration()));
    if (loop) frames = frame_of_beat(tempo, *loop);
    std::vector<float> samples(frames * 2, 0.0f);
    for (const auto& note : notes) {
      const auto end = std::min(frame_of_beat(tempo, note.start + note.duration()), frames);
      for (auto k = frame_of_beat(tempo, note.start); k < end; ++k) {
        samples[2 * k] += note.pitch / 100.0f;
        samples[2 * k + 1] += note.pitch / 100.0f;
      }
    }
    return samples;
  }
};

// Two songs that move between each other every way a song can: a jump-at back into
// its own song, a random end-of-song jump, a jump with a transition, bound layer
// controls and a looping layer.
inline constexpr std::string_view adaptive_songs = R"(# Songs

## a
@tempo 480
@length 8
@param energy 0.5
@layer la
@layer pad
@jump-at 4 a 6
@jump b if random < 0.5
@jump a

## b
@tempo 480
@length 6
@layer lb
@jump a via rise sound sine

# Layers

## la
@volume param energy 1
@pan param energy -1 1
@cutoff param energy 200 4000
sine 0 10 8

## lb
sine 0 30 6

## pad
@loop 2
sine 0 3 2

# Motifs

## rise
0 20 1
)";

struct PlayerRig {
  explicit PlayerRig(system::StreamConfig config = {})
      : audio(system::SoundSystem::pulled_by_hand(config)), renderer(std::make_shared<LevelRenderer>()),
        player(renderer) {}

  static track::multisong::SongProgram program(std::string_view text, std::string entry) {
    return {read_document(text), std::move(entry), std::nullopt};
  }

  // Pulls the bus for that many 48000 Hz frames, in device-sized blocks.
  std::vector<float> pull(std::size_t frames, std::size_t block = 1024) {
    std::vector<float> out(frames * 2);
    for (std::size_t start = 0; start < out.size(); start += block * 2) {
      audio.bus()->pull(std::span(out).subspan(start, std::min(block * 2, out.size() - start)));
    }
    return out;
  }

  // Bus frames that take the mixer (at speed 1) about that many of its own frames.
  static std::size_t bus_frames_for(std::uint64_t mixer_frames) {
    return static_cast<std::size_t>(static_cast<double>(mixer_frames) * playback::bus_rate / 44100.0);
  }

  // Whether the next song, or the target of a jump-at taken ahead, is rendering.
  bool rendering_next() const {
    const bool next = player.next_song() &&
                      std::holds_alternative<track::player::song_player::NextSong::Rendering>(player.next_song()->state);
    return next || (player.cued_jump() && player.cued_jump()->rendering);
  }

  // Updates until the next song's (or a jump-at target's) render has come back, as
  // frames of a busy editor would; the result of the last update.
  track::player::song_player::PlayResult update_until_rendered() {
    auto result = player.update(audio);
    tavrin::test::eventually([&] {
      if (!rendering_next()) return true;
      result = player.update(audio);
      return !rendering_next();
    });
    return result;
  }

  // Pulls in blocks, updating (and letting a render come back) after each, until the
  // condition holds or `frames` bus frames have gone; whether it held.
  template <class Condition>
  bool play_until(Condition condition, std::size_t frames, std::size_t block = 1024) {
    for (std::size_t done = 0; done < frames; done += block) {
      pull(block, block);
      update_until_rendered();
      if (condition()) return true;
    }
    return condition();
  }

  std::string song() const { return player.playback() ? player.playback()->song : std::string("<none>"); }

  system::SoundSystem audio;
  std::shared_ptr<LevelRenderer> renderer;
  SongPlayer player;
};

}  // namespace ostrel::testing
