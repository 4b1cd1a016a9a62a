#pragma once
// The two rows of fields of one subtrack placement, and the choice lists of a
// layer's tuning, scale and volume param. Lists of optional names start with the
// entry for no value; clicking the entry already chosen changes nothing. The lists
// are pieces of the caller's row and flow with it (tavrin/ui/widgets/flow.hpp); the
// placement's rows flow by themselves.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ostrel/song/binding.hpp"
#include "ostrel/song/placement.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "uikit/widget_id.hpp"

namespace tavrin::ui::inspector {

// A drop-down over an optional name: `none` first, then the names; true when a pick
// changed the field.
//
// Drawn `width` wide (at least wide enough to show `none` whole), or at the item
// width for 0 or less.
float optional_name_width(std::string_view none, float width);
bool optional_name_combo(ui::widgets::Flow& row, uikit::WidgetId id, std::string_view none,
                         std::optional<std::string>& field, std::span<const std::string> names, float width = -1.0f);

// The names a placement's fields offer.
struct PlacementNames {
  std::span<const std::string> layers;  // the layers that may be placed here
  std::span<const std::string> sounds;
  std::span<const std::string> tunings;
  std::span<const std::string> scales;
};

// `ids` tells this placement's drop-downs from every other's; `scope` names the
// document.
bool subtrack_fields(uikit::WidgetId scope, std::pair<std::size_t, std::size_t> ids,
                     ostrel::song::SubtrackInstance& placement, const PlacementNames& names);

// A tuning the user asked a layer to move to: none is the default tuning. The layer
// itself is left alone; the caller hands the request to the tuning change.
// Each list follows its label: "Tuning", "Scale", "Vol param".
using TuningRequest = std::optional<std::optional<std::string>>;
void tuning_list(ui::widgets::Flow& row, uikit::WidgetId id, const std::optional<std::string>& tuning,
                 TuningRequest& request, std::span<const std::string> tunings);
void scale_list(ui::widgets::Flow& row, uikit::WidgetId id, std::optional<std::string>& scale, bool& changed,
                std::span<const std::string> scales);
// Binds the layer's volume at the level it had (tavrin/edit/volume_binding.hpp).
void volume_param_list(ui::widgets::Flow& row, uikit::WidgetId id, ostrel::track::multisong::Layer& layer,
                       bool& changed, std::span<const std::string> params);

}  // namespace tavrin::ui::inspector
