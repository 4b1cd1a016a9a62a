// The Library's Sounds tab in headless frames: the sounds in their notes' colours,
// their menu, "+ Sound", and the instrument banks, each read once, from which a pick
// imports its bank.

#include <gtest/gtest.h>

#include "published_panel.hpp"
#include "tavrin/ui/library/sounds.hpp"

namespace tavrin::test {
namespace {

// Layer 0 holds bell, lead, bell as notes 0, 1 and 2, and layer 1 holds one bell as note 0. The
// bell therefore has notes on both layers, which the colour and selection tests rely on, and a
// change of the order of the notes changes the pairs expected there.
constexpr std::string_view two_sounds =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer pad\n\n# Layers\n\n## lead\nbell 0 0 1\nlead 1 0 1\n"
    "bell 2 0 1\n\n## pad\nbell 0 0 1\n\n# Sounds\n\n## bell\nsine 1\n\n## lead\nsaw 1\n";

constexpr std::string_view no_sounds = "# Songs\n\n## tune\n@tempo 120\n";

// How many times a bank was read, by every test's counting reader.
int bank_reads = 0;
// Counts the call and hands on the real bank's sounds, so the tests see true bank contents while
// they can tell a read from a cached answer.
std::vector<std::string> counting_reader(std::string_view path) {
  ++bank_reads;
  return banks::bank_sounds(path);
}

class SoundsTab : public PublishedPanelTest {
 protected:
  void body() override { ui::sounds::sounds_section(app); }
  // The counter outlives a single test, so it is zeroed here, and a new BankNames takes the
  // counting reader with nothing remembered from an earlier test.
  void SetUp() override {
    bank_reads = 0;
    app.bank_names = banks::BankNames(&counting_reader);
  }
  // Whether the text is drawn over a run of vertices in exactly the colour.
  bool drawn_in(std::string_view text, ImU32 colour) const {
    // Compares the centre of the text with the bounds of all that is drawn in the colour. A text
    // or a colour that is not drawn gives false.
    const std::optional<Rect> where = shown(text);
    const std::optional<Rect> coloured = gui.bounds_of_colour(colour);
    return where && coloured && coloured->min.x <= where->centre().x && where->centre().x <= coloured->max.x &&
           coloured->min.y <= where->centre().y && where->centre().y <= coloured->max.y;
  }
};

TEST_F(SoundsTab, ANameTakesTheColourOfItsNotesOnTheFocusedLayer) {
  struct Case {
    std::string_view name;
    std::size_t focused;
    ImU32 colour;
  };
  // These checks run before the song is opened, so the colour has to follow from the name and the
  // focused layer's index alone. The bell has one colour on layer 0 and another on layer 1.
  for (const Case& c : {Case{"bell", 0, IM_COL32(173, 86, 216, 255)}, Case{"bell", 1, IM_COL32(132, 216, 86, 255)},
                        Case{"lead", 0, IM_COL32(216, 86, 127, 255)}}) {
    app.focused_track = c.focused;
    EXPECT_EQ(ui::sounds::sound_colour(app, c.name), c.colour) << c.name << " on layer " << c.focused;
  }
  open(two_sounds);
  frames();
  EXPECT_TRUE(drawn_in("bell", IM_COL32(173, 86, 216, 255)));
  app.focus_track(1);
  frames();
  EXPECT_TRUE(drawn_in("bell", IM_COL32(132, 216, 86, 255))) << "a change of layer changes every colour";
  EXPECT_FALSE(gui.bounds_of_colour(IM_COL32(173, 86, 216, 255)));
}

TEST_F(SoundsTab, AnEmptyDocumentShowsTheHintAndANewSoundIsSelectedNotChosen) {
  open(no_sounds);
  frames();
  EXPECT_TRUE(shown("No sounds yet \u2014 add one, then pick it for new notes"));
  for (std::string_view header : {"Orchestral", "Chiptune", "Drums", "Electronic", "Japanese"}) {
    EXPECT_TRUE(shown(header)) << header;
  }
  EXPECT_EQ(bank_reads, 0) << "closed sections read no bank";
  click("+ Sound");
  frames();
  EXPECT_FALSE(shown("No sounds yet \u2014 add one, then pick it for new notes"));
  ASSERT_EQ(app.model().sounds.size(), 1u);
  // The name is made up by the app, so it is read from the model rather than written into the
  // test.
  const std::string name = app.model().sounds.begin()->first;
  EXPECT_TRUE(shown(name));
  EXPECT_EQ(app.selection.value, (Selection{Selection::Sound{name}}).value);
  EXPECT_FALSE(app.chosen_sound);
  click(name);
  frames();
  EXPECT_EQ(app.chosen_sound, name);
}

TEST_F(SoundsTab, TheMenuSelectsTheNotesOfTheSound) {
  open(two_sounds);
  frames();
  click("bell", false, ImGuiMouseButton_Right);
  frames();
  click("Select notes using this sound");
  frames();
  using Key = std::pair<std::size_t, std::size_t>;
  // Each pair is a layer and a note's index. Note 1 of layer 0 plays the lead sound and is left
  // out, while the bell on layer 1 counts although the click did not focus that layer.
  EXPECT_EQ(app.sheet_selection, (std::set<Key>{{0, 0}, {0, 2}, {1, 0}}));
  EXPECT_FALSE(shown("Select notes using this sound")) << "the menu closed";
}

TEST_F(SoundsTab, EachBankIsReadOnceHoweverOftenItsSectionOpens) {
  open(no_sounds);
  frames();
  // Rounds 0 and 2 open the section and round 1 closes it, so "kick" shows on even rounds only.
  // Two openings must still add up to one read.
  for (int round = 0; round < 3; ++round) {
    click("Drums");
    frames(3);
    EXPECT_EQ(shown("kick").has_value(), round % 2 == 0);
  }
  EXPECT_EQ(bank_reads, 1);
  click("Chiptune");
  frames(3);
  EXPECT_EQ(bank_reads, 2);
  // The expected value comes straight from the bank, past the counting reader, so the count can
  // only rise if BankNames itself reads again.
  EXPECT_EQ(app.bank_names.of("std:drums"), banks::bank_sounds("std:drums"));
  EXPECT_EQ(bank_reads, 2);
}

TEST_F(SoundsTab, PickingABankSoundImportsTheBankAndChoosesTheSound) {
  open(no_sounds);
  frames();
  click("Drums");
  frames();
  click("kick");
  frames();
  ASSERT_EQ(app.model().imports.size(), 1u);
  EXPECT_EQ(app.model().imports[0].path, "std:drums");
  EXPECT_EQ(app.chosen_sound, "kick");
  EXPECT_EQ(app.selection.value, (Selection{Selection::Sound{"kick"}}).value);
  EXPECT_TRUE(shown("Drums \u2014 imported"));
  EXPECT_TRUE(published().starts_with("@import std:drums\n"));
  // A second pick from an imported bank adds no second import: the status says so, yet the chosen
  // sound moves from "kick" to "snare".
  click("snare", true);
  frames();
  EXPECT_EQ(app.status, "std:drums is already imported");
  EXPECT_EQ(app.chosen_sound, "snare") << "the pick still counts";
  EXPECT_EQ(app.model().imports.size(), 1u);
}

TEST_F(SoundsTab, AnAliasedBankCountsAsImported) {
  // The bank is recognised by its path, whatever alias follows. Chiptune, which is not imported,
  // shows that the mark is not put on every bank.
  open("@import std:drums as kit\n\n# Songs\n\n## tune\n@tempo 120\n");
  frames();
  EXPECT_TRUE(shown("Drums \u2014 imported"));
  EXPECT_TRUE(shown("Chiptune"));
  EXPECT_FALSE(shown("Chiptune \u2014 imported"));
}

}  // namespace
}  // namespace tavrin::test
