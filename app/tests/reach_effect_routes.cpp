// The rows of the reach table for a layer's effect chain, in the layer inspector and
// in the mixer's fx menu: each parameter of each kind of effect, the name fields of
// the param-bound filters and the reverb presets, the preset list, the removal of an
// effect and every entry of "+ Effect".

#include <imgui_internal.h>

#include <string>

#include "reach_route.hpp"
#include "tavrin/ui/inspector/effect_chain.hpp"

namespace tavrin::test::reach {

namespace {

using ostrel::song::Effect;
using ostrel::track::multisong::ReverbPreset;

// These steps are the prefix that then() puts before a route's own steps. Like the other constants
// at namespace scope here, it is initialised at program start. effect_chain_routes() is called
// from another source file, which works because gtest evaluates the parameter generator later, in
// InitGoogleTest.
const std::vector<Step> layer_inspector = {click("Layers"), at("the layer's row", first("lead")), wait()};

// Gives a reference into the live model, so a check reads the chain as it stands at that moment.
// Checks compare the entire vector, which also catches an effect added or lost beside the expected
// one.
const std::vector<Effect>& chain(Reach& reach) { return lead(reach).effects; }

// The layer's chain is the effect, and the document has the presets.
std::function<void(Reach&)> with_effect(Effect effect, std::map<std::string, ReverbPreset> presets = {}) {
  // The returned setup owns its copies, since the route runs long after the table was built. It
  // writes to the layer at index 0, which has to be the one lead() gives, because the checks read
  // the chain through that. With no presets given, it empties the document's reverb presets.
  return [effect = std::move(effect), presets = std::move(presets)](Reach& reach) {
    reach.change_model([&](edit_song::Song& model) {
      model.layers.at(0).effects = {effect};
      model.reverbs = presets;
    });
  };
}

// One slider of an effect given a number: the effect the chain then holds. The slider
// is found by the value its track shows, drawn before its number field's: in the
// inspector's width the labels after the fields lie out of sight.
struct NumberRow {
  // Used in the test's name only. The views of a row point at string literals, so they stay valid
  // after the temporary table of rows is gone.
  std::string_view kind;
  // Names the test and the step. It does not find the slider, so a wrong label here would still
  // edit the slider that shows the value.
  std::string_view label;
  // Has to match the drawn text exactly, three decimals for a float ("2000.000") and none for the
  // whole number of bits ("6"), and has to be the first drawing of that text.
  std::string_view shown;
  // The numbers typed are ones a float holds exactly, such as 0.125, 0.75 or 1.5, so the value
  // read from the field can equal the literal in the expected effect without a tolerance.
  std::string_view typed;
  Effect start;
  // The entire effect and not just the edited number, so a slider wired to a second parameter as
  // well fails the row.
  Effect expected;
};

// For the row "lowpass", "cutoff": the chain starts as a lowpass at 2000, the field beside the
// track reading "2000.000" gets "1000", and the chain must then be exactly one lowpass at 1000.
// The expected effect is copied into the check, as the row does not outlive the building of the
// table.
Route number_route(const NumberRow& row) {
  return {"effect chain: " + std::string(row.kind) + ", " + std::string(row.label),
          then(layer_inspector, {type_at(row.label, first(row.shown), row.typed)}),
          holds("the effect changed",
                [expected = row.expected](Reach& reach) { return chain(reach) == std::vector<Effect>{expected}; }),
          with_effect(row.start)};
}

// Each row changes one number of its start. Within one effect the starting numbers all differ, so
// the value shown points at one slider; two equal numbers would send both rows to the first of
// them.
std::vector<NumberRow> number_rows() {
  using E = Effect;
  const E echo{E::Echo{0.25f, 0.3f, 0.4f}};
  const E tremolo{E::Tremolo{5.0f, 0.5f}};
  const E compressor{E::Compressor{0.5f, 4.0f, 0.01f, 0.2f}};
  const E eq{E::Eq{1.0f, 2.0f, 200.0f, 4000.0f}};
  const E delay{E::DelaySync{1.0f, 0.3f, 0.4f}};
  const E reverb{E::Reverb{0.5f, 0.7f, 0.4f, 0.01f}};
  // The param-bound filters hold the param's name, then the cutoff at 0, then the cutoff at 1. The
  // row "at 0" therefore replaces 8000 and the row "at 1" replaces 500.
  const E low_bound{E::LowpassParam{"energy", 8000.0f, 500.0f}};
  const E high_bound{E::HighpassParam{"energy", 100.0f, 2000.0f}};
  return {
      {"lowpass", "cutoff", "2000.000", "1000", E{E::Lowpass{2000.0f}}, E{E::Lowpass{1000.0f}}},
      {"highpass", "cutoff", "200.000", "400", E{E::Highpass{200.0f}}, E{E::Highpass{400.0f}}},
      {"lowpass param", "at 0", "8000.000", "4000", low_bound, E{E::LowpassParam{"energy", 4000.0f, 500.0f}}},
      {"lowpass param", "at 1", "500.000", "250", low_bound, E{E::LowpassParam{"energy", 8000.0f, 250.0f}}},
      {"highpass param", "at 0", "100.000", "50", high_bound, E{E::HighpassParam{"energy", 50.0f, 2000.0f}}},
      {"highpass param", "at 1", "2000.000", "1000", high_bound, E{E::HighpassParam{"energy", 100.0f, 1000.0f}}},
      {"echo", "delay", "0.250", "0.5", echo, E{E::Echo{0.5f, 0.3f, 0.4f}}},
      {"echo", "feedback", "0.300", "0.5", echo, E{E::Echo{0.25f, 0.5f, 0.4f}}},
      {"echo", "mix", "0.400", "0.75", echo, E{E::Echo{0.25f, 0.3f, 0.75f}}},
      {"tremolo", "rate", "5.000", "8", tremolo, E{E::Tremolo{8.0f, 0.5f}}},
      {"tremolo", "depth", "0.500", "0.25", tremolo, E{E::Tremolo{5.0f, 0.25f}}},
      {"bitcrusher", "bits", "6", "8", E{E::Bitcrusher{6}}, E{E::Bitcrusher{8}}},
      {"compressor", "threshold", "0.500", "0.25", compressor, E{E::Compressor{0.25f, 4.0f, 0.01f, 0.2f}}},
      {"compressor", "ratio", "4.000", "8", compressor, E{E::Compressor{0.5f, 8.0f, 0.01f, 0.2f}}},
      {"compressor", "attack", "0.010", "0.125", compressor, E{E::Compressor{0.5f, 4.0f, 0.125f, 0.2f}}},
      {"compressor", "release", "0.200", "1.5", compressor, E{E::Compressor{0.5f, 4.0f, 0.01f, 1.5f}}},
      {"eq", "low dB", "1.000", "6", eq, E{E::Eq{6.0f, 2.0f, 200.0f, 4000.0f}}},
      {"eq", "high dB", "2.000", "-6", eq, E{E::Eq{1.0f, -6.0f, 200.0f, 4000.0f}}},
      {"eq", "low Hz", "200.000", "100", eq, E{E::Eq{1.0f, 2.0f, 100.0f, 4000.0f}}},
      {"eq", "high Hz", "4000.000", "8000", eq, E{E::Eq{1.0f, 2.0f, 200.0f, 8000.0f}}},
      {"delay sync", "beats", "1.000", "2", delay, E{E::DelaySync{2.0f, 0.3f, 0.4f}}},
      {"delay sync", "feedback", "0.300", "0.5", delay, E{E::DelaySync{1.0f, 0.5f, 0.4f}}},
      {"delay sync", "mix", "0.400", "0.75", delay, E{E::DelaySync{1.0f, 0.3f, 0.75f}}},
      {"reverb", "room size", "0.500", "0.75", reverb, E{E::Reverb{0.75f, 0.7f, 0.4f, 0.01f}}},
      {"reverb", "decay", "0.700", "0.5", reverb, E{E::Reverb{0.5f, 0.5f, 0.4f, 0.01f}}},
      {"reverb", "mix", "0.400", "0.25", reverb, E{E::Reverb{0.5f, 0.7f, 0.25f, 0.01f}}},
      {"reverb", "predelay", "0.010", "0.125", reverb, E{E::Reverb{0.5f, 0.7f, 0.4f, 0.125f}}},
  };
}

// The numbers are room size, decay, mix and predelay in that order. "hall" is the preset whose
// sliders the routes drag, so the values shown in those routes are its 0.5, 0.7, 0.4 and 0.01.
const std::map<std::string, ReverbPreset> two_presets = {{"hall", {0.5f, 0.7f, 0.4f, 0.01f}},
                                                         {"room", {0.25f, 0.5f, 0.2f, 0.005f}}};
// The effect carries just the preset's name; the numbers live in the model's reverbs. The setup
// therefore has to put two_presets in the document together with this effect.
const Effect hall_reverb{Effect::PresetReverb{"hall"}};

// Throws std::out_of_range when the document has no preset of that name, so a check that may run
// before the preset exists has to test something else first.
const ReverbPreset& preset(Reach& reach, const std::string& name) { return reach.app.model().reverbs.at(name); }

// A slider of the preset block: it changes the preset the effect names.
Route preset_slider_route(std::string_view label, std::string_view shown, std::string_view typed,
                          std::function<bool(const ReverbPreset&)> test) {
  // Unlike the number rows, the check looks at the document's "hall" preset and not at the chain,
  // because the drag leaves the effect itself as it was.
  return {"effect chain: reverb preset, " + std::string(label),
          then(layer_inspector, {type_at(label, first(shown), typed)}),
          holds("the preset changed", [test = std::move(test)](Reach& reach) { return test(preset(reach, "hall")); }),
          with_effect(hall_reverb, two_presets)};
}

// The preset's name is drawn twice: first in the list, then in the name field. That is why the
// list is found with first("hall") and the field with next_after("hall", "hall"). End moves the
// caret behind the old name, so typing "2" makes "hall2".
std::vector<Route> named_routes() {
  const Effect bound{Effect::LowpassParam{"energy", 8000.0f, 500.0f}};
  return {
      {"effect chain: lowpass param, its param",
       then(layer_inspector, {at("the param's name", first("energy")), key(SDLK_END), type("2"), key(SDLK_RETURN)}),
       holds("the filter follows the param",
             [](Reach& reach) {
               return chain(reach) == std::vector<Effect>{Effect{Effect::LowpassParam{"energy2", 8000.0f, 500.0f}}};
             }),
       with_effect(bound)},
      {"effect chain: reverb preset, the list",
       then(layer_inspector, {at("the preset list", first("hall")), wait(), click("room")}),
       holds("the effect names the other preset",
             [](Reach& reach) { return chain(reach) == std::vector<Effect>{Effect{Effect::PresetReverb{"room"}}}; }),
       with_effect(hall_reverb, two_presets)},
      {"effect chain: reverb preset, its name",
       then(layer_inspector,
            {at("the name field", next_after("hall", "hall")), key(SDLK_END), type("2"), key(SDLK_RETURN)}),
       holds("a new preset named",
             [](Reach& reach) {
               // The chain is compared first on purpose: until the effect names "hall2" the &&
               // stops there, and preset() is not asked for a name that may be missing. The new
               // preset starts with default values, not with those of "hall".
               return chain(reach) == std::vector<Effect>{Effect{Effect::PresetReverb{"hall2"}}} &&
                      preset(reach, "hall2") == ReverbPreset{};
             }),
       with_effect(hall_reverb, two_presets)},
      preset_slider_route("room size", "0.500", "0.75", [](const ReverbPreset& now) { return now.room_size == 0.75f; }),
      preset_slider_route("decay", "0.700", "0.5", [](const ReverbPreset& now) { return now.decay == 0.5f; }),
      preset_slider_route("mix", "0.400", "0.25", [](const ReverbPreset& now) { return now.mix == 0.25f; }),
      preset_slider_route("predelay", "0.010", "0.125", [](const ReverbPreset& now) { return now.predelay == 0.125f; }),
  };
}

// Serves as a start and as a result: the mixer's "+ Effect" route expects a newly added echo to
// equal it. Its numbers must therefore stay those the Echo entry gives.
const Effect plain_echo{Effect::Echo{0.25f, 0.3f, 0.4f}};

// The chain's removal and each entry of "+ Effect" but the first, which the table
// reaches with the layer's other add buttons.
std::vector<Route> list_routes() {
  std::vector<Route> routes = {
      {"effect chain: an effect's \u00d7", then(layer_inspector, {at("its \u00d7", right_of("echo", "\u00d7"))}),
       holds("no effect", [](Reach& reach) { return chain(reach).empty(); }), with_effect(plain_echo)},
  };
  // The routes are made from the program's own list, so an entry added there gets a route without
  // a change here.
  const auto entries = ui::inspector::layer::add_effect_entries();
  for (std::size_t index = 1; index < entries.size(); ++index) {
    const ui::inspector::layer::NewEffect& entry = entries[index];
    // The variant's index is kept by value for the check, because the entry belongs to a vector
    // local to this function.
    const std::size_t kind = entry.effect.kind.index();
    // The list shows a few entries at a time: the later ones once it is scrolled to
    // its end. "Reverb" is drawn before "Reverb preset".
    std::vector<Step> steps = then(layer_inspector, {click("+ Effect"), wait()});
    // The first half of the entries is clicked without scrolling. With 12 entries, for example,
    // indexes 1 to 5 are clicked directly and 6 to 11 after the list's bar is dragged to its end.
    if (index >= entries.size() / 2) steps.push_back(at("the list's end", scroll_bar("Lowpass", ImGuiAxis_Y, 1.0f)));
    steps.push_back(at(entry.label, first(entry.label)));
    routes.push_back({"effect chain: + Effect, " + std::string(entry.label), std::move(steps),
                      holds("an effect of the kind", [kind](Reach& reach) {
                        // Compares the kind alone, whatever numbers the entry starts with. The
                        // size is tested before front(), which is undefined on an empty vector.
                        // There is no setup, so the route counts on a layer without effects.
                        return chain(reach).size() == 1 && chain(reach).front().kind.index() == kind;
                      })});
  }
  return routes;
}

// The same chain in the mixer's menu of a layer.
std::vector<Route> mixer_routes() {
  // Found from the layer's name, so the click goes to this layer's button. In the menu the slider
  // is then found by its label, type_before("feedback"), where the inspector routes have to use
  // the value shown.
  const Step fx = at("the layer's fx", right_of("lead", "fx"));
  return {
      {"Mixer: fx, an effect's slider",
       {fx, wait(), type_before("feedback", "0.5")},
       holds("the effect changed",
             [](Reach& reach) {
               return chain(reach) == std::vector<Effect>{Effect{Effect::Echo{0.25f, 0.5f, 0.4f}}};
             }),
       with_effect(plain_echo)},
      {"Mixer: fx, an effect's \u00d7",
       {fx, wait(), at("its \u00d7", right_of("echo", "\u00d7"))},
       holds("no effect", [](Reach& reach) { return chain(reach).empty(); }),
       with_effect(plain_echo)},
      {"Mixer: fx, + Effect",
       {fx, wait(), click("+ Effect"), wait(), click("Echo")},
       holds("an echo", [](Reach& reach) { return chain(reach) == std::vector<Effect>{plain_echo}; })},
  };
}

}  // namespace

std::vector<Route> effect_chain_routes() {
  std::vector<Route> routes;
  // The loop keeps the temporary vector alive while it runs, and number_route() copies the effects
  // it needs out of each row.
  for (const NumberRow& row : number_rows()) routes.push_back(number_route(row));
  return joined({std::move(routes), named_routes(), list_routes(), mixer_routes()});
}

}  // namespace tavrin::test::reach
