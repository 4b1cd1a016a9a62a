#pragma once
// What the mixer's controls ask for in one frame, at most one of each kind (the last
// one made counts), applied once the panel has been drawn.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "tavrin/app/app.hpp"

namespace tavrin::ui::sheet::mixer {

struct Membership {
  std::string layer;
  std::optional<std::size_t> group;  // none: out of every group
};

struct Requests {
  bool show_all = false;
  bool add_layer = false;
  bool add_group = false;
  bool clear_mute_solo = false;
  std::optional<std::pair<std::size_t, std::string>> rename_group;
  std::optional<std::size_t> delete_group;
  std::optional<std::pair<std::size_t, bool>> group_mute;
  std::optional<std::pair<std::size_t, bool>> group_solo;
  std::optional<std::pair<std::size_t, float>> group_volume;
  std::optional<std::size_t> compose;
  std::optional<std::size_t> toggle_visible;
  std::optional<std::size_t> exclusive_solo;
  std::optional<std::pair<std::size_t, float>> live_volume;
  bool publish = false;
  bool restart = false;
  std::optional<Membership> membership;
};

// The group rows, each recording its requests; then those requests applied.
void group_rows(App& app, Requests& requests);
void apply_group_requests(App& app, Requests& requests);

// The layer rows in a scrolling area, with the frame's layer levels.
void layer_rows(App& app, Requests& requests);

}  // namespace tavrin::ui::sheet::mixer
