// Starting, pausing, seeking and stopping the song player for the song the editor
// shows. Beats and times are converted by the player with the song's own tempo
// curve, so on a ramped song the playhead, seeks and loop ends stay on the sound.

#include <algorithm>
#include <cmath>

#include "tavrin/app/app.hpp"
#include "tavrin/app/default_sound.hpp"
#include "tavrin/playback/motif_song.hpp"

namespace tavrin {

namespace {

using ostrel::track::player::song_player::PlayStart;

constexpr const char* parse_errors_first = "fix parse errors first";
constexpr const char* no_audio = "audio system not available";
constexpr const char* waiting_for_render = "Playback waits for the song to render";

bool valid_region(const std::optional<std::pair<float, float>>& region) {
  return region && region->first < region->second;
}

// The chosen sound when the model has it, else its first by name; a model without
// sounds gets one "default" in the copy that plays.
std::string audition_sound(const edit_song::Song& model, const std::optional<std::string>& chosen) {
  if (chosen && model.sounds.contains(*chosen)) return *chosen;
  if (!model.sounds.empty()) return model.sounds.begin()->first;
  return "default";
}

// The status says so while the playhead stands at a part not rendered yet, and
// clears once it moves on.
void show_render_wait(App& app) {
  if (app.player.waits_for_render()) {
    app.set_status(waiting_for_render);
  } else if (app.status == waiting_for_render) {
    app.status.reset();
  }
}

}  // namespace

std::optional<std::filesystem::path> App::playback_origin() const {
  const auto& path = doc.document.path;
  if (!path || !path->has_parent_path()) return std::nullopt;
  return path->parent_path();
}

void App::start_playback() {
  song_changed = false;
  if (source_error) {
    play_error = parse_errors_first;
    return;
  }
  if (!audio) {
    play_error = no_audio;
    return;
  }
  if (motif_subject) {
    start_motif_alone(*motif_subject);
    return;
  }
  if (valid_region(loop_region) && (play_position < loop_region->first || play_position >= loop_region->second)) {
    play_position = loop_region->first;
  }
  start_program(model().to_program(playback_origin()), play_position);
}

void App::start_motif_alone(const std::string& motif) {
  if (!model().motifs.contains(motif)) return;
  const std::string sound = audition_sound(model(), chosen_sound);
  edit_song::Song alone = playback::motif_song(model(), motif, sound, "audition");
  if (!alone.sounds.contains(sound)) {
    alone.sounds.emplace(sound, default_sound());
    alone.own_sounds.insert(sound);
  }
  start_program(alone.to_program(playback_origin()), 0.0f);
}

void App::start_program(ostrel::track::multisong::SongProgram program, float beat) {
  PlayStart from;
  from.beat = beat;
  from.master_volume = master_volume;
  from.loop = playing_loop();
  const auto started = player.start(*audio, std::move(program), from);
  if (!started) {
    play_error = started.error().message();
    play_started.reset();
    return;
  }
  play_error.reset();
  play_started = clock();
  playing_document_id = active_document_id;
  followed_song = current_song_name();
  player.set_master_volume(master_volume);
}

void App::stop_playback() {
  player.stop();
  pending_stingers.clear();
  if (stinger_player) {
    stinger_player->stop();
    stinger_player.reset();
  }
  play_started.reset();
  scroll_to_playhead = true;
  play_position = loop_region ? loop_region->first : play_start_position;
}

void App::stop_to_start() {
  play_start_position = 0.0f;
  stop_playback();
  play_position = 0.0f;
}

void App::toggle_play_pause() {
  if (!play_started) {
    start_playback();
  } else if (!player.is_paused()) {
    player.pause();
    // Paused, the play position is the paused beat: recording moves it on as the
    // stopped cursor moves, and a resume after a change starts there.
    play_position = player.current_song_beat().value_or(play_position);
  } else if (!song_changed) {
    player.resume();
  } else {
    start_playback();
  }
}

bool App::transport_running() const { return play_started && !player.is_paused(); }

std::optional<float> App::current_play_beat() const {
  if (!play_started) return std::nullopt;
  if (player.is_paused()) return play_position;
  return player.current_song_beat().value_or(play_position);
}

void App::set_play_position(float beat) {
  const float at = beat > 0.0f ? beat : 0.0f;  // NaN and negatives give 0
  play_position = at;
  play_start_position = at;
  if (!play_started) return;
  if (!player.is_paused()) {
    start_playback();
    return;
  }
  player.stop();
  play_started.reset();
}

float App::end_beat(std::optional<std::size_t> layer) const {
  const auto& layers = model().layers;
  if (layer && *layer >= layers.size()) return 0.0f;
  const std::size_t first = layer.value_or(0);
  const std::size_t last = layer ? *layer + 1 : layers.size();
  float end = 0.0f;
  // A NaN never compares greater, so it cannot win.
  auto reach = [&end](float value) {
    if (value > end) end = value;
  };
  for (std::size_t index = first; index < last; ++index) {
    for (const auto& note : layers[index].notes) reach(note.start + note.duration());
    for (const auto& instance : layers[index].motifs) {
      const auto motif = model().motifs.find(instance.motif);
      if (motif == model().motifs.end()) continue;
      for (const auto& note : motif->second) reach(instance.start + note.start + note.duration());
    }
  }
  return end;
}

std::optional<std::pair<float, float>> App::playing_loop() const {
  if (motif_subject || !valid_region(loop_region)) return std::nullopt;
  return loop_region;
}

std::optional<std::string> App::current_song_name() const {
  if (!player.playback()) return std::nullopt;
  return player.playback()->song;
}

void App::follow_playback() {
  if (audio) audio->collect();
  if (!play_started) return;
  // A failure of the player (a layer that cannot be opened, a song whose render ran
  // out of memory, a jump whose target cannot be entered) is shown where playback
  // errors go. A player that stopped on it stays stopped, even when playback loops,
  // or a song that cannot play would be started again on every frame.
  if (audio) {
    if (const auto updated = player.update(*audio); !updated) {
      play_error = updated.error().message();
      if (!player.playback()) {
        stop_playback();
        return;
      }
    }
  }
  show_render_wait(*this);
  // Only a jump of the player moves the view: a tab or song the user chose while
  // the song plays stays chosen.
  if (const auto playing = current_song_name(); playing && playing != followed_song) {
    followed_song = playing;
    follow_playing_song(*playing);
  }
  // The mixer repeats the region to the frame; a region drawn anew is repeated from
  // the mixer's next frame on.
  player.set_loop_region(playing_loop());
  if (!player.is_playing()) {
    if (!loop_playback) {
      stop_playback();
      return;
    }
    play_position = loop_region ? loop_region->first : 0.0f;
    start_playback();
  }
}

void App::clear_song_selection() {
  selection = {};
  sheet_selection.clear();
  selected_tracks.clear();
  focused_track = 0;
  clamp_selection();
}

void App::follow_playing_song(const std::string& name) {
  // The song plays from the document it started in; another with a song of the
  // same name is not the one playing.
  const std::optional<std::size_t> playing = index_of_document(playing_document_id);
  if (!playing) return;
  const edit_song::Song& song = *playing == active_document ? model() : documents[*playing].doc.document.content;
  if (std::ranges::find(song.song_order, name) == song.song_order.end()) return;
  activate_document(*playing);
  if (model().song_name == name) return;
  model().switch_song(name);
  clear_song_selection();
}

}  // namespace tavrin
