/*
 * Draws a layer's effects as an editable list and writes the result back to the model at most once
 * per frame. effect_chain copies the layer's effects and the reverb presets, the rows edit the
 * copied effects, and what they ask for beyond that is gathered in a ChainFrame: a change, a row
 * to remove, a preset to define. Removal and addition are applied to the copy once the rows are
 * drawn, and the model is touched last. The add menu, the preset list and the name check have
 * external linkage, so other editors can share them.
 */
#include "tavrin/ui/inspector/effect_chain.hpp"

#include <imgui.h>

#include <array>
#include <string>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/slider.hpp"
#include "brevik/field.hpp"
#include "brevik/widgets.hpp"
#include "ostrel/track/format/effects.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "tamsel/overloaded.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::inspector::layer {

namespace {

namespace widgets = brevik::widgets;
namespace controls = brevik::controls;
using ostrel::song::Effect;
using ostrel::track::multisong::ReverbPreset;
using Presets = std::map<std::string, ReverbPreset>;
using ui::widgets::Flow;

constexpr float preset_combo_width = 120.0f;
constexpr float preset_name_width = 90.0f;

// The add menu's entries in the order shown, each with the starting values a click copies. The
// preset reverb has no settings of its own here; effect_chain replaces it with the result of
// new_preset_effect before it joins the chain.
const std::array<NewEffect, 10> new_effects{{
    {"Lowpass", {Effect::Lowpass{2000.0f}}},
    {"Highpass", {Effect::Highpass{200.0f}}},
    {"Echo", {Effect::Echo{0.25f, 0.3f, 0.4f}}},
    {"Tremolo", {Effect::Tremolo{5.0f, 0.5f}}},
    {"Bitcrusher", {Effect::Bitcrusher{6}}},
    {"Reverb", {Effect::Reverb{0.5f, 0.7f, 0.4f, 0.01f}}},
    {"Reverb preset", {Effect::PresetReverb{}}},
    {"Delay sync", {Effect::DelaySync{1.0f, 0.3f, 0.4f}}},
    {"Compressor", {Effect::Compressor{0.5f, 4.0f, 0.01f, 0.2f}}},
    {"EQ", {Effect::Eq{0.0f, 0.0f, 200.0f, 4000.0f}}},
}};

// Indexed by effect.kind.index(), so the order must match the alternatives of that variant.
// Reordering the variant or adding an alternative without the same change here gives rows the
// wrong name or reads past the end.
constexpr std::array<std::string_view, 12> kind_names{
    "lowpass", "highpass", "lowpass param", "highpass param", "echo", "tremolo",
    "bitcrusher", "compressor", "eq", "delay sync", "reverb", "reverb preset"};

// What one frame of the chain gathers while it draws, applied after its rows.
struct ChainFrame {
  // Must be set along with definition: effect_chain returns before storing a definition when
  // changed is false.
  Presets presets;  // the frame's copy: every look-up of the frame uses it
  const edit_song::Origins* preset_origins = nullptr;  // imported presets are read-only
  bool changed = false;
  // Row whose remove button was clicked. The erase waits until the loop is over, so the indices
  // hold while rows are drawn.
  std::optional<std::size_t> removal;
  // Preset to insert or overwrite in the model, by name. There is one slot, so a later assignment
  // in the same frame replaces an earlier one.
  std::optional<std::pair<std::string, ReverbPreset>> definition;
  // Id prefix of the row being drawn. effect_chain sets it to the chain's id plus the row index,
  // so two echoes in one chain don't share the id of their "delay" sliders.
  uikit::WidgetId scope;
};

// One slider row. The value pointer must stay valid for the draw call, and the label is also part
// of the widget's id, so labels must differ within one effect.
struct Number {
  std::string_view label;
  float* value;
  double min;
  double max;
  bool log = false;
};

bool number(const ChainFrame& frame, const Number& row) {
  return controls::slider(frame.scope.with(row.label), *row.value,
                          {.min = row.min,
                           .max = row.max,
                           .scale = row.log ? controls::SliderScale::Logarithmic : controls::SliderScale::Linear,
                           .value_field = true,
                           .label = row.label})
      .changed;
}

bool numbers(const ChainFrame& frame, std::initializer_list<Number> rows) {
  bool changed = false;
  // The |= calls number() even when changed is already true. A short-circuiting || would leave out
  // the sliders after the edited one for that frame.
  for (const Number& row : rows) changed |= number(frame, row);
  return changed;
}

// A name field whose text is kept as typed under its id and offered once, when the
// field lets go of the keys; a name that would not read back stays in the field
// with the reason under it. The field goes where the row puts it.
std::optional<std::string> name_field(Flow& row, uikit::WidgetId id, const Effect& with_name,
                                      const std::string& current, std::string_view hint, float width,
                                      std::string_view hover = {}) {
  auto& memory = uikit::current().memory();
  // A kept text wins over the current name, which is how a half-typed or refused name survives
  // from one frame to the next.
  const std::string* kept = memory.get<std::string>(id);
  std::string text = kept != nullptr ? *kept : current;
  row.next(width > 0.0f ? width : 0.0f);
  const brevik::field::Response response = brevik::field::text_field({.id = id, .text = &text, .hint = hint, .width = width});
  widgets::hover_text(widgets::last_item(), hover);
  if (response.changed) memory.set(id, text);
  // Text equal to the current name is not checked, so a field that is still empty for an unnamed
  // effect shows no error before something is typed.
  const std::optional<std::string> error = text == current ? std::nullopt : effect_name_error(with_name, text);
  if (error) ui::widgets::wrapped_label(*error, IM_COL32(230, 90, 90, 255));
  // Nothing is offered while the field has focus or when the text matches the current name. In the
  // second case leaving the field also drops the kept copy, so the field follows the effect again.
  if (!response.lost_focus || text == current) {
    if (response.lost_focus) memory.remove<std::string>(id);
    return std::nullopt;
  }
  if (error) return std::nullopt;
  // The accepted text has to leave memory as well: kept, it would go on hiding the effect's own
  // name if that changed later by another route.
  memory.remove<std::string>(id);
  return text;
}

// Offers two ways to choose a name, a list and a text field, then the settings of the preset with
// that name. Names are written to the effect, but slider edits go to frame.definition, so they
// change the preset itself and with it each effect that refers to it.
void preset_block(ChainFrame& frame, Effect::PresetReverb& effect) {
  Flow row;
  row.next(preset_combo_width);
  ImGui::PushID("reverb-preset");
  ImGui::SetNextItemWidth(preset_combo_width);
  if (ImGui::BeginCombo("##presets", effect.name.empty() ? "(none)" : effect.name.c_str())) {
    // The list writes straight into effect.name, so the rest of this block already shows the
    // picked preset in the same frame.
    frame.changed |= reverb_preset_list(frame.presets, effect.name);
    ImGui::EndCombo();
  }
  ImGui::PopID();
  widgets::hover_text(widgets::last_item(),
                      "A named reverb from the file's `# Reverb` section \u2014 every layer using it shares the "
                      "settings, and `@import` carries it to other songs");
  if (const auto typed = name_field(row, frame.scope.with("preset-name"), Effect{effect}, effect.name, "preset",
                                    preset_name_width, "Type a new name to define a preset here")) {
    effect.name = *typed;
    frame.changed = true;
    // Typing the name of a preset that exists just refers to it and keeps its settings; a default
    // preset is defined only for a name the frame's copy doesn't hold.
    if (!frame.presets.contains(*typed)) frame.definition = {*typed, ReverbPreset{}};
  }
  if (effect.name.empty()) return;
  const auto found = frame.presets.find(effect.name);
  // A name without a preset shows default values. They are stored once a slider moves, or at once
  // when the name was typed in this frame.
  ReverbPreset values = found != frame.presets.end() ? found->second : ReverbPreset{};
  const auto origin = frame.preset_origins->find(effect.name);
  if (origin != frame.preset_origins->end()) imported_notice(origin->second);
  // Lasts to the end of the function, so it covers the sliders but not the name controls above: an
  // own layer can still switch from an imported preset to another one.
  controls::Disabled read_only(origin != frame.preset_origins->end());
  if (numbers(frame, {{"room size", &values.room_size, 0.0, 1.0},
                      {"decay", &values.decay, 0.0, 1.0},
                      {"mix", &values.mix, 0.0, 1.0},
                      {"predelay", &values.predelay, 0.0, 0.2}})) {
    // All the settings go in together, the untouched ones included, because the write-back
    // replaces the whole preset. If a name was typed in this frame, this takes the place of the
    // default definition made above under the same name.
    frame.definition = {effect.name, values};
    frame.changed = true;
  }
}

template <typename Bound>
bool bound_filter(const ChainFrame& frame, Bound& filter) {
  bool changed = false;
  Flow row;
  if (const auto typed = name_field(row, frame.scope.with("param"), Effect{filter}, filter.param, "param", -1.0f)) {
    filter.param = *typed;
    changed = true;
  }
  // numbers() stands on the left of || so that it runs in each frame. With changed first, both
  // sliders would vanish in the frame a new param name is accepted.
  return numbers(frame, {{"at 0", &filter.max_cutoff, 20.0, 20000.0, true},
                         {"at 1", &filter.min_cutoff, 20.0, 20000.0, true}}) ||
         changed;
}

// Edits the bit count through an int copy and clamps it before narrowing to a byte. If the slider
// handed back 300, the clamp gives 16, while the bare cast would wrap it to 44.
bool bits_slider(const ChainFrame& frame, Effect::Bitcrusher& crusher) {
  int bits = crusher.bits;
  if (!controls::slider(frame.scope.with("bits"), bits, {.min = 1.0, .max = 16.0, .value_field = true, .label = "bits"})
           .changed) {
    return false;
  }
  crusher.bits = static_cast<std::uint8_t>(std::clamp(bits, 1, 16));
  return true;
}

// Picks the sliders by the kind of effect; each handler edits the effect in place and returns
// whether something changed. There is no catch-all handler, so a new kind of effect doesn't
// compile until it gets its own rows here.
void effect_params(ChainFrame& frame, Effect& effect) {
  const bool changed = std::visit(
      tamsel::Overloaded{
          [&](Effect::Lowpass& filter) { return numbers(frame, {{"", &filter.cutoff, 20.0, 20000.0, true}}); },
          [&](Effect::Highpass& filter) { return numbers(frame, {{"", &filter.cutoff, 20.0, 20000.0, true}}); },
          [&](Effect::LowpassParam& filter) { return bound_filter(frame, filter); },
          [&](Effect::HighpassParam& filter) { return bound_filter(frame, filter); },
          [&](Effect::Echo& echo) {
            return numbers(frame, {{"delay", &echo.delay, 0.01, 2.0},
                                   {"feedback", &echo.feedback, 0.0, 0.95},
                                   {"mix", &echo.mix, 0.0, 1.0}});
          },
          [&](Effect::Tremolo& tremolo) {
            return numbers(frame, {{"rate", &tremolo.rate, 0.1, 20.0}, {"depth", &tremolo.depth, 0.0, 1.0}});
          },
          [&](Effect::Bitcrusher& crusher) { return bits_slider(frame, crusher); },
          [&](Effect::Compressor& compressor) {
            return numbers(frame, {{"threshold", &compressor.threshold, 0.0, 1.0},
                                   {"ratio", &compressor.ratio, 1.0, 20.0},
                                   {"attack", &compressor.attack, 0.0, 1.0},
                                   {"release", &compressor.release, 0.0, 2.0}});
          },
          [&](Effect::Eq& eq) {
            return numbers(frame, {{"low dB", &eq.low_db, -24.0, 24.0},
                                   {"high dB", &eq.high_db, -24.0, 24.0},
                                   {"low Hz", &eq.low_freq, 20.0, 2000.0, true},
                                   {"high Hz", &eq.high_freq, 500.0, 20000.0, true}});
          },
          [&](Effect::DelaySync& delay) {
            return numbers(frame, {{"beats", &delay.beats, 0.125, 8.0},
                                   {"feedback", &delay.feedback, 0.0, 0.95},
                                   {"mix", &delay.mix, 0.0, 1.0}});
          },
          [&](Effect::Reverb& reverb) {
            return numbers(frame, {{"room size", &reverb.room_size, 0.0, 1.0},
                                   {"decay", &reverb.decay, 0.0, 1.0},
                                   {"mix", &reverb.mix, 0.0, 1.0},
                                   {"predelay", &reverb.predelay, 0.0, 0.2}});
          },
          [&](Effect::PresetReverb& preset) {
            preset_block(frame, preset);
            // preset_block has already noted its changes in the frame, and the result of the visit
            // is or-ed in below, so false here loses nothing.
            return false;
          },
      },
      effect.kind);
  frame.changed |= changed;
}

// Draws one effect: its position counted from 0, its kind, a remove button and its parameters. The
// pushed index keeps ImGui's own ids apart between rows, such as the "##presets" combo of two
// preset reverbs, as frame.scope does for the sliders and name fields.
void effect_row(ChainFrame& frame, std::size_t index, Effect& effect) {
  ImGui::PushID(static_cast<int>(index));
  Flow row;
  ui::widgets::label(row, std::to_string(index));
  ui::widgets::label(row, kind_names[effect.kind.index()]);
  // The request is only noted; this row's parameters are still drawn below for the rest of the
  // frame.
  if (ui::widgets::button(row, "effect-remove", "\u00d7").clicked) frame.removal = index;
  ImGui::Indent();
  effect_params(frame, effect);
  ImGui::Unindent();
  ImGui::PopID();
}

// The combo always shows "+ Effect"; its list is the add-effect menu, closed by a
// choice: its entries are plain buttons, which leave a list open.
std::optional<Effect> add_effect_combo() {
  std::optional<Effect> created;
  if (ImGui::BeginCombo("##add-effect", "+ Effect")) {
    created = add_effect_menu();
    // Has to come before EndCombo, while the combo's list is still the current popup.
    if (created) ImGui::CloseCurrentPopup();
    ImGui::EndCombo();
  }
  return created;
}

}  // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const NewEffect> add_effect_entries() { return new_effects; }

