// The Tunings and Scales tabs of the Library.

#include "tavrin/ui/library/item_list.hpp"
#include "tavrin/ui/library/tunings.hpp"

namespace tavrin::ui::tunings {

namespace {

// The focused layer of the current song; none when the index names no layer.
ostrel::track::multisong::Layer* focused_layer(App& app) {
  auto& layers = app.model().layers;
  return app.focused_track < layers.size() ? &layers[app.focused_track] : nullptr;
}

// A layer that is not there, or already has the tuning, has nothing to change: the
// document is not marked modified for it.
void apply_tuning(App& app, const std::string& name) {
  const auto* layer = focused_layer(app);
  if (layer == nullptr || layer->tuning == name) return;
  app.request_layer_tuning(app.focused_track, name);
}

// A scale only marks slots to snap to: it moves no note and asks nothing.
void apply_scale(App& app, const std::string& name) {
  auto* layer = focused_layer(app);
  if (layer == nullptr || layer->scale == name) return;
  layer->scale = name;
  app.reserialize();
}

}  // namespace

void tunings_section(App& app) {
  const library::ItemListAnswer answer = library::item_tab<Selection::Tuning>(
      app, "tunings-tab", app.model().tunings,
      {.empty_hint = "No tunings yet \u2014 a tuning sets the pitch grid", .add_label = "+ Tuning", .apply_button = true});
  if (answer.applied) apply_tuning(app, *answer.applied);
  if (answer.add) app.add_tuning();
}

void scales_section(App& app) {
  const library::ItemListAnswer answer = library::item_tab<Selection::Scale>(
      app, "scales-tab", app.model().scales,
      {.empty_hint = "No scales yet \u2014 a scale picks slots of a tuning", .add_label = "+ Scale", .apply_button = true});
  if (answer.applied) apply_scale(app, *answer.applied);
  if (answer.add) app.add_scale();
}

}  // namespace tavrin::ui::tunings
