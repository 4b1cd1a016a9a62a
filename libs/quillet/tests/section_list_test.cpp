/*
 * Checks `SectionList`, the ordered list of named items behind a section, using the `Tone` and
 * `Voice` item types from the test header. Blocks become items through `from_blocks` or
 * `take_section`, and `serialize` writes them back in order. Combining two lists takes
 * `collisions` to build a rename map, `apply_renames` to carry it out and `merge_first_wins` to
 * join them; each step is tested alone here. `Tone` counts the renames it is asked for, and the
 * two types report errors with and without a line, which makes the list's own part visible.
 */
#include "quillet/section_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_sections.hpp"

namespace quillet {
namespace {

using testing::Tone;
using testing::Voice;
using Lines = TextLines;
using Names = std::vector<std::string>;
using Tones = SectionList<Tone>;

// Leaves the origin unset, which `set_origin` needs in order to fill it in.
Named<Tone> tone(std::string name, int pitch, std::string voice = "") {
  return Named<Tone>{std::move(name), Tone{pitch, std::move(voice)}, std::nullopt};
}

std::vector<std::string> names(const Tones& list) {
  std::vector<std::string> result;
  for (const auto& item : list.items) result.push_back(item.name);
  return result;
}

TEST(SectionListTest, RepeatedNamesAreAllKeptAndGetTakesTheFirst) {
  const std::vector<Instance> instances = {
      Instance{"a", {"pitch 1"}, {}, 3}, Instance{"b", {"pitch 2"}, {}, 5}, Instance{"a", {"pitch 3"}, {}, 7}};
  const auto list = Tones::from_blocks(instances);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(names(*list), (Names{"a", "b", "a"}));
  EXPECT_TRUE(list->preamble.empty());
  // Lookup returns the first item of that name and is case-sensitive. Later duplicates cannot be
  // reached by name, but they stay in `items` and are written out.
  ASSERT_NE(list->get("a"), nullptr);
  EXPECT_EQ(list->get("a")->pitch, 1);
  EXPECT_EQ(list->get("A"), nullptr);
  std::string out;
  list->serialize("Tones", out);
  EXPECT_EQ(out, "# Tones\n\n## a\npitch 1\n\n## b\npitch 2\n\n## a\npitch 3\n");
}

TEST(SectionListTest, ItemErrorsReachTheDocumentInTheirTwoForms) {
  // The second body line of an item whose body starts on document line 40.
  const auto wrapped = Tones::from_blocks(std::vector<Instance>{Instance{"ok", {}, {}, 3},
                                                                Instance{"bad", {"pitch 1", "pitch x"}, {}, 40}});
  ASSERT_FALSE(wrapped.has_value());
  ASSERT_NE(wrapped.error().get_if<ParseError::SectionAt>(), nullptr);
  EXPECT_EQ(wrapped.error().get_if<ParseError::SectionAt>()->line, 41u);
  EXPECT_EQ(wrapped.error().message(), "line 41: line 2: invalid pitch 'x'");

  // `Voice` hands its error on without a line, so the list has nothing to shift and the result
  // stays a `Section`. The 2 counts the blank body line before the bad one.
  const auto own = SectionList<Voice>::from_blocks(std::vector<Instance>{Instance{"v", {"", "wave"}, {}, 40}});
  ASSERT_FALSE(own.has_value());
  EXPECT_EQ(own.error().message(), "line 2: expected 'wave <name>'");
  ASSERT_NE(own.error().get_if<ParseError::Section>(), nullptr);
}

TEST(SectionListTest, ParseNestedOverridesAreUsed) {
  // Plain `parse` leaves `Voice::name` empty and only `parse_nested` copies the heading into it,
  // so finding 'lead' in the value proves which one the list called.
  const auto voices = SectionList<Voice>::from_blocks(std::vector<Instance>{Instance{"lead", {"wave saw"}, {}, 2}});
  ASSERT_TRUE(voices.has_value());
  EXPECT_EQ(voices->items.at(0).value, (Voice{"lead", "saw"}));
}

TEST(SectionListTest, MergeKeepsTheReceiversItemsAndTheFirstOfEachNewName) {
  Tones receiver{{"p"}, {tone("a", 1), tone("b", 2)}};
  // The incoming 'b' loses to the receiver's, and of the two new 'c' items only the first gets in,
  // so 20 and 30 are both dropped. Preambles are joined instead, the receiver's lines first.
  Tones other{{"q"}, {tone("b", 20), tone("c", 3), tone("c", 30)}};
  receiver.merge_first_wins(std::move(other));
  EXPECT_EQ(receiver.preamble, (Lines{"p", "q"}));
  EXPECT_EQ(names(receiver), (Names{"a", "b", "c"}));
  EXPECT_EQ(receiver.get("b")->pitch, 2);
  EXPECT_EQ(receiver.get("c")->pitch, 3);
}

TEST(SectionListTest, CollisionsNameTheItemsOfTheFirstListFoundInTheSecond) {
  const Tones first{{}, {tone("kick", 1), tone("snare", 2), tone("snare", 3)}};
  const Tones second{{}, {tone("snare", 9), tone("hat", 8)}};
  // The map goes from old name to qualified name, so two items called 'snare' share one entry.
  // 'hat' is only in the second list and is left out. The call changes neither list; renaming is a
  // separate step.
  EXPECT_EQ(first.collisions(second, "lib"), (RenameMap{{"snare", "lib::snare"}}));
  EXPECT_TRUE(first.collisions(Tones{}, "lib").empty());
  EXPECT_EQ(names(first), (Names{"kick", "snare", "snare"}));
}

TEST(SectionListTest, ApplyRenamesRenamesItemsAndLetsEveryItemRenameItsReferences) {
  Tones list{{}, {tone("kick", 1, "snare"), tone("snare", 2, "kick")}};
  // An empty map returns before any item is asked, hence the count of 0.
  list.apply_renames({});
  EXPECT_EQ(list.items[0].value.renames_seen, 0);
  EXPECT_EQ(names(list), (Names{"kick", "snare"}));

  // Item names and references are changed separately: 'kick' keeps its name but its voice follows
  // 'snare' to 'lib::snare'. Each item is asked once, even the one whose reference is not in the
  // map.
  list.apply_renames({{"snare", "lib::snare"}});
  EXPECT_EQ(names(list), (Names{"kick", "lib::snare"}));
  EXPECT_EQ(list.items[0].value.voice, "lib::snare");
  EXPECT_EQ(list.items[1].value.voice, "kick");
  EXPECT_EQ(list.items[0].value.renames_seen, 1);
  EXPECT_EQ(list.items[1].value.renames_seen, 1);
}

TEST(SectionListTest, SetOriginKeepsTheFirstPath) {
  Tones list{{}, {tone("a", 1)}};
  list.set_origin("/x/first.track");
  list.items.push_back(tone("b", 2));
  // Only items without an origin are filled in, so 'a' keeps the first path and just the item
  // added since gets the second.
  list.set_origin("/x/second.track");
  EXPECT_EQ(list.items[0].origin, std::filesystem::path("/x/first.track"));
  EXPECT_EQ(list.items[1].origin, std::filesystem::path("/x/second.track"));
}

TEST(SectionListTest, Writing) {
  std::string out;
  Tones{}.serialize("Tones", out);
  EXPECT_EQ(out, "");
  // `out` is still empty after the empty list wrote nothing, so no blank line comes before this
  // heading. A preamble alone is enough for the section to be written.
  Tones{{"free", "lines"}, {}}.serialize("Tones", out);
  EXPECT_EQ(out, "# Tones\n\nfree\nlines\n");
  std::string single;
  Tones{{}, {tone("x", 5)}}.serialize("Tones", single);
  EXPECT_EQ(single, "# Tones\n\n## x\npitch 5\n");
}

TEST(SectionListTest, TakeSectionAppendsAndLeavesTheListAloneOnFailure) {
  Tones list{{"p"}, {tone("a", 1)}};
  const std::vector<Instance> good = {Instance{"b", {"pitch 2"}, {}, 3}};
  ASSERT_TRUE(list.take_section(Lines{"q"}, good).has_value());
  EXPECT_EQ(names(list), (Names{"a", "b"}));
  EXPECT_EQ(list.preamble, (Lines{"p", "q"}));
  // 'c' is valid and comes before the failing 'd', yet neither it nor the preamble line 'r' may be
  // added: the section is taken whole or not at all.
  const std::vector<Instance> bad = {Instance{"c", {"pitch 3"}, {}, 3}, Instance{"d", {"nope x"}, {}, 5}};
  const auto failed = list.take_section(Lines{"r"}, bad);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message(), "line 5: line 1: unknown key 'nope'");
  EXPECT_EQ(names(list), (Names{"a", "b"}));
  EXPECT_EQ(list.preamble, (Lines{"p", "q"}));
}

}  // namespace
}  // namespace quillet
