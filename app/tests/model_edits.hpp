#pragma once
// A model of two songs over four layers and every kind of edit of its layers, each
// meant to be applied on top of the ones before it: for the tests of what keeps a
// model's layers from one state to the next.

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::edit_song::test {

inline constexpr std::string_view layered_songs =
    "# Songs\n\n## intro\n@tempo 100\n@layer lead\n@layer bass\n@layer lead\n\n## outro\n@layer pad\n\n"
    "# Layers\n\n## lead\nbeep 0 0 1\nbeep 1 2 1 volume 0.5\n\n## bass\n@volume 0.8\nbeep 0 -12 4\n\n"
    "## pad\nbeep 0 7 8\n\n## spare\nbeep 2 3 1\n\n# Sounds\n\n## beep\nsine 1\n\n# Notes\nkept as is\n";

struct LayerEdit {
  const char* name;
  std::function<void(Song&)> apply;
};

inline std::vector<LayerEdit> layer_edits() {
  return {
      {"nothing", [](Song&) {}},
      {"a note's pitch", [](Song& song) { song.layers[0].notes.edit()[1].pitch = 5.0f; }},
      {"the tempo", [](Song& song) { song.bpm = 90.0f; }},
      {"a layer renamed", [](Song& song) { song.layers[1].name = "low"; }},
      {"two layers swapped", [](Song& song) { std::swap(song.layers[0], song.layers[1]); }},
      {"a layer given another's name", [](Song& song) { song.other_layers[0].name = song.layers[0].name; }},
      {"a layer removed", [](Song& song) { song.layers.erase(song.layers.begin()); }},
      {"a layer added", [](Song& song) { song.other_layers.emplace_back("fresh"); }},
      {"a song switched", [](Song& song) { song.switch_song("outro"); }},
      {"every layer gone", [](Song& song) {
         song.layers.clear();
         song.other_layers.clear();
       }},
      {"a layer back", [](Song& song) { song.other_layers.emplace_back("late"); }},
  };
}

}  // namespace tavrin::edit_song::test
