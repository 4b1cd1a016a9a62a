#pragma once
// One sound of the singing alphabet: a vowel, a sonorant, a fricative, a stop or the
// aspiration h. Each is written as one character; the member order of every class
// indexes the per-phoneme tables of the singer.

#include <array>
#include <cstdint>
#include <expected>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "orvox/parse_phoneme_error.hpp"
#include "orvox/vowel.hpp"

namespace orvox::phoneme {

// m, n and q are the nasals.
enum class Sonorant : std::uint8_t { M, N, L, R, J, Q };
// The voiced z, w and v take the noise of s, f and y.
enum class Fricative : std::uint8_t { S, C, F, X, Y, Z, W, V };
// The voiced b, d and g take the bursts of p, t and k.
enum class Stop : std::uint8_t { P, T, K, B, D, G };
struct Aspiration {
  bool operator==(const Aspiration&) const = default;
};

inline constexpr std::array<Sonorant, 6> all_sonorants{Sonorant::M, Sonorant::N, Sonorant::L,
                                                        Sonorant::R, Sonorant::J, Sonorant::Q};
inline constexpr std::array<Fricative, 8> all_fricatives{Fricative::S, Fricative::C, Fricative::F, Fricative::X,
                                                          Fricative::Y, Fricative::Z, Fricative::W, Fricative::V};
inline constexpr std::array<Stop, 6> all_stops{Stop::P, Stop::T, Stop::K, Stop::B, Stop::D, Stop::G};

// The classes in their stored order.
enum class PhonemeClass : std::uint8_t { Vowel, Sonorant, Fricative, Stop, Aspiration };

// Each class answers only its own members, folding the ASCII letters A to Z.
std::expected<Sonorant, ParsePhonemeError> parse_sonorant(char32_t character);
std::expected<Fricative, ParsePhonemeError> parse_fricative(char32_t character);
std::expected<Stop, ParsePhonemeError> parse_stop(char32_t character);

char32_t symbol(Sonorant sonorant);
char32_t symbol(Fricative fricative);
char32_t symbol(Stop stop);

// Held in two bytes: the class and the member index within it.
class Phoneme {
 public:
  using Value = std::variant<vowel::Vowel, Sonorant, Fricative, Stop, Aspiration>;

  constexpr Phoneme(vowel::Vowel vowel) : value_(vowel) {}  // NOLINT: each class converts
  constexpr Phoneme(Sonorant sonorant) : value_(sonorant) {}  // NOLINT
  constexpr Phoneme(Fricative fricative) : value_(fricative) {}  // NOLINT
  constexpr Phoneme(Stop stop) : value_(stop) {}  // NOLINT
  constexpr Phoneme(Aspiration aspiration) : value_(aspiration) {}  // NOLINT

  // Lower-cases the character with full Unicode mapping, then h is the aspiration
  // and the classes are tried in the order vowel, sonorant, fricative, stop.
  static std::expected<Phoneme, ParsePhonemeError> parse(char32_t character);

  const Value& value() const { return value_; }
  PhonemeClass phoneme_class() const { return static_cast<PhonemeClass>(value_.index()); }
  std::uint8_t member() const;
  char32_t symbol() const;
  std::string to_string() const;  // the symbol as UTF-8

  template <class Member>
  bool is(Member member) const {
    const auto* held = std::get_if<Member>(&value_);
    return held != nullptr && *held == member;
  }
  template <class Class>
  bool is_a() const {
    return std::holds_alternative<Class>(value_);
  }
  // m, n, q.
  bool is_nasal() const;
  // s c f x y, p t k and h: the sounds sung without the voice's pitch.
  bool is_voiceless_obstruent() const;
  // p, t, k.
  bool is_voiceless_stop() const;

  bool operator==(const Phoneme&) const = default;

 private:
  Value value_;
};

std::ostream& operator<<(std::ostream& out, const Phoneme& phoneme);

// Reads sung text one character at a time after trimming white space at both ends;
// the first character outside the alphabet (a space inside, or a malformed byte,
// read as U+FFFD) rejects the whole text.
std::expected<std::vector<Phoneme>, ParsePhonemeError> parse_text(std::string_view text);

}  // namespace orvox::phoneme
