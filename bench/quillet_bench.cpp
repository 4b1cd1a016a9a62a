/*
 * Times splitting, reading and writing section-based documents. A generated text of about 10 MB
 * feeds the splitter and the full parser, and the writer serializes the document parsed from it; a
 * second splitter case uses almost nothing but line breaks. The item and section types supply the
 * grammar that the document template is instantiated with, so reading and writing include work on
 * every item.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quillet/document.hpp"
#include "quillet/section_list.hpp"
#include "tamsel/unicode.hpp"

namespace {

// An item that splits every line into words and keeps the lines trimmed, about what a
// real item grammar touches.
struct WordsItem {
  std::vector<std::string> lines;
  std::size_t words = 0;

  static std::expected<WordsItem, quillet::ParseError> parse(const quillet::TextLines& body) {
    WordsItem item;
    item.lines.reserve(body.size());
    for (const std::string_view line : body) {
      item.words += tamsel::split_white_space(line).size();
      // The trimmed line views the body's text, so it is copied into a string the item owns.
      item.lines.emplace_back(tamsel::trim(line));
    }
    return item;
  }

  // Lines come back without their outer white space, so an item's text can be shorter than what
  // was read.
  void serialize(std::string& out) const {
    for (const std::string& line : lines) {
      out += line;
      out += '\n';
    }
  }
};

struct BenchSections {
  quillet::SectionList<WordsItem> notes;

  std::expected<bool, quillet::ParseError> try_parse_into(std::string_view title, const quillet::TextLines& lines,
                                                          std::span<const quillet::Instance> instances) {
    // False means the title is not claimed here, which is different from an error: "Other 0" gets
    // false, while a Notes section that fails to parse returns its error.
    if (title != "Notes") return false;
    auto taken = notes.take_section(lines, instances);
    if (!taken) return std::unexpected(std::move(taken.error()));
    return true;
  }
  void set_origin(const std::filesystem::path& path) { notes.set_origin(path); }
  void qualify_collisions(BenchSections& incoming, std::string_view alias) const {
    // Collisions are looked up against this side's notes, but the renames are applied to the
    // incoming ones, so existing names stay as they are.
    incoming.notes.apply_renames(incoming.notes.collisions(notes, alias));
  }
  void merge_first_wins(BenchSections&& other) { notes.merge_first_wins(std::move(other.notes)); }
  void serialize(std::string& out) const { notes.serialize("Notes", out); }
};

// About 10 MB: a preamble, meta, imports, typed items with their note lines, and
// unknown sections with nested blocks.
const std::string& ten_megabytes() {
  // Built on the first call and shared by later ones, so the benchmarks work on the same text.
  static const std::string text = [] {
    std::string text = "@import std:drums as kit\n\n# Meta\ntitle Bench\n## Tags\nambient\n\n# Imports\nlib.track\n";
    // The size is tested between blocks, so the last block is always whole and the text ends
    // somewhat past 10,000,000 bytes.
    for (std::size_t block = 0; text.size() < 10'000'000; ++block) {
      text += "\n# Notes\n";
      for (int item = 0; item < 50; ++item) {
        text += "\n## item " + std::to_string(block) + "_" + std::to_string(item) + "\n";
        for (int line = 0; line < 12; ++line) text += "  0.5 C4 1.25 @vol 0.8 \u3000lyric word\n";
      }
      text += "\n# Other " + std::to_string(block) + "\nfree line\n## nested\n### deeper\nkept as is\n";
    }
    return text;
  }();
  return text;
}

void BM_SplitDocument(benchmark::State& state) {
  const std::string& text = ten_megabytes();
  for (auto _ : state) benchmark::DoNotOptimize(quillet::split_document(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SplitDocument)->Unit(benchmark::kMillisecond);

// Sixteen megabytes of empty lines closing a section: what a hostile import costs.
void BM_SplitEmptyLines(benchmark::State& state) {
  // 16 << 20 is 16,777,216 line breaks after a six-byte opening.
  const std::string text = "# A\nx\n" + std::string(std::size_t{16} << 20, '\n');
  for (auto _ : state) benchmark::DoNotOptimize(quillet::split_document(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SplitEmptyLines)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State& state) {
  const std::string& text = ten_megabytes();
  for (auto _ : state) benchmark::DoNotOptimize(quillet::Document<BenchSections>::parse_with(text, false));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

void BM_WriteDocument(benchmark::State& state) {
  // Parsed once outside the loop, so only serializing is timed.
  const auto document = quillet::Document<BenchSections>::parse_with(ten_megabytes(), false);
  std::size_t written = 0;
  for (auto _ : state) {
    const std::string text = document->serialize();
    // Summed over the passes, so the total needs no multiplying by the iteration count below.
    written += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(written));
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

}  // namespace
