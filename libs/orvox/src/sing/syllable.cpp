/*
 * Turns the text of one syllable into notes that share out its duration and its pitch line. The
 * text is parsed into phonemes, durations() gives each a length, and syllable() walks those
 * lengths to read the pitch at both ends of every note. A parse error is passed on, and text
 * without phonemes gives no notes.
 */
#include "orvox/sing/syllable.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "tamsel/overloaded.hpp"

namespace orvox::sing {
namespace {

using phoneme::Phoneme;

constexpr float vowel_seconds = 0.3f;
constexpr float sonorant_seconds = 0.1f;
constexpr float fricative_seconds = 0.08f;
constexpr float stop_seconds = 0.1f;
constexpr float aspiration_seconds = 0.08f;

float nominal_seconds(const Phoneme& p) {
  return std::visit(tamsel::Overloaded{[](vowel::Vowel) { return vowel_seconds; },
                                       [](phoneme::Sonorant) { return sonorant_seconds; },
                                       [](phoneme::Fricative) { return fricative_seconds; },
                                       [](phoneme::Stop) { return stop_seconds; },
                                       [](phoneme::Aspiration) { return aspiration_seconds; }},
                    p.value());
}

// The vowels carry the syllable; without them its sonorants do.
std::vector<bool> nuclei(const std::vector<Phoneme>& phonemes) {
  const bool has_vowel = std::ranges::any_of(phonemes, [](const Phoneme& p) { return p.is_a<vowel::Vowel>(); });
  std::vector<bool> marks;
  marks.reserve(phonemes.size());
  for (const Phoneme& p : phonemes) marks.push_back(has_vowel ? p.is_a<vowel::Vowel>() : p.is_a<phoneme::Sonorant>());
  return marks;
}

// Consonants keep their nominal lengths and the nuclei split the rest evenly: s and a in 0.5 s get
// 0.08 and 0.42. If the consonants leave no room, or there is no nucleus, all lengths shrink or
// stretch alike: in 0.05 s the scale is 0.05 / 0.38, giving about 0.011 and 0.039. `phonemes` must
// not be empty, or the nominal sum would be 0.
std::vector<float> durations(const std::vector<Phoneme>& phonemes, float seconds) {
  const std::vector<bool> is_nucleus = nuclei(phonemes);
  const auto nucleus_count = static_cast<std::size_t>(std::ranges::count(is_nucleus, true));
  float consonants = 0.0f;
  float nominal = 0.0f;
  for (std::size_t i = 0; i < phonemes.size(); ++i) {
    if (!is_nucleus[i]) consonants += nominal_seconds(phonemes[i]);
    nominal += nominal_seconds(phonemes[i]);
  }
  std::vector<float> lengths;
  lengths.reserve(phonemes.size());
  // NaN fails this comparison and so takes the scaling branch.
  if (nucleus_count > 0 && seconds > consonants) {
    const float share = (seconds - consonants) / static_cast<float>(nucleus_count);
    for (std::size_t i = 0; i < phonemes.size(); ++i) lengths.push_back(is_nucleus[i] ? share : nominal_seconds(phonemes[i]));
  } else {
    // fmax sends NaN to 0 as well as negative durations.
    const float scale = std::fmax(seconds, 0.0f) / nominal;
    for (const Phoneme& p : phonemes) lengths.push_back(nominal_seconds(p) * scale);
  }
  return lengths;
}

}  // namespace

std::expected<std::vector<Note>, phoneme::ParsePhonemeError> syllable(std::string_view text, float start_frequency,
                                                                      float end_frequency, float seconds) {
  auto phonemes = phoneme::parse_text(text);
  if (!phonemes) return std::unexpected(phonemes.error());
  if (phonemes->empty()) return std::vector<Note>{};
  const std::vector<float> lengths = durations(*phonemes, seconds);
  float total = 0.0f;
  for (float length : lengths) total += length;
  // Pitch runs linearly over the summed lengths. From 200 to 300 Hz over 0.5 s, a first note of
  // 0.08 s ends at 216 Hz. A total of 0 would divide by zero, so the start frequency stands for
  // every note then.
  const auto pitch_at = [&](float time) {
    return total > 0.0f ? start_frequency + (end_frequency - start_frequency) * time / total : start_frequency;
  };
  std::vector<Note> notes;
  notes.reserve(lengths.size());
  float start = 0.0f;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const float end = start + lengths[i];
    notes.push_back(Note{pitch_at(start), pitch_at(end), lengths[i], (*phonemes)[i], 0});
    // Each note starts at the time the last one ended, which keeps the pitch continuous across the
    // join.
    start = end;
  }
  return notes;
}

}  // namespace orvox::sing
