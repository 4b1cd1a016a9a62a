#pragma once
// The editor's transport over a sound bus that the test pulls by hand: each frame
// pulls one 60 Hz frame of sound, then runs the whole editor frame, so the player,
// the stingers and the fades advance as they would in the window. The clock is the
// test's own, moved on by every frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app_fixture.hpp"
#include "ostrel/playback/convert.hpp"
#include "ostrel/system.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::test {

// One frame of the editor at 60 Hz, in frames of the 48000 Hz bus.
inline constexpr std::size_t frame_bus_frames = ostrel::playback::bus_rate / 60;
inline constexpr double frame_seconds = 1.0 / 60.0;

// One song at 120 bpm with a note over its whole 32 beats.
inline constexpr std::string_view steady_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 32\n\n"
    "# Sounds\n\n## beep\nsine 1\n";

class PlaybackTest : public EditorTest {
 protected:
  PlaybackTest() {
    app.audio = ostrel::system::SoundSystem::pulled_by_hand();
    app.clock = [this] { return now; };
  }

  // Opens the text as the live document, a file of the scratch folder.
  void load(std::string_view text, const std::string& name = "song.track") {
    io::load_path(app, scratch.write(name, text));
    ASSERT_EQ(app.doc.document.path, scratch / name) << app.status.value_or("");
  }

  // One frame: its sound pulled from the bus (returned), then the editor's frame.
  // A next song, a jump-at's target or a stinger still rendering is waited for, as
  // the real-time bus would leave it time to arrive, and so are the layers of the
  // song playing where the frame's sound would overtake their render.
  std::vector<float> step() {
    eventually([&] { return rendered_ahead() && stingers_rendered(); });
    std::vector<float> sound(frame_bus_frames * ostrel::playback::bus_channels);
    app.audio->bus()->pull(sound);
    now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame_seconds));
    eventually([&] {
      if (rendering_next()) (void)app.player.update(*app.audio);
      return !rendering_next();
    });
    frame();
    return sound;
  }

  // Frames for about that many seconds of sound; all of it, in order.
  std::vector<float> play_for(double seconds) {
    std::vector<float> sound;
    for (long frame = std::lround(seconds / frame_seconds); frame > 0; --frame) {
      const std::vector<float> part = step();
      sound.insert(sound.end(), part.begin(), part.end());
    }
    return sound;
  }

  // Whether the layers playing are rendered well past the sound of the next frame.
  bool rendered_ahead() const {
    const auto until = app.player.rendering_until();
    const double seconds = ostrel::playback::seconds_of(app.player.position());
    return !until || static_cast<double>(*until) >= (seconds + 4 * frame_seconds) * 44100.0;
  }

  // Whether the next song, or the target of a jump-at taken ahead, is rendering.
  bool stingers_rendered() const {
    return std::ranges::all_of(app.pending_stingers, [](const PendingStinger& stinger) { return stinger.render->done(); });
  }

  bool rendering_next() const {
    const auto& next = app.player.next_song();
    const auto& cued = app.player.cued_jump();
    return (next && std::holds_alternative<ostrel::track::player::song_player::NextSong::Rendering>(next->state)) ||
           (cued && cued->rendering);
  }

  // A click of the whole editor: lay out, press, release.
  void click(ImVec2 at) {
    gui.click(at, [&] {
      WindowFrame window;
      ui::window_ui(app, gui.widgets(), window);
    });
  }

  // Starts the current song and lets it run two frames.
  void start() {
    app.start_playback();
    ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
    step();
    step();
  }

  float beat() const { return app.current_play_beat().value_or(NAN); }

  // Whether a stinger laid over the steady sound from this beat on starts at the bar
  // line: the sound is louder just after the line than just before it, at 120 bpm.
  bool louder_from_bar(const std::vector<float>& sound, float from_beat, float bar) const {
    const auto rms = [&](double start_seconds) {
      const auto first = static_cast<std::size_t>(start_seconds * ostrel::playback::bus_rate);
      const std::size_t count = ostrel::playback::bus_rate / 20;
      double sum = 0.0;
      for (std::size_t frame = first; frame < first + count && 2 * frame < sound.size(); ++frame) {
        sum += double(sound[2 * frame]) * sound[2 * frame];
      }
      return std::sqrt(sum / double(count));
    };
    const double line = (bar - from_beat) / 2.0;
    return rms(line + 0.002) > 1.5 * rms(line - 0.052);
  }

  Instant now = Clock::now();
};

}  // namespace tavrin::test
