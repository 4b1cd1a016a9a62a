#include "ostrel/track/format/clips/clip_lines.hpp"

#include <string>

#include "ostrel/track/format/clips/note_options.hpp"
#include "ostrel/track/format/clips/placement_lines.hpp"
#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "ostrel/waveform.hpp"

namespace ostrel::track::format::clips {
namespace {

std::expected<float, ParseError> note_value(WordStream& words, std::string_view what, std::string_view name,
                                            std::size_t line) {
  const auto word = words.next();
  if (!word) return fail(line, concat({what, " needs ", name}));
  return parse_float(*word, line, name);
}

// Older files placed audio files directly; such lines are refused with the
// way to write them now.
std::expected<void, ParseError> refuse_audio_file(std::string_view sound, std::size_t line) {
  if (!waveform::is_audio_filename(sound)) return {};
  return fail(line, concat({"audio clips were replaced by sampler sounds: define '<name>: sample \"", sound,
                            "\"' under '# Sounds' and place it as a note"}));
}

template <class Clip>
std::expected<TrackLine, ParseError> as_track_line(std::expected<Clip, ParseError> clip) {
  if (!clip) return std::unexpected(clip.error());
  return TrackLine(std::move(*clip));
}

}  // namespace

std::expected<void, ParseError> read_note_fields(song::Note& note, WordStream& words, std::size_t line,
                                                 std::string_view what) {
  const auto start = note_value(words, what, "start", line);
  if (!start) return std::unexpected(start.error());
  const auto pitch = note_value(words, what, "pitch", line);
  if (!pitch) return std::unexpected(pitch.error());
  const auto duration = note_value(words, what, "duration", line);
  if (!duration) return std::unexpected(duration.error());

  note.start = *start;
  note.pitch = *pitch;
  // The length as a trajectory laid over the note sums it from 0, which turns -0 into 0.
  note.last_segment = {0.0f, 0.0f + *duration, song::CurveShape::ease()};
  // A line without options leaves the note's defaults, which are those of the options.
  if (words.empty()) return {};
  auto options = parse_note_options(words, line);
  if (!options) return std::unexpected(options.error());
  note.volume = options->volume;
  // The detail is made once and kept only when the options set any of it, as most
  // notes of a large song set none.
  song::NoteDetail detail{.segments = {},
                          .volume_curve = std::move(options->volume_curve),
                          .text = std::move(options->text),
                          .arpeggio = std::move(options->arpeggio),
                          .clip = options->clip,
                          .pitch_repeat = options->repeat_count,
                          .volume_repeat = options->repeat_count,
                          .legato = options->legato};
  note.set_detail(std::move(detail));
  // A note without a pitch curve stays flat: laying no points over it would give
  // the same flat trajectory back.
  if (!options->pitch_curve.empty()) note.set_pitch_curve(options->pitch_curve);
  return {};
}

bool is_placement_keyword(std::string_view word) { return word == "motif" || word == "subtrack"; }

std::expected<void, ParseError> read_note_line(song::Note& note, std::string_view sound, tamsel::TextPool& sounds,
                                               WordStream& words, std::size_t line) {
  if (auto refused = refuse_audio_file(sound, line); !refused) return refused;
  note.sound = sounds.share(sound);
  return read_note_fields(note, words, line, "note");
}

std::expected<TrackLine, ParseError> parse_track_line(std::string_view line_text, std::size_t line) {
  WordStream words(line_text);
  const auto first = words.next();
  if (!first) return fail(line, "empty track line");
  if (*first == "motif") return as_track_line(parse_motif_line(words, line));
  if (*first == "subtrack") return as_track_line(parse_subtrack_line(words, line));
  song::Note note;
  tamsel::TextPool sounds;
  if (auto read = read_note_line(note, *first, sounds, words, line); !read) return std::unexpected(read.error());
  return TrackLine(std::move(note));
}

void append_note_values(std::string& out, const song::Note& note) {
  out += concat({trim_float(note.start), " ", trim_float(note.pitch), " ", trim_float(note.duration())});
  append_note_options(out, note);
}

void append_note_line(std::string& out, const song::Note& note) {
  out += concat({note.sound, " "});
  append_note_values(out, note);
  out += '\n';
}

}  // namespace ostrel::track::format::clips
