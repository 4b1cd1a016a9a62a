/*
 * Reads and writes the lines that place a motif or a subtrack, together with the `note` and `trim`
 * lines below them that adjust the placement. Both kinds go through read_placement, which takes
 * name, start, sound and options in that order from one WordStream and leaves the sound rule to
 * its caller. The lines below come in one at a time through apply_placement_override, which
 * changes a placement that already exists. The append functions write the words in the order the
 * parsers expect, with the placement line first and its overrides after it.
 */
#include "ostrel/track/format/clips/placement_lines.hpp"

#include <limits>

#include "ostrel/track/format/clips/curve_lines.hpp"
#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/words.hpp"

namespace ostrel::track::format::clips {
namespace {

std::string quoted(std::string_view word) { return concat({"'", word, "'"}); }

// The keyword options that motif and subtrack lines share.
struct PlacementOptions {
  // References into the placement being read, so read_options writes straight into it and one
  // function serves both placement types. The object must not outlive that placement.
  float& transpose;
  std::optional<std::string>& tuning;
  std::optional<std::string>& snap;
};

// parse_subtrack_line uses this to tell a sound from the first option, so the words must match
// those read_options handles: a keyword added only there would be taken as the sound.
bool is_option_keyword(std::string_view word) { return word == "transpose" || word == "tuning" || word == "snap"; }

// Reads keyword and value pairs until the words run out; `kind` names the
// line in the message for a word that is no keyword.
std::expected<void, ParseError> read_options(WordStream& words, PlacementOptions options, std::string_view kind,
                                             std::size_t line) {
  // The word after a keyword is its value whatever it is, and a repeated keyword overwrites the
  // earlier value. On failure some fields may already be set, but read_placement then returns the
  // error and drops the placement.
  while (const auto keyword = words.next()) {
    if (*keyword == "transpose") {
      const auto value = words.next();
      if (!value) return fail(line, "transpose needs a value");
      const auto transpose = parse_float(*value, line, "transpose");
      if (!transpose) return std::unexpected(transpose.error());
      options.transpose = *transpose;
    } else if (*keyword == "tuning") {
      const auto value = words.next();
      if (!value) return fail(line, "tuning needs a name");
      options.tuning = std::string(*value);
    } else if (*keyword == "snap") {
      const auto value = words.next();
      if (!value) return fail(line, "snap needs a scale name");
      options.snap = std::string(*value);
    } else {
      return fail(line, "unexpected " + std::string(kind) + " token " + quoted(*keyword));
    }
  }
  return {};
}

// Reads a placement line after its keyword: the placed name, the start, the
// sound as `read_sound` takes it, then the keyword options. `kind` is the
// line's keyword as the messages name it.
template <class Instance, class ReadSound>
std::expected<Instance, ParseError> read_placement(WordStream& words, std::string_view kind,
                                                   std::string Instance::*name, ReadSound read_sound,
                                                   std::size_t line) {
  Instance placement;
  const auto name_word = words.next();
  if (!name_word) return fail(line, std::string(kind) + " needs a name");
  placement.*name = std::string(*name_word);
  const auto start_word = words.next();
  if (!start_word) return fail(line, std::string(kind) + " needs start");
  const auto start = parse_float(*start_word, line, "start");
  if (!start) return std::unexpected(start.error());
  placement.start = *start;
  if (const auto sound = read_sound(placement); !sound) return std::unexpected(sound.error());
  const auto options = read_options(words, {placement.transpose, placement.tuning, placement.snap}, kind, line);
  if (!options) return std::unexpected(options.error());
  return placement;
}

std::expected<void, ParseError> read_override_field(song::NoteOverride& change, std::string_view field,
                                                    WordStream& words, std::size_t line) {
  // The value is taken before the field name is checked, so a name at the end of the line is
  // reported as lacking a value even when it is unknown.
  const auto value = words.next();
  if (!value) return fail(line, "override " + quoted(field) + " needs a value");
  if (field == "text") {
    if (!value->starts_with('"')) return fail(line, "override text must be quoted");
    auto text = read_quoted(value->substr(1), words, line);
    if (!text) return std::unexpected(text.error());
    // All leading apostrophes go: `'''la` becomes `la`. With nothing else in the text
    // find_first_not_of gives npos, and erasing that many characters leaves it empty.
    text->erase(0, text->find_first_not_of('\''));
    change.text = std::move(*text);
    return {};
  }
  // The remaining fields hold numbers, so the word is parsed once here and the chain below only
  // picks where it goes.
  const auto number = parse_float(*value, line, field);
  if (!number) return std::unexpected(number.error());
  if (field == "pitch") {
    change.pitch = *number;
  } else if (field == "start") {
    change.start = *number;
  } else if (field == "duration") {
    change.duration = *number;
  } else if (field == "glide") {
    change.glide = *number;
  } else if (field == "volume") {
    change.volume = *number;
  } else {
    return fail(line, "unknown override field " + quoted(field));
  }
  return {};
}

std::expected<song::NoteOverride, ParseError> read_note_override(WordStream& words, std::size_t line) {
  const auto index_word = words.next();
  if (!index_word) return fail(line, "note override needs an index");
  const auto index = parse_index(*index_word, line, "note index");
  if (!index) return std::unexpected(index.error());
  song::NoteOverride change;
  change.index = *index;
  // Fields may come in any order, apart from `pitch-curve`, which has to be last. `skip` stands
  // alone without a value: in `note 3 skip pitch 2` the index is 3, the note is marked as skipped
  // and pitch is set to 2.
  while (const auto field = words.next()) {
    if (*field == "skip") {
      change.skip = true;
    } else if (*field == "pitch-curve") {
      // The point list takes the rest of the line.
      auto points = parse_wave_points(words.take_rest_joined(), line);
      if (!points) return std::unexpected(points.error());
      change.pitch_curve = std::move(*points);
    } else if (const auto read = read_override_field(change, *field, words, line); !read) {
      return std::unexpected(read.error());
    }
  }
  return change;
}

std::expected<song::TrimRange, ParseError> read_trim(WordStream& words, std::size_t line) {
  const auto from_word = words.next();
  const auto count_word = words.next();
  if (!from_word || !count_word) return fail(line, "trim needs <from> <count>");
  const auto from = parse_index(*from_word, line, "trim from");
  if (!from) return std::unexpected(from.error());
  const auto count = parse_index(*count_word, line, "trim count");
  if (!count) return std::unexpected(count.error());
  // Leftover words are an error, so `trim 2 4 1` fails instead of dropping the 1.
  if (!words.empty()) return fail(line, "trim takes only <from> <count>");
  return song::TrimRange{*from, *count};
}

void append_options(std::string& out, float transpose, const std::optional<std::string>& tuning,
                    const std::optional<std::string>& snap) {
  // A transpose of 0 counts as no option. NaN compares unequal to 0 and is therefore written.
  if (transpose != 0.0f) out += " transpose " + trim_float(transpose);
  if (tuning) out += " tuning " + *tuning;
  if (snap) out += " snap " + *snap;
}

void append_overrides_and_trim(std::string& out, const std::vector<song::NoteOverride>& overrides,
                               const std::optional<song::TrimRange>& trim) {
  for (const song::NoteOverride& change : overrides) out += "  " + format_note_override(change) + "\n";
  if (trim) out += "  trim " + std::to_string(trim->from) + " " + std::to_string(trim->count) + "\n";
}

// An empty point list has no written form of its own; the one point (0, 0)
// gives the same flat trajectory and reads back.
std::string written_pitch_curve(const std::vector<song::WavePoint>& points) {
  if (points.empty()) return format_curve_points({{0.0f, 0.0f, song::CurveShape::ease()}});
  return format_curve_points(points);
}

}  // namespace

std::expected<song::MotifInstance, ParseError> parse_motif_line(WordStream& words, std::size_t line) {
  // Any word is the sound here, even a keyword.
  const auto read_sound = [&](song::MotifInstance& placement) -> std::expected<void, ParseError> {
    const auto sound = words.next();
    if (!sound) return fail(line, "motif needs a sound");
    placement.sound = std::string(*sound);
    return {};
  };
  return read_placement(words, "motif", &song::MotifInstance::motif, read_sound, line);
}

std::expected<song::SubtrackInstance, ParseError> parse_subtrack_line(WordStream& words, std::size_t line) {
  // The sound is optional and can stand only right after the start.
  const auto read_sound = [&](song::SubtrackInstance& placement) -> std::expected<void, ParseError> {
    // Peeking leaves an option keyword in the stream for read_options. `subtrack bass 4 saw snap
    // major` sets the sound to `saw`, while `subtrack bass 4 snap major` leaves it at its default.
    if (const auto sound = words.peek(); sound && !is_option_keyword(*sound)) {
      placement.sound = std::string(*sound);
      words.next();
    }
    return {};
  };
  return read_placement(words, "subtrack", &song::SubtrackInstance::layer, read_sound, line);
}

std::expected<std::uint64_t, ParseError> parse_index(std::string_view word, std::size_t line, std::string_view name) {
  if (const auto index = read_unsigned(word, std::numeric_limits<std::uint64_t>::max())) return *index;
  return fail(line, "invalid index for " + std::string(name) + ": " + quoted(word));
}

std::expected<void, ParseError> apply_placement_override(std::vector<song::NoteOverride>& overrides,
                                                         std::optional<song::TrimRange>& trim,
                                                         std::string_view line_text, std::size_t line) {
  WordStream words(line_text);
  const auto kind = words.next();
  if (!kind) return fail(line, "empty placement override");
  if (*kind == "note") {
    // The override is built apart from the list and added only once the whole line has been read,
    // so a failed line changes nothing. Two lines for the same note index both stay in the list.
    auto change = read_note_override(words, line);
    if (!change) return std::unexpected(change.error());
    overrides.push_back(std::move(*change));
    return {};
  }
  if (*kind == "trim") {
    const auto range = read_trim(words, line);
    if (!range) return std::unexpected(range.error());
    // There is room for one trim, so a later line replaces the earlier one.
    trim = *range;
    return {};
  }
  return fail(line, "placement override must be 'note' or 'trim', got " + quoted(*kind));
}

std::expected<void, ParseError> apply_motif_override(song::MotifInstance& placement, std::string_view line_text,
                                                     std::size_t line) {
  return apply_placement_override(placement.overrides, placement.trim, line_text, line);
}

std::expected<void, ParseError> apply_subtrack_override(song::SubtrackInstance& placement,
                                                        std::string_view line_text, std::size_t line) {
  return apply_placement_override(placement.overrides, placement.trim, line_text, line);
}

std::string format_note_override(const song::NoteOverride& change) {
  std::string text = "note " + std::to_string(change.index);
  if (change.skip) text += " skip";
  // The table refers to the fields without copying them and fixes the order they are written in.
  // With index 3, pitch 2 and volume 0.5 the result is `note 3 pitch 2 volume 0.5`.
  const std::pair<const char*, const std::optional<float>&> numbers[] = {
      {" pitch ", change.pitch}, {" start ", change.start},   {" duration ", change.duration},
      {" glide ", change.glide}, {" volume ", change.volume},
  };
  for (const auto& [label, value] : numbers) {
    if (value) text += label + trim_float(*value);
  }
  if (change.text) text += " text \"" + *change.text + "\"";
  // This must stay the last field, because read_note_override gives the rest of the line to the
  // curve. A curve that is set but empty still has to be written, as it differs from having no
  // curve override.
  if (change.pitch_curve) text += " pitch-curve " + written_pitch_curve(*change.pitch_curve);
  return text;
}

void append_motif_instance(std::string& out, const song::MotifInstance& placement) {
  // The sound goes out unconditionally, since parse_motif_line fails without one.
  out += "motif " + placement.motif + " " + trim_float(placement.start) + " " + placement.sound;
  append_options(out, placement.transpose, placement.tuning, placement.snap);
  out += "\n";
  append_overrides_and_trim(out, placement.overrides, placement.trim);
}

void append_subtrack_instance(std::string& out, const song::SubtrackInstance& placement) {
  out += "subtrack " + placement.layer + " " + trim_float(placement.start);
  // Without a sound the options follow the start directly, a form parse_subtrack_line accepts.
  if (placement.sound) out += " " + *placement.sound;
  append_options(out, placement.transpose, placement.tuning, placement.snap);
  out += "\n";
  append_overrides_and_trim(out, placement.overrides, placement.trim);
}

}  // namespace ostrel::track::format::clips
