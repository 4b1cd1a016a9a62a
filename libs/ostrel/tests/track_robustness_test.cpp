// Thousands of damaged versions of the corpus through the whole document
// reader: nothing may crash or hang, and whatever reads must write a text that
// reads back to the same values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "track_round_trip.hpp"
#include "tavrin_test/source_tree.hpp"

namespace ostrel::testing {
namespace {

using Random = std::mt19937;

std::filesystem::path corpus_dir() { return tavrin::test::source_file("libs/ostrel/tests/corpus"); }

std::string file_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every corpus document and every saved regression input.
std::vector<std::string> seed_texts() {
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus_dir())) {
    if (entry.is_regular_file()) texts.push_back(file_text(entry.path()));
  }
  return texts;
}

std::size_t pick(Random& random, std::size_t count) {
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// Words that the readers look for, and numbers at the edges of what they hold.
const std::vector<std::string> pieces = {
    "nan", "-nan", "NaN", "inf", "-inf", "infinity", "1e39", "-1e39", "1e-45", "1e-46", "-0", "0x10",
    "4294967295", "4294967296", "18446744073709551616", "99999999999999999999999999999999999999999", "1e999999",
    "@", "@tempo", "@layer", "@jump", "@jump-at", "@marker", "@param", "@seed", "@signature", "@length", "@import",
    "@volume", "@pan", "@cutoff", "@effect", "@loop", "@mute", "@tuning", "@scale", "@root", "@sample", "@voice",
    "@file", "@trim", "@fade", "motif", "subtrack", "note", "trim", "skip", "pitch", "volume", "glide", "vol-ramp",
    "clip", "arpeggio", "rate", "repeat", "text", "pitch-curve", "tempo", "via", "sound", "if", "plays", "random",
    "equal", "period", "\"", "'", ",", "..", "×", "*", "<=", "!=", "as", "refresh", "# Songs", "## x", "# Layers",
    "# Meta", "# Imports", "## Tags", "## Description", "\t", "\r", "\u3000", "\xff", "\xc3", "\xe3\x80",
    "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\xaf", std::string(1, '\0')};

// One damage, chosen at random, done to the text.
void mutate(std::string& text, Random& random) {
  const std::size_t at = text.empty() ? 0 : pick(random, text.size() + 1);
  switch (pick(random, 10)) {
    case 0:  // a flipped byte
      if (!text.empty()) text[pick(random, text.size())] ^= static_cast<char>(1u << pick(random, 8));
      break;
    case 1:  // a random byte
      if (!text.empty()) text[pick(random, text.size())] = static_cast<char>(pick(random, 256));
      break;
    case 2:  // cut off
      text.resize(at);
      break;
    case 3: {  // a line twice
      auto lines = split_lines(text);
      if (lines.empty()) break;
      const std::size_t line = pick(random, lines.size());
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pick(random, lines.size() + 1)), lines[line]);
      text = join_lines(lines);
      break;
    }
    case 4: {  // lines out of order
      auto lines = split_lines(text);
      if (lines.size() < 2) break;
      if (pick(random, 4) == 0) {
        std::shuffle(lines.begin(), lines.end(), random);
      } else {
        std::swap(lines[pick(random, lines.size())], lines[pick(random, lines.size())]);
      }
      text = join_lines(lines);
      break;
    }
    case 5: {  // a number swapped for one at the edge
      const std::size_t digit = text.find_first_of("0123456789", at);
      if (digit == std::string::npos) break;
      const std::size_t end = text.find_first_not_of("0123456789.e+-", digit);
      text.replace(digit, (end == std::string::npos ? text.size() : end) - digit, pieces[pick(random, 17)]);
      break;
    }
    case 6:  // a heading deeper than any reader expects
      text.insert(at, "\n" + std::string(1 + pick(random, 64), '#') + " deep\n");
      break;
    case 7:  // a very long line
      text.insert(at, "\n" + std::string(1 + pick(random, pick(random, 8) == 0 ? 100000 : 5000), "9 a@\"."[pick(random, 6)]) + "\n");
      break;
    default:  // a word of the format or a broken character
      text.insert(at, pieces[pick(random, pieces.size())] + (pick(random, 2) ? " " : ""));
      break;
  }
}

// Inputs that once broke the writer, kept as they were found.
TEST(TrackRobustness, SavedRegressionsRoundTrip) {
  std::size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_dir() / "regressions")) {
    const auto document = read_track(file_text(entry.path()));
    ASSERT_TRUE(document) << entry.path() << ": " << document.error().message();
    EXPECT_EQ(rewrite_fault(*document), std::nullopt) << entry.path();
    EXPECT_TRUE(reads_back_equal(*document)) << entry.path();
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

TEST(TrackRobustness, DamagedDocumentsAreRefusedOrRoundTrip) {
  const std::vector<std::string> seeds = seed_texts();
  ASSERT_FALSE(seeds.empty());
  Random random(20240611);
  std::size_t read_count = 0;
  constexpr std::size_t rounds = 3000;
  for (std::size_t round = 0; round < rounds; ++round) {
    std::string text = seeds[round % seeds.size()];
    const std::size_t damages = 1 + pick(random, 4);
    for (std::size_t i = 0; i < damages; ++i) mutate(text, random);
    const auto document = read_track(text);
    if (!document) {
      EXPECT_FALSE(document.error().message().empty()) << "round " << round;
      continue;
    }
    ++read_count;
    const auto fault = rewrite_fault(*document);
    ASSERT_FALSE(fault) << "round " << round << ": " << fault->substr(0, 4000) << "\n--- input:\n"
                        << text.substr(0, 4000);
  }
  // Most damage is refused, but enough must read to test the writer.
  EXPECT_GT(read_count, rounds / 20);
}

}  // namespace
}  // namespace ostrel::testing