// Draws the entries into whatever popup or window the caller has open and returns a copy of the
// clicked one. A preset reverb comes back just as the table holds it, so a caller that wants it
// named must go through new_preset_effect.
std::optional<Effect> add_effect_menu() {
  std::optional<Effect> created;
  for (const NewEffect& entry : new_effects) {
    const widgets::Response button = widgets::button(entry.label, {.frame = false, .fill_width = true});
    if (std::holds_alternative<Effect::PresetReverb>(entry.effect.kind)) {
      widgets::hover_text(button, "A reverb shared by name, editable here and importable elsewhere");
    }
    if (button.clicked) created = entry.effect;
  }
  return created;
}

// Refers to the first preset in name order: with "hall" and "room" defined, that is "hall". With
// no presets the name is "reverb1", and the caller must define that preset, since this function
// changes no map.
Effect new_preset_effect(const Presets& presets) {
  if (!presets.empty()) return {Effect::PresetReverb{presets.begin()->first}};
  for (std::size_t number = 1;; ++number) {
    std::string name = "reverb" + std::to_string(number);
    if (!presets.contains(name)) return {Effect::PresetReverb{std::move(name)}};
  }
}

// Puts the name into a copy of the effect, formats it as text and parses it back. The name passes
// when the parsed effect equals the copy, so the file format's own parser sets the rules and none
// are repeated here. Returns the reason for a refusal, or nullopt for a usable name.
std::optional<std::string> effect_name_error(const Effect& with_name, std::string_view name) {
  if (name.empty()) return "a name is needed";
  // A number would read as the numbers of a reverb, and no param is named by one.
  if (ostrel::track::format::read_float(name)) return "'" + std::string(name) + "' must be one word that is not a number";
  Effect candidate = with_name;
  // For effects that carry no name the last handler does nothing, and the round trip then tests
  // the effect alone.
  std::visit(tamsel::Overloaded{[&](Effect::PresetReverb& preset) { preset.name = name; },
                                [&](Effect::LowpassParam& filter) { filter.param = name; },
                                [&](Effect::HighpassParam& filter) { filter.param = name; },
                                [](auto&) {}},
             candidate.kind);
  // Parsing without an error isn't enough: the text may read as a different effect, so the result
  // is also compared with the candidate.
  const auto read = ostrel::track::format::parse_effect(ostrel::track::format::format_effect(candidate), 1);
  if (!read) return "'" + std::string(name) + "' does not read back: " + read.error().message();
  if (*read != candidate) return "'" + std::string(name) + "' must be one word that is not a number";
  return std::nullopt;
}

