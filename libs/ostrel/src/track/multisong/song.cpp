/*
 * Reads a song from its `@` lines and writes it back. Each line is split into keyword and rest;
 * `@layer` is handled on the spot, and other keywords become a SongDirective that Apply stores in
 * the song. The set of marker names lives for one parse, so duplicates are refused within a song
 * but not between songs. Writing groups the directives by kind, so a song read from mixed lines
 * comes back in a fixed order.
 */
#include "ostrel/track/multisong/song.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

#include "ostrel/song/total_order.hpp"
#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "quillet/concat.hpp"

namespace ostrel::track::multisong {
namespace {

using format::ParseError;
using format::plain_float;
using quillet::concat;
using Status = std::expected<void, ParseError>;

// NaN counts as 1.
bool is_one(float value) { return !(std::abs(value - 1.0f) > std::numeric_limits<float>::epsilon()); }

// Sets the field of the song that one directive names.
struct Apply {
  Song& song;
  // The names of the markers read so far, looked up in constant time.
  std::unordered_set<std::string>& marker_names;
  std::size_t line;

  Status operator()(const SongDirective::FixedTempo& tempo) const {
    song.bpm = tempo.bpm;
    song.ramp = tempo.ramp;
    // A fixed tempo drops an earlier parameter binding. Without this, write_tempo would still
    // write the binding and the later line would be lost.
    song.tempo_param.reset();
    return {};
  }
  // Leaves bpm and ramp as they are; while the binding is set, write_tempo passes over them.
  Status operator()(const SongDirective::ParamTempo& tempo) const {
    song.tempo_param = TempoParam{tempo.name, tempo.scale};
    return {};
  }
  Status operator()(const SongDirective::Length& length) const {
    song.length = length.beats;
    return {};
  }
  Status operator()(const SongDirective::Signature& signature) const {
    song.beats_per_bar = signature.beats_per_bar;
    song.beat_unit = signature.beat_unit;
    return {};
  }
  Status operator()(const SongDirective::Seed& seed) const {
    song.seed = seed.value;
    return {};
  }
  Status operator()(const SongDirective::ParamDefault& param) const {
    // A parameter named twice keeps its last default, unlike a marker, where a second definition
    // is an error.
    song.params.insert_or_assign(param.name, param.value);
    return {};
  }
  Status operator()(const Jump& jump) const {
    song.jumps.push_back(jump);
    return {};
  }
  Status operator()(const JumpAt& jump) const {
    song.jumps_at.push_back(jump);
    return {};
  }
  Status operator()(const Marker& marker) const {
    // The insert both tests and records the name: second is false when it was there already, even
    // if the two markers have different beats.
    if (!marker_names.insert(marker.name).second) {
      return format::fail_at(line, concat({"marker '", marker.name, "' is defined twice in this song"}));
    }
    song.markers.push_back(marker);
    return {};
  }
  Status operator()(const SongDirective::ImportLine&) const {
    return format::fail_at(line, "'@import' belongs in the document header, not inside a song");
  }
};

Status apply_song_line(Song& song, std::unordered_set<std::string>& marker_names, std::string_view text,
                       std::size_t line) {
  const auto [first, rest_untrimmed] = format::split_first_word(text);
  if (!first.starts_with('@')) {
    return format::fail_at(line, concat({"expected an '@' directive, got '", first, "'"}));
  }
  const std::string_view keyword = first.substr(1);
  const std::string_view rest = tamsel::trim(rest_untrimmed);
  if (keyword == "layer") {
    // Takes the whole trimmed rest as the layer's name, inner spaces included, and allows repeats.
    song.layers.emplace_back(rest);
    return {};
  }
  const auto directive = parse_song_directive(keyword, rest, line);
  if (!directive) return std::unexpected(directive.error());
  return std::visit(Apply{song, marker_names, line}, directive->kind);
}

// The reader turns an end tempo into a ramp by dividing it by the bpm; when
// that cannot give this ramp back (an infinite bpm makes the end tempo NaN),
// writing it would change the song at every write.
bool end_tempo_reads_back(const Song& song) {
  // With bpm 120 and ramp 1.5 the end tempo is 180, and 180 / 120 gives 1.5 again. With bpm 0 the
  // division is 0 / 0, a NaN that equals nothing, so the ramp is left out.
  return (song.bpm * song.ramp) / song.bpm == song.ramp;
}

void write_tempo(std::string& out, const Song& song) {
  if (const auto& binding = song.tempo_param) {
    out += concat({"@tempo param ", binding->param});
    // A scale of 1 is left out because the reader assumes it when the word is missing.
    if (!is_one(binding->scale)) out += concat({" ", plain_float(binding->scale)});
  } else {
    out += concat({"@tempo ", plain_float(song.bpm)});
    if (!is_one(song.ramp) && end_tempo_reads_back(song)) out += concat({" ", plain_float(song.bpm * song.ramp)});
  }
  out += '\n';
}

void rename_jump(Jump& jump, const format::RenameMap& renames) {
  // Only names that point to other sections change. A `@jump-at` position stays, since its marker
  // belongs to the song itself.
  format::rename(jump.target, renames);
  if (jump.transition) {
    format::rename(jump.transition->motif, renames);
    format::rename(jump.transition->sound, renames);
  }
}

}  // namespace

std::expected<Song, quillet::ParseError> Song::parse(const quillet::TextLines& lines) {
  Song song;
  std::unordered_set<std::string> marker_names;
  const auto read = format::for_each_body_line(lines, [&](std::string_view text, std::size_t line) {
    return apply_song_line(song, marker_names, text, line);
  });
  if (!read) return std::unexpected(format::error_at_block_line(read.error()));
  // Runs once all lines are in. Stable, so markers on the same beat keep their written order;
  // `@marker 8 b` before `@marker 4 a` is written back with `a` first.
  song::stable_sort_by_total_order(song.markers, &Marker::beat);
  return song;
}

void Song::serialize(std::string& out) const {
  write_tempo(out, *this);
  // Leaving out 4/4 relies on a new Song starting with 4 and 4; if those defaults change, this
  // test must follow.
  if (beats_per_bar != 4 || beat_unit != 4) {
    out += concat({"@signature ", std::to_string(beats_per_bar), " ", std::to_string(beat_unit), "\n"});
  }
  if (seed) out += concat({"@seed ", std::to_string(*seed), "\n"});
  for (const auto& [name, value] : params) out += concat({"@param ", name, " ", plain_float(value), "\n"});
  if (length) out += concat({"@length ", plain_float(*length), "\n"});
  for (const std::string& layer : layers) out += concat({"@layer ", layer, "\n"});
  for (const Marker& marker : markers) out += concat({"@marker ", plain_float(marker.beat), " ", marker.name, "\n"});
  for (const Jump& jump : jumps) {
    out += concat({"@jump ", jump.target});
    append_jump_clauses(out, jump);
    out += '\n';
  }
  for (const JumpAt& jump_at : jumps_at) {
    // Position before target, the order in which read_jump_at takes the words.
    out += concat({"@jump-at ", jump_at.at.text(), " ", jump_at.jump.target});
    append_jump_clauses(out, jump_at.jump);
    out += '\n';
  }
}

void Song::rename_references(const format::RenameMap& renames) {
  if (renames.empty()) return;
  for (std::string& layer : layers) format::rename(layer, renames);
  for (Jump& jump : jumps) rename_jump(jump, renames);
  for (JumpAt& jump_at : jumps_at) rename_jump(jump_at.jump, renames);
}

}  // namespace ostrel::track::multisong
