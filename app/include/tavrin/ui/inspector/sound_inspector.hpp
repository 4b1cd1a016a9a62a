#pragma once
// The inspector of one sound: its name, the sung voice, the sample zones and the
// synthesis settings, a preview, duplication and deletion. Settings are edited in
// place and committed once after the rows. A sound that only comes from an import is
// shown read-only: its edits would never be written.

#include <span>
#include <string>
#include <string_view>

#include "ostrel/song/sound.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "uikit/widget_id.hpp"

namespace tavrin::ui::inspector::sound {

// The voice values the sliders start from: the preset's, or "male" for a name that
// is no preset.
struct VoiceValues {
  float formant = 1.0f;
  float tilt = 0.0f;
  float breath = 0.0f;
  float vibrato = 0.0f;
};
VoiceValues voice_preset(std::string_view name);

// The ease toggles of a stage, as a piece of the row; true when either flipped.
bool curve_editor(ui::widgets::Flow& row, uikit::WidgetId scope, ostrel::song::CurveShape& shape);
// The stage's duration on a slider up to `longest`, and its ease toggles while it lasts.
bool envelope_row(uikit::WidgetId scope, std::string_view stage, ostrel::song::EnvelopeStage& envelope, float longest);
// The cycled offsets with their removal, "+" and, while there are offsets, the rate.
bool arpeggio_row(uikit::WidgetId scope, ostrel::song::Arpeggio& arpeggio);

// Harmonics and the synthesis rows of the sound; true when anything changed.
bool synthesis_section(uikit::WidgetId scope, ostrel::song::Sound& sound, std::span<const std::string> custom_waves);

void sound_inspector(App& app, const std::string& name);

}  // namespace tavrin::ui::inspector::sound
