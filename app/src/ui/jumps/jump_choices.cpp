/*
 * Supplies the texts a jump's lists show and turns a picked entry into a change of the jump,
 * without drawing anything. The pick functions return true only when something really changed, so
 * that picking the current choice again causes no rewrite of the document. Entries are matched by
 * position or by text, so the lists built here and the code that reads them have to stay in step.
 */
#include <algorithm>
#include <cmath>

#include "brevik/controls/number.hpp"
#include "tavrin/ui/jumps/jumps.hpp"

namespace tavrin::ui::jumps {

namespace {

using Source = multisong::ConditionSource;

// Indexed by the value of the Comparison enumerator, so the order has to follow the enum. The
// comparison list in the jump editor relies on the same order.
constexpr std::string_view comparison_texts[] = {"<", "<=", ">", ">=", "=", "!="};

// The whole number of plays a value stands for, as the writer writes it.
float whole_plays(float value) { return std::isfinite(value) ? std::max(std::round(value), 0.0f) : 0.0f; }

bool is_plays(const Source& source) { return std::holds_alternative<Source::Plays>(source.kind); }

// Expects an entry of 1 or more that lies within the list; pick_source rules out the rest. Entry 0
// has no source, and entry 4 is params[1].
Source source_at(std::size_t entry, std::span<const std::string> params) {
  if (entry == 1) return {Source::Plays{}};
  if (entry == 2) return {Source::Random{}};
  return {Source::Param{params[entry - 3]}};
}

}  // namespace

// The text has to equal the one source_entries gives, because the editor finds the selected entry
// by comparing them.
std::string source_label(const multisong::JumpCondition& condition) {
  if (const auto* param = std::get_if<Source::Param>(&condition.source.kind)) return param->name;
  return is_plays(condition.source) ? "plays" : "random";
}

std::string condition_label(const multisong::Jump& jump) {
  if (!jump.condition) return "always";
  const multisong::JumpCondition& condition = *jump.condition;
  // A plays value of 2.6 is shown as 3; other sources show the value unrounded.
  const float value = is_plays(condition.source) ? whole_plays(condition.value) : condition.value;
  return source_label(condition) + " " +
         std::string(comparison_texts[static_cast<std::size_t>(condition.comparison)]) + " " +
         brevik::controls::exact_text(value);
}

std::vector<std::string> source_entries(std::span<const std::string> params) {
  std::vector<std::string> entries{"always", "plays", "random"};
  entries.insert(entries.end(), params.begin(), params.end());
  return entries;
}

bool pick_source(multisong::Jump& jump, std::size_t entry, std::span<const std::string> params) {
  // With two parameters the entries run from 0 to 4, so 5 is refused before it can index past the
  // end.
  if (entry >= params.size() + 3) return false;
  if (entry == 0) {
    const bool had = jump.condition.has_value();
    jump.condition.reset();
    return had;
  }
  Source source = source_at(entry, params);
  if (jump.condition && jump.condition->source == source) return false;
  if (!jump.condition) {
    const float value = is_plays(source) ? 1.0f : 0.5f;
    jump.condition = multisong::JumpCondition{std::move(source), multisong::Comparison::Greater, value};
    return true;
  }
  // The comparison and value survive a change of source, except that plays needs a whole number:
  // 0.5 becomes 1.
  jump.condition->source = std::move(source);
  if (is_plays(jump.condition->source)) jump.condition->value = whole_plays(jump.condition->value);
  return true;
}

// The entries follow the editor's order keep, carry, fixed. Picking the current kind again leaves
// its factor or bpm alone, while a switch starts from factor 1 or 120 bpm.
bool pick_tempo(multisong::Jump& jump, std::size_t entry) {
  auto& rule = jump.tempo.rule;
  switch (entry) {
    case 0:
      if (std::holds_alternative<multisong::JumpTempo::Keep>(rule)) return false;
      rule = multisong::JumpTempo::Keep{};
      return true;
    case 1:
      if (std::holds_alternative<multisong::JumpTempo::Carry>(rule)) return false;
      rule = multisong::JumpTempo::Carry{1.0f};
      return true;
    case 2:
      if (std::holds_alternative<multisong::JumpTempo::Fixed>(rule)) return false;
      rule = multisong::JumpTempo::Fixed{120.0f};
      return true;
    default:
      return false;
  }
}

// A position already on a marker gets both kinds even when the song has no markers, so its current
// kind can still be shown and changed to a beat.
std::vector<std::string> position_kinds(const multisong::SongPosition& at, std::span<const std::string> markers) {
  if (markers.empty() && std::holds_alternative<multisong::SongPosition::Beat>(at.at)) return {"beat"};
  return {"beat", "marker"};
}

bool pick_position_kind(multisong::SongPosition& at, std::string_view kind, std::span<const std::string> markers) {
  const bool at_beat = std::holds_alternative<multisong::SongPosition::Beat>(at.at);
  if (kind == "beat" && !at_beat) {
    at.at = multisong::SongPosition::Beat{0.0f};
    return true;
  }
  // Without a marker to name, the position stays: an empty name writes no position.
  if (kind == "marker" && at_beat && !markers.empty()) {
    at.at = multisong::SongPosition::Marker{markers.front()};
    return true;
  }
  return false;
}

// The target is the song passed in, so a jump added from a song at first leads back to that song.
multisong::Jump new_jump(const std::string& song) {
  multisong::Jump jump;
  jump.target = song;
  return jump;
}

}  // namespace tavrin::ui::jumps
