/*
 * Reads the `@` directives of a layer into its fields and writes those fields back as one line of
 * text. apply_layer_directive picks a reader by keyword, and the reader changes the layer only
 * once its values have been read, so a failed directive leaves the layer as it was.
 * layer_directives goes the other way, collecting parts from four helpers that leave out default
 * values. For volume and pan, a parameter binding takes precedence over the fixed value when
 * written.
 */
#include "ostrel/track/multisong/layer_directives.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/format/effects.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/tokens.hpp"

namespace ostrel::track::multisong {
namespace {

using format::ParseError;
using format::WordStream;
using format::parse_float;
using format::parse_next_float;
using format::trim_float;

using Status = std::expected<void, ParseError>;

using format::fail;

// `<name> <at-0> <at-1>` after the word `param` of a pan or cutoff binding.
struct BoundPair {
  std::string param;
  // The value where the parameter is 0; at1 is the value where it is 1. Both are pan positions or
  // hertz, depending on the directive.
  float at0 = 0.0f;
  float at1 = 0.0f;
};

// Expects `param` to have been taken already: from `wind 200 4000` it returns the name wind with
// 200 at 0 and 4000 at 1. `directive` names the directive in messages about its form, `label` in
// those about a number. Both numbers are required and nothing may follow them.
std::expected<BoundPair, ParseError> read_bound_pair(WordStream& words, std::string_view directive,
                                                     std::string_view label, std::size_t line) {
  const auto param = words.next();
  if (!param) return fail(line, format::concat({"@", directive, " param needs a parameter name"}));
  const auto at0 = parse_next_float(words, line, format::concat({label, " at parameter 0"}));
  if (!at0) return std::unexpected(at0.error());
  const auto at1 = parse_next_float(words, line, format::concat({label, " at parameter 1"}));
  if (!at1) return std::unexpected(at1.error());
  if (!words.empty()) return fail(line, format::concat({"extra tokens after @", directive, " param"}));
  return BoundPair{std::string(*param), *at0, *at1};
}

// A fixed value replaces the binding that would hide it.
template <class Binding>
Status set_fixed(float& value, std::optional<Binding>& binding, std::string_view word, std::string_view what,
                 std::size_t line) {
  const auto number = parse_float(word, line, what);
  if (!number) return std::unexpected(number.error());
  // Reached only with a number that was read, so a malformed word keeps both the old value and the
  // old binding.
  value = *number;
  binding.reset();
  return {};
}

// `@volume 0.8` sets the fixed volume and drops any binding. `@volume param wind 0.5` binds the
// volume to wind with scale 0.5, and without the last word the scale is 1. Binding leaves
// layer.volume untouched, but add_volume does not write it while the binding is there.
Status read_volume(Layer& layer, std::string_view rest, std::size_t line) {
  WordStream words(rest);
  const auto first = words.next();
  if (!first) return fail(line, "@volume needs a value or 'param <name>'");
  if (*first == "param") {
    const auto param = words.next();
    if (!param) return fail(line, "@volume param needs a parameter name");
    float scale = 1.0f;
    if (const auto word = words.next()) {
      const auto value = parse_float(*word, line, "volume scale");
      if (!value) return std::unexpected(value.error());
      scale = *value;
    }
    layer.volume_param = song::VolumeBinding{std::string(*param), scale};
    return {};
  }
  return set_fixed(layer.volume, layer.volume_param, *first, "volume", line);
}

// Takes the same two forms as the volume, except that a binding needs a pan for both ends of the
// parameter: `@pan param wind -1 1` stores -1 at 0 and 1 at 1. A later fixed pan removes that
// binding through set_fixed.
Status read_pan(Layer& layer, std::string_view rest, std::size_t line) {
  WordStream words(rest);
  const auto first = words.next();
  if (!first) return fail(line, "@pan needs a value from -1 to 1 or 'param <name> <pan-at-0> <pan-at-1>'");
  if (*first == "param") {
    const auto bound = read_bound_pair(words, "pan", "pan", line);
    if (!bound) return std::unexpected(bound.error());
    layer.pan_param = song::PanBinding{bound->param, bound->at0, bound->at1};
    return {};
  }
  return set_fixed(layer.pan, layer.pan_param, *first, "pan", line);
}

Status read_cutoff(Layer& layer, std::string_view rest, std::size_t line) {
  WordStream words(rest);
  const auto first = words.next();
  if (!first) return fail(line, "@cutoff needs 'param <name> <hz-at-0> <hz-at-1>'");
  // A layer has no fixed cutoff to set, so `@cutoff 800` fails with a message that spells out the
  // replacement, `@effect lowpass 800`.
  if (*first != "param") {
    return fail(line, format::concat({"@cutoff only takes the binding form 'param <name> <hz-at-0> <hz-at-1>'; for a "
                                      "fixed cutoff write '@effect lowpass ",
                                      *first, "'"}));
  }
  const auto bound = read_bound_pair(words, "cutoff", "cutoff", line);
  if (!bound) return std::unexpected(bound.error());
  layer.cutoff_param = song::CutoffBinding{bound->param, bound->at0, bound->at1};
  return {};
}

Status read_effect(Layer& layer, std::string_view rest, std::size_t line) {
  auto effect = format::parse_effect(rest, line);
  if (!effect) return std::unexpected(effect.error());
  // Effects add up in the order they are read, whereas repeating one of the other directives
  // replaces what it set before.
  layer.effects.push_back(std::move(*effect));
  return {};
}

Status read_root(Layer& layer, std::string_view rest, std::size_t line) {
  const auto root = parse_float(rest, line, "root");
  if (!root) return std::unexpected(root.error());
  layer.root = *root;
  return {};
}

// Shared by mute and solo: the caller passes the field to set, and `what` names it in the error.
Status read_flag(bool& flag, std::string_view rest, std::size_t line, std::string_view what) {
  const auto value = format::parse_bool(rest, line, what);
  if (!value) return std::unexpected(value.error());
  flag = *value;
  return {};
}

Status read_loop(Layer& layer, std::string_view rest, std::size_t line) {
  WordStream words(rest);
  const auto length_word = words.next();
  if (!length_word) return fail(line, "loop needs a length");
  const auto length = parse_float(*length_word, line, "loop");
  if (!length) return std::unexpected(length.error());
  // A loop without `skip` sets the skip to zero rather than keeping the old one: `@loop 8` after
  // `@loop 16 skip 4` leaves length 8 and skip 0.
  float skip = 0.0f;
  if (const auto word = words.next()) {
    if (*word != "skip") return fail(line, format::concat({"unexpected loop token '", *word, "'"}));
    const auto skip_word = words.next();
    if (!skip_word) return fail(line, "loop skip needs a value");
    const auto value = parse_float(*skip_word, line, "skip");
    if (!value) return std::unexpected(value.error());
    if (!words.empty()) return fail(line, "extra tokens after loop skip");
    skip = *value;
  }
  // Both fields are set together at the end, so a bad skip value cannot leave a new length beside
  // an old skip.
  layer.loop_length = *length;
  layer.loop_skip = skip;
  return {};
}

// The parts of the directive line in writing order.
void add_volume(std::vector<std::string>& parts, const Layer& layer) {
  if (const auto& binding = layer.volume_param) {
    // A scale within one float epsilon of 1 is left out, since read_volume fills in 1 when the
    // word is missing; a scale of 0.5 is written after the name.
    const bool plain_scale = std::abs(binding->scale - 1.0f) <= std::numeric_limits<float>::epsilon();
    parts.push_back(format::concat({"@volume param ", binding->param}));
    if (!plain_scale) parts.back() += format::concat({" ", trim_float(binding->scale)});
  } else if (layer.volume != 1.0f) {
    parts.push_back(format::concat({"@volume ", trim_float(layer.volume)}));
  }
}

// Writes the form that read_bound_pair reads, the value at 0 before the value at 1.
std::string bound_text(std::string_view directive, const std::string& param, float at0, float at1) {
  return format::concat({"@", directive, " param ", param, " ", trim_float(at0), " ", trim_float(at1)});
}

void add_pan_and_cutoff(std::vector<std::string>& parts, const Layer& layer) {
  if (const auto& cutoff = layer.cutoff_param) parts.push_back(bound_text("cutoff", cutoff->param, cutoff->hz0, cutoff->hz1));
  if (const auto& pan = layer.pan_param) {
    parts.push_back(bound_text("pan", pan->param, pan->pan0, pan->pan1));
  } else if (layer.pan != 0.0f) {
    parts.push_back(format::concat({"@pan ", trim_float(layer.pan)}));
  }
}

void add_flags_and_loop(std::vector<std::string>& parts, const Layer& layer) {
  if (layer.mute) parts.push_back("@mute true");
  if (layer.solo) parts.push_back("@solo true");
  // The skip is written only as part of a loop, so a skip without a loop length leaves no trace in
  // the text.
  if (layer.loop_length) {
    std::string loop = format::concat({"@loop ", trim_float(*layer.loop_length)});
    if (layer.loop_skip != 0.0f) loop += format::concat({" skip ", trim_float(layer.loop_skip)});
    parts.push_back(std::move(loop));
  }
}

void add_grid_and_effects(std::vector<std::string>& parts, const Layer& layer) {
  if (layer.tuning) parts.push_back(format::concat({"@tuning ", *layer.tuning}));
  if (layer.scale) parts.push_back(format::concat({"@scale ", *layer.scale}));
  if (layer.root != 440.0f) parts.push_back(format::concat({"@root ", trim_float(layer.root)}));
  // List order is kept, so reading the line back appends the effects in the same sequence.
  for (const song::Effect& effect : layer.effects) parts.push_back(format::concat({"@effect ", format::format_effect(effect)}));
}

}  // namespace

// `keyword` comes without its `@`, and `rest` is the text after it. An unknown keyword is an error
// rather than being ignored, so a misspelt directive is noticed.
std::expected<void, ParseError> apply_layer_directive(Layer& layer, std::string_view keyword, std::string_view rest,
                                                      std::size_t line) {
  if (keyword == "volume") return read_volume(layer, rest, line);
  if (keyword == "pan") return read_pan(layer, rest, line);
  if (keyword == "cutoff") return read_cutoff(layer, rest, line);
  if (keyword == "effect") return read_effect(layer, rest, line);
  if (keyword == "tuning") {
    // The name is copied as it stands, and nothing here checks that such a tuning exists; the same
    // goes for the scale below.
    layer.tuning = std::string(rest);
    return {};
  }
  if (keyword == "scale") {
    layer.scale = std::string(rest);
    return {};
  }
  if (keyword == "root") return read_root(layer, rest, line);
  if (keyword == "mute") return read_flag(layer.mute, rest, line, "mute");
  if (keyword == "solo") return read_flag(layer.solo, rest, line, "solo");
  if (keyword == "loop") return read_loop(layer, rest, line);
  return fail(line, format::concat({"unknown layer directive '", keyword, "'"}));
}

// The order of the four calls fixes the order of the directives, whatever order they were read in.
// A layer with volume 0.8, muted and otherwise at its defaults gives `@volume 0.8 @mute true`; one
// with nothing to write gives an empty string, which lets the caller leave out the line.
std::string layer_directives(const Layer& layer) {
  std::vector<std::string> parts;
  add_volume(parts, layer);
  add_pan_and_cutoff(parts, layer);
  add_flags_and_loop(parts, layer);
  add_grid_and_effects(parts, layer);
  std::string line;
  for (const std::string& part : parts) {
    if (!line.empty()) line += ' ';
    line += part;
  }
  return line;
}

}  // namespace ostrel::track::multisong
