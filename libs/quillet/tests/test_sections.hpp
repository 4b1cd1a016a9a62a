#pragma once
// A small section set of its own for the library's tests: tones refer to voices by name.

#include <charconv>
#include <expected>
#include <filesystem>
#include "quillet/concat.hpp"
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/parse_error.hpp"
#include "quillet/section_list.hpp"
#include "quillet/sections.hpp"
#include "tamsel/unicode.hpp"

namespace quillet::testing {

// An item grammar's error that names the body line itself.
struct BodyLineError {
  std::size_t line;
  std::string message_text;
  std::string message() const { return concat({"line ", std::to_string(line), ": ", message_text}); }
};

// Calls `read(words, body line)` for each non-blank body line; stops at the first error.
template <class F>
std::expected<void, BodyLineError> for_each_body_line(const quillet::TextLines& body, F&& read) {
  std::size_t line = 0;
  for (const std::string_view text : body) {
    ++line;
    const auto words = tamsel::split_white_space(text);
    if (words.empty()) continue;
    if (auto error = read(words, line)) return std::unexpected(std::move(*error));
  }
  return {};
}

// "pitch N" and "voice NAME" lines; a failing line is handed on with its body line, so
// the document shows "line {document}: line {body}: ...".
struct Tone {
  int pitch = 0;
  std::string voice;
  int renames_seen = 0;  // how often the list asked it to rename its references

  static std::expected<Tone, ParseError> parse(const quillet::TextLines& body) {
    Tone tone;
    auto read = for_each_body_line(body, [&](const auto& words, std::size_t line) -> std::optional<BodyLineError> {
      if (words.size() != 2) return BodyLineError{line, concat({"expected 'key value', got ", std::to_string(words.size()), " words"})};
      if (words[0] == "voice") {
        tone.voice = words[1];
      } else if (words[0] == "pitch") {
        const auto [end, code] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), tone.pitch);
        if (code != std::errc() || end != words[1].data() + words[1].size()) {
          return BodyLineError{line, concat({"invalid pitch '", words[1], "'"})};
        }
      } else {
        return BodyLineError{line, concat({"unknown key '", words[0], "'"})};
      }
      return std::nullopt;
    });
    if (!read) return std::unexpected(ParseError::from_section_maybe_at(read.error().line, read.error()));
    return tone;
  }

  void serialize(std::string& out) const {
    if (pitch != 0) out += concat({"pitch ", std::to_string(pitch), "\n"});
    if (!voice.empty()) out += concat({"voice ", voice, "\n"});
  }

  void rename_references(const RenameMap& renames) {
    ++renames_seen;
    if (const auto found = renames.find(voice); found != renames.end()) voice = found->second;
  }

  friend bool operator==(const Tone& a, const Tone& b) { return a.pitch == b.pitch && a.voice == b.voice; }
};

// "wave W" lines; takes its own name from the heading, and hands a failing line on
// without a document line, so the text shows only "line {body}: ...".
struct Voice {
  std::string name;
  std::string wave = "sine";

  static std::expected<Voice, ParseError> parse(const quillet::TextLines& body) {
    Voice voice;
    auto read = for_each_body_line(body, [&](const auto& words, std::size_t line) -> std::optional<BodyLineError> {
      if (words.size() != 2 || words[0] != "wave") return BodyLineError{line, "expected 'wave <name>'"};
      voice.wave = words[1];
      return std::nullopt;
    });
    if (!read) return std::unexpected(ParseError::from_section_maybe_at({}, read.error()));
    return voice;
  }

  static std::expected<Voice, ParseError> parse_nested(const Instance& instance) {
    auto voice = parse(instance.lines);
    if (voice) voice->name = instance.title;
    return voice;
  }

  void serialize(std::string& out) const {
    if (wave != "sine") out += concat({"wave ", wave, "\n"});
  }

  friend bool operator==(const Voice&, const Voice&) = default;
};

struct TestSections {
  SectionList<Tone> tones;
  SectionList<Voice> voices;

  std::expected<bool, ParseError> try_parse_into(std::string_view title, const quillet::TextLines& lines,
                                                 std::span<const Instance> instances) {
    std::expected<void, ParseError> taken;
    if (title == "Tones") {
      taken = tones.take_section(lines, instances);
    } else if (title == "Voices") {
      taken = voices.take_section(lines, instances);
    } else {
      return false;
    }
    if (!taken) return std::unexpected(std::move(taken.error()));
    return true;
  }

  void set_origin(const std::filesystem::path& path) {
    tones.set_origin(path);
    voices.set_origin(path);
  }

  void qualify_collisions(TestSections& incoming, std::string_view alias) const {
    RenameMap renames = incoming.tones.collisions(tones, alias);
    renames.merge(incoming.voices.collisions(voices, alias));
    incoming.tones.apply_renames(renames);
    incoming.voices.apply_renames(renames);
  }

  void merge_first_wins(TestSections&& other) {
    tones.merge_first_wins(std::move(other.tones));
    voices.merge_first_wins(std::move(other.voices));
  }

  void serialize(std::string& out) const {
    tones.serialize("Tones", out);
    voices.serialize("Voices", out);
  }
};

static_assert(Section<Tone> && Section<Voice> && Sections<TestSections>);

}  // namespace quillet::testing
