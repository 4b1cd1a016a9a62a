#pragma once
// A long `.track` song of many plain layers for playback's tests: layers "lane0",
// "lane1", … each sound a note of `note_beats` every `step_beats` beats, `notes` of
// them, their pitches climbing the octave one after another and each layer one step
// above the last; one layer may run an echo over its notes.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::test {

struct NoteLanes {
  int lanes = 8;
  int notes = 0;
  double step_beats = 1.0;
  double note_beats = 0.5;
  std::optional<int> echoed_lane;
};

inline std::string note_lanes_song(std::string_view name, const NoteLanes& lanes) {
  std::string song = "# Songs\n\n## " + std::string(name) + "\n@tempo 120\n";
  std::string layers = "# Layers\n\n";
  for (int lane = 0; lane < lanes.lanes; ++lane) {
    const std::string layer = "lane" + std::to_string(lane);
    song += "@layer " + layer + "\n";
    layers += "## " + layer + "\n";
    if (lanes.echoed_lane == lane) layers += "@effect echo 0.25 0.3 0.4\n";
    for (int note = 0; note < lanes.notes; ++note) {
      layers += "beep " + std::to_string(note * lanes.step_beats) + " " + std::to_string((note + lane) % 12) + " " +
                std::to_string(lanes.note_beats) + "\n";
    }
    layers += "\n";
  }
  return song + "\n" + layers + "# Sounds\n\n## beep\nsine 1\n";
}

}  // namespace tavrin::test
