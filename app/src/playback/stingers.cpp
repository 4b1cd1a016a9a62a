// Stingers and jumps fired by hand, and the fade towards a mix snapshot. A stinger
// fired while the song plays is handed to the song's mixer, which starts it at the
// exact frame of the next bar line: rendered ahead with every other motif's, or, when
// that render is not ready, on a thread of its own.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "ostrel/playback/sources.hpp"
#include "ostrel/track/export.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/app/kept_model.hpp"
#include "tavrin/playback/motif_song.hpp"

namespace tavrin {

namespace {

constexpr std::uint16_t stinger_channels = 2;
constexpr std::uint32_t stinger_rate = 44100;

// The sound of the first placement of the motif among the song's layers, else the
// sound the editor has active.
std::string stinger_sound(App& app, const std::string& motif) {
  for (const auto& layer : app.model().layers) {
    for (const auto& instance : layer.motifs) {
      if (instance.motif == motif) return instance.sound;
    }
  }
  return app.active_sound_name();
}

// The motif alone, played by `sound` as a song of its own made from `model`.
StingerSound render_stinger(const edit_song::Song& model, const std::string& motif, const std::string& sound,
                            const std::optional<std::filesystem::path>& origin) {
  const edit_song::Song stinger = playback::motif_song(model, motif, sound, "stinger");
  auto samples = ostrel::track::song_export::render_song_stereo(stinger.build_document(true).sections,
                                                                stinger.song_name, origin);
  if (!samples) return std::unexpected("Stinger failed: " + samples.error().message());
  return std::move(*samples);
}

// The render of one motif's stinger, with the model as it stands now, so that it
// can run on any thread whatever the editor changes meanwhile. The model is taken in
// the undo history's form, which shares its layers: the frame copies none of them.
auto stinger_render(App& app, const std::string& motif) {
  return [kept = app.kept_model(), motif, sound = stinger_sound(app, motif), origin = app.playback_origin()] {
    return render_stinger(kept.song(), motif, sound, origin);
  };
}

// The render of every motif's stinger from the model as it stands now.
auto every_stinger_render(App& app) {
  std::vector<std::pair<std::string, std::string>> sounds;
  for (const auto& [motif, notes] : app.model().motifs) sounds.emplace_back(motif, stinger_sound(app, motif));
  return [kept = app.kept_model(), sounds = std::move(sounds), origin = app.playback_origin(),
          stamp = ui::sheet::ModelStamp::of(app)] {
    const edit_song::Song model = kept.song();
    PreparedStingers prepared{stamp, {}};
    for (const auto& [motif, sound] : sounds) prepared.sounds.emplace(motif, render_stinger(model, motif, sound, origin));
    return prepared;
  };
}

// While the song plays, the stingers of the model as it stands are rendered, or
// being rendered.
void keep_stingers_prepared(App& app) {
  if (std::optional<PreparedStingers> done = app.stinger_preparation.poll()) app.prepared_stingers = std::move(*done);
  if (!app.play_started || app.stinger_preparation.busy() || app.model().motifs.empty()) return;
  if (app.prepared_stingers && app.prepared_stingers->stamp.matches(app)) return;
  app.stinger_preparation.start(every_stinger_render(app));
}

const StingerSound* prepared_stinger(const App& app, const std::string& motif) {
  if (!app.prepared_stingers || !app.prepared_stingers->stamp.matches(app)) return nullptr;
  const auto found = app.prepared_stingers->sounds.find(motif);
  return found == app.prepared_stingers->sounds.end() ? nullptr : &found->second;
}

// The first bar line after the frame the mixer has reached: the sound the device
// still holds was mixed before it.
float next_bar_line(const App& app) {
  const float beat = app.player.current_mix_beat().value_or(app.current_play_beat().value_or(app.play_position));
  const auto beats_per_bar = app.model().signature.beats_per_bar;
  const float bar = beats_per_bar == 0 ? 1.0f : static_cast<float>(beats_per_bar);
  return (std::floor(beat / bar) + 1.0f) * bar;
}

void lay_stinger(App& app, StingerSound sound, float beat) {
  if (sound) {
    app.player.lay_stinger_at(std::move(*sound), beat);
  } else {
    app.set_status(sound.error());
  }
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
  const float at = next_bar_line(*this);
  set_status("Stinger '" + motif + "' at beat " + ostrel::track::format::trim_float(at));
  if (const StingerSound* ready = prepared_stinger(*this, motif)) {
    lay_stinger(*this, *ready, at);
    return;
  }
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
  keep_stingers_prepared(*this);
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
    // A render that ended after its bar line waits for the next one rather than
    // sounding off the beat.
    lay_stinger(*this, std::move(*sound), std::max(stinger.beat, next_bar_line(*this)));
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
