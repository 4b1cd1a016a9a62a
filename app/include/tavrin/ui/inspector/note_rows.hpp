#pragma once
// The rows that edit one note: a glide or volume ramp (one drag field while the curve
// is a plain ramp, else its list of segments), the articulation, the lyric field,
// the whole editor of a motif's note and the lyric of a placement's note. Each edits
// in place and reports a change; the caller publishes, except the placement lyric,
// which publishes by itself.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brevik/controls/number.hpp"
#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "uikit/widget_id.hpp"

namespace tavrin {
class App;
}

namespace tavrin::ui::inspector {

// A glide in slots from 0, or a volume factor from 1.
enum class CurveMode { Pitch, Volume };

float start_level(CurveMode mode);

// A curve that is a plain ramp from the start level: its end level and the first
// point's two flags.
struct Ramp {
  float end = 0.0f;
  bool eases_in = true;
  bool eases_out = true;

  bool operator==(const Ramp&) const = default;
};

// The ramp the curve is, or none when it is a curve of its own.
std::optional<Ramp> simple_ramp(const std::vector<ostrel::song::WavePoint>& curve, CurveMode mode);
// The curve of a ramp: none at the start level, else two points.
std::vector<ostrel::song::WavePoint> ramp_points(const Ramp& ramp, CurveMode mode);

bool ramp_or_curve_control(uikit::WidgetId scope, std::string_view label, std::vector<ostrel::song::WavePoint>& curve,
                           float speed, const brevik::controls::Range& range, CurveMode mode);

// "Articulation": "separate" or "legato"; a pick reports a change, also of the
// current value.
bool articulation_row(uikit::WidgetId id, bool& legato);

// The hover texts of the lyric field of a layer's note and of a motif's note.
extern const std::string_view layer_lyric_help;
extern const std::string_view motif_lyric_help;

// The id of a lyric field: the focus key followed by the document and the note.
uikit::WidgetId lyric_field_id(std::uint64_t document);

// "Lyric" and a field over the text as wide as the rest of the row; it takes the keys
// when the lyric shortcut asked for them.
bool lyric_field(uikit::WidgetId id, std::string_view label, std::string& lyric, std::string_view hover);

// The fields every note editor shows: pitch, start, duration, volume, glide, volume
// ramp, the lyric (under its own id, with its hover text) and the articulation.
struct NoteFieldIds {
  uikit::WidgetId scope;
  uikit::WidgetId lyric;
  std::string_view lyric_help;
  uikit::WidgetId articulation;
};
bool note_fields(const NoteFieldIds& ids, ostrel::song::Note& note);

// Note `index` of the motif: pitch, start, duration, volume, glide, volume ramp,
// lyric and articulation; nothing for a missing motif or note.
bool motif_note_inspector(uikit::WidgetId scope, std::map<std::string, std::vector<ostrel::song::Note>>& motifs,
                          const std::string& motif, std::size_t index);

// Applies a new length to a note's pitch path (its segments in proportion).
void set_note_duration(ostrel::song::Note& note, float duration);

// The lyric of the one selected note of the placement being edited, written as that
// note's override; publishes itself.
void instance_note_lyric(App& app, std::size_t layer, std::size_t placement);

}  // namespace tavrin::ui::inspector
