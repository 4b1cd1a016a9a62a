// Stingers and jumps fired by hand, and the fade towards a mix snapshot. A stinger
// asked for while the song plays is rendered on a thread of its own and handed to
// the song's mixer, which starts it at the exact frame of the next bar line.

#include <algorithm>
#include <cmath>
#include <memory>

#include "ostrel/playback/sources.hpp"
#include "ostrel/track/export.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/playback/motif_song.hpp"

namespace tavrin {

namespace {

constexpr std::uint16_t stinger_channels = 2;
constexpr std::uint32_t stinger_rate = 44100;

// The sound of the first placement of the motif among the song's layers.
std::optional<std::string> placed_sound(const edit_song::Song& model, const std::string& motif) {
  for (const auto& layer : model.layers) {
    for (const auto& instance : layer.motifs) {
      if (instance.motif == motif) return instance.sound;
    }
  }
  return std::nullopt;
}

// The render of the motif alone, as a song of its own copied from the model now, so
// that it can run on any thread whatever the editor changes meanwhile.
auto stinger_render(App& app, const std::string& motif) {
  const std::optional<std::string> placed = placed_sound(app.model(), motif);
  const std::string sound = placed ? *placed : app.active_sound_name();
  const edit_song::Song stinger = playback::motif_song(app.model(), motif, sound, "stinger");
  return [document = stinger.build_document(true), song = stinger.song_name,
          origin = app.playback_origin()]() -> StingerSound {
    auto samples = ostrel::track::song_export::render_song_stereo(document.sections, song, origin);
    if (!samples) return std::unexpected("Stinger failed: " + samples.error().message());
    return std::move(*samples);
  };
}

}  // namespace

void App::play_stinger(const std::string& motif) {
  if (!model().motifs.contains(motif)) return;
  auto samples = stinger_render(*this, motif)();
  if (!samples) {
    set_status(samples.error());
    return;
  }
  if (!audio) return;
  if (auto sink = audio->create_sink()) {
    sink->set_volume(master_volume);
    sink->append(std::make_unique<ostrel::playback::BufferSource>(std::move(*samples), stinger_channels, stinger_rate));
    stinger_player = std::move(sink);
    return;
  }
  audio->play(std::make_unique<ostrel::playback::BufferSource>(std::move(*samples), stinger_channels, stinger_rate,
                                                               master_volume));
}

void App::trigger_stinger(std::string motif) {
  if (!play_started) {
    play_stinger(motif);
    return;
  }
  if (!model().motifs.contains(motif)) return;
  // The bar after the frame the mixer has reached: the sound the device still holds
  // was mixed before it.
  const float beat = player.current_mix_beat().value_or(current_play_beat().value_or(play_position));
  const auto beats_per_bar = model().signature.beats_per_bar;
  const float bar = beats_per_bar == 0 ? 1.0f : static_cast<float>(beats_per_bar);
  const float at = (std::floor(beat / bar) + 1.0f) * bar;
  set_status("Stinger '" + motif + "' at beat " + ostrel::track::format::trim_float(at));
  auto render = std::make_shared<BackgroundJob<StingerSound>>();
  render->start(stinger_render(*this, motif));
  pending_stingers.push_back({std::move(motif), at, std::move(render)});
}

void App::trigger_jump(std::size_t index) {
  if (!audio) {
    set_status("audio system not available");
    return;
  }
  // A refusal goes to the status line, where the Live panel's user looks; the song
  // plays on.
  const auto jumped = player.trigger_jump(*audio, index);
  set_status(jumped ? "Jumped via jump " + std::to_string(index) : jumped.error().message());
}

void App::tick_stingers() {
  if (pending_stingers.empty()) return;
  if (!play_started) {
    pending_stingers.clear();
    return;
  }
  std::erase_if(pending_stingers, [this](PendingStinger& stinger) {
    // One with no render has nothing to wait for.
    if (!stinger.render) return true;
    std::optional<StingerSound> sound = stinger.render->poll();
    if (!sound) return false;
    if (*sound) {
      player.lay_stinger_at(std::move(**sound), stinger.beat);
    } else {
      set_status(sound->error());
    }
    return true;
  });
}

void App::apply_mix_snapshot(const std::string& name) {
  const auto snapshot = model().snapshots.find(name);
  if (snapshot != model().snapshots.end()) apply_mix_snapshot(MixSnapshot{name, snapshot->second});
}

bool App::advance_param_fade() {
  if (!param_fade) return false;
  const float elapsed = std::chrono::duration<float>(clock() - param_fade->started).count();
  const float t = !(param_fade->seconds > 0.0f) ? 1.0f : std::min(elapsed / param_fade->seconds, 1.0f);
  for (const auto& target : param_fade->targets) {
    // The end is the snapshot's own value: the blend can miss it by a rounding, and a
    // condition that tests the param for that value must hold once the fade is over.
    const float value = t < 1.0f ? target.from + (target.to - target.from) * t : target.to;
    param_values[target.param] = value;
    player.param_overrides()[target.param] = value;
  }
  if (t < 1.0f) return true;
  param_fade.reset();
  return false;
}

}  // namespace tavrin