// Writes name only on a click. A click on the preset already selected counts as a change too.
bool reverb_preset_list(const Presets& presets, std::string& name) {
  bool changed = false;
  for (const auto& [preset, values] : presets) {
    if (widgets::button(preset, {.frame = false, .selected = preset == name, .fill_width = true}).clicked) {
      name = preset;
      changed = true;
    }
  }
  return changed;
}

// Draws one layer's chain and stores its edits at the end. An index past the last layer draws
// nothing.
void effect_chain(App& app, std::size_t layer) {
  auto& layers = app.model().layers;
  if (layer >= layers.size()) return;
  const std::string name = layers[layer].name;
  const auto origin = app.model().layer_origins.find(name);
  const bool imported = origin != app.model().layer_origins.end();
  ChainFrame frame;
  frame.presets = app.model().reverbs;
  // Points into the model, which this function doesn't write to until the rows are done.
  frame.preset_origins = &app.model().reverb_origins;
  // Built on the document and the layer's name rather than its index, so a half-typed name kept in
  // memory stays with its layer when the order changes and doesn't show up in another document.
  frame.scope = uikit::WidgetId::of("effect").with(app.active_document_id).with(name);
  // A copy, so the list never changes while it is drawn.
  std::vector<Effect> effects = layers[layer].effects;
  widgets::label("Effects (in order)");
  if (imported) imported_notice(origin->second);
  {
    controls::Disabled read_only(imported);
    const uikit::WidgetId chain = frame.scope;
    for (std::size_t index = 0; index < effects.size(); ++index) {
      frame.scope = chain.with(index);
      effect_row(frame, index, effects[index]);
    }
    frame.scope = chain;
    // Comes before the add, and works on the same copy the rows edited, so changes to the other
    // effects survive: removing 1 from echo, EQ, reverb leaves echo, reverb.
    if (frame.removal) {
      effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(*frame.removal));
      frame.changed = true;
    }
    ImGui::Separator();
    ImGui::PushID(static_cast<int>(layer));
    if (std::optional<Effect> created = add_effect_combo()) {
      if (std::holds_alternative<Effect::PresetReverb>(created->kind)) {
        created = new_preset_effect(frame.presets);
        const std::string& preset = std::get<Effect::PresetReverb>(created->kind).name;
        // Defines default settings only when the new effect's name has no preset yet. This must
        // happen before created is moved into the list, because preset is a reference into it.
        if (!frame.presets.contains(preset)) frame.definition = {preset, ReverbPreset{}};
      }
      effects.push_back(std::move(*created));
      frame.changed = true;
    }
    ImGui::PopID();
  }
  // An idle frame ends here with the copies thrown away. The test for imported backs up the
  // disabled widgets, so an imported layer's chain is not written even if a change was noted.
  if (!frame.changed || imported) return;
  layers[layer].effects = std::move(effects);
  // Creates the preset or replaces its settings for each effect that names it. It goes in before
  // reserialize, so one call covers both the chain and the preset.
  if (frame.definition) app.model().reverbs.insert_or_assign(frame.definition->first, frame.definition->second);
  app.reserialize();
}

}  // namespace tavrin::ui::inspector::layer
