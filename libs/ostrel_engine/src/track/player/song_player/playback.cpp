/*
 * Turns a jump's condition into a yes or no, and its tempo rule into an optional override for the
 * song it leads to. A condition's source first becomes one float, which is then compared with the
 * condition's own value. Random sources advance the playback's generator, so the outcome depends
 * on its seed and on how many draws came before.
 */
#include "ostrel/track/player/song_player/playback.hpp"

#include "tamsel/overloaded.hpp"

namespace ostrel::track::player::song_player {

namespace {

bool compare(float left, multisong::Comparison comparison, float right) {
  using multisong::Comparison;
  // A NaN on either side fails every comparison but NotEqual.
  switch (comparison) {
    case Comparison::Less:
      return left < right;
    case Comparison::LessEqual:
      return left <= right;
    case Comparison::Greater:
      return left > right;
    case Comparison::GreaterEqual:
      return left >= right;
    case Comparison::Equal:
      return left == right;
    case Comparison::NotEqual:
      return left != right;
  }
  return false;
}

}  // namespace

// From 0 up to and including 1: a state of 2147483648 gives about 0.5, and the largest states
// round up to 1.
float unit_draw(std::uint32_t state) { return static_cast<float>(state) * 2.3283064e-10f; }

bool Playback::test_condition(const multisong::JumpCondition& condition, std::uint32_t plays_so_far,
                              const ParamMap& first, const ParamMap& second) {
  const float value = std::visit(
      tamsel::Overloaded{
          [&](const multisong::ConditionSource::Param& param) { return param_value(param.name, first, second); },
          [&](const multisong::ConditionSource::Plays&) { return static_cast<float>(plays_so_far); },
          [&](const multisong::ConditionSource::Random&) {
            // Stored back, so that the next test draws a new number.
            rng = xorshift32(rng);
            return unit_draw(rng);
          },
      },
      condition.source.kind);
  return compare(value, condition.comparison, condition.value);
}

std::optional<float> tempo_override(const multisong::JumpTempo& rule, const song::Tempo& current) {
  return std::visit(tamsel::Overloaded{
                        [](const multisong::JumpTempo::Keep&) -> std::optional<float> { return std::nullopt; },
                        [](const multisong::JumpTempo::Fixed& fixed) -> std::optional<float> { return fixed.bpm; },
                        [&](const multisong::JumpTempo::Carry& carry) -> std::optional<float> {
                          // A factor of 0.5 at 120 bpm with a ramp of 1.5 carries over 90.
                          return carry.factor * current.bpm * current.ramp;
                        },
                    },
                    rule.rule);
}

}  // namespace ostrel::track::player::song_player
