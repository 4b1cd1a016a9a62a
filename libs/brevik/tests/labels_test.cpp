/*
 * Checks the label texts and the shortcut modifiers, which stand at defaults until a host stores
 * its own. Each test that reads or stores them makes a fresh context current first, so what one
 * test stores does not reach the next.
 */
#include "brevik/labels.hpp"

#include <gtest/gtest.h>

#include "brevik/modifier.hpp"
#include "uikit/context.hpp"

namespace brevik {
namespace {

TEST(Labels, TheDefaultsStandUntilAHostStoresItsOwn) {
  uikit::Context context;
  context.make_current();
  // A copy, so it keeps the defaults after the record is replaced.
  const labels::Labels defaults = labels::labels();
  EXPECT_EQ(defaults.controls_search, "Search");
  EXPECT_EQ(defaults.unsaved_title, "Unsaved changes");
  EXPECT_EQ(defaults.search_files, "Search files\u2026");
  EXPECT_EQ(defaults.open, "Open...");
  labels::Labels own;
  own.file = "Datei";
  labels::set_labels(own);
  EXPECT_EQ(labels::labels().file, "Datei");
  // The whole record is replaced, but fields the host left alone still carry their defaults.
  EXPECT_EQ(labels::labels().view, "View");
}

TEST(Modifier, ShortcutTextsJoinTheLabelAndTheKey) {
  uikit::Context context;
  context.make_current();
  struct Case {
    modifier::Modifier modifier;
    std::string key;
    std::string plain;
    std::string shifted;
  };
  const Case cases[] = {
      {modifier::modifier(), "O", "Ctrl+O", "Ctrl+Shift+O"},
      {modifier::modifier(), "", "Ctrl+", "Ctrl+Shift+"},
      {modifier::help(), "H", "Alt+H", "Alt+Shift+H"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.modifier.plain(c.key), c.plain);
    EXPECT_EQ(c.modifier.shifted(c.key), c.shifted);
  }
}

TEST(Modifier, OneStoredRecordServesBothModifiers) {
  uikit::Context context;
  context.make_current();
  const modifier::Modifier command_key{"Cmd", modifier::Keys{.command = true}};
  modifier::set_modifier(command_key);
  EXPECT_EQ(modifier::modifier(), command_key);
  // Once a record is stored, help gives it too and no longer its default Alt.
  EXPECT_EQ(modifier::help(), command_key);
}

TEST(Modifier, KeysAreHeldWhenEveryKeyOfTheSetIs) {
  const modifier::Keys ctrl{.ctrl = true};
  EXPECT_TRUE(ctrl.held_in({.ctrl = true}));
  // Extra keys do no harm: shift held along with ctrl still counts as ctrl.
  EXPECT_TRUE(ctrl.held_in({.ctrl = true, .shift = true}));
  EXPECT_FALSE(ctrl.held_in({.alt = true}));
}

}  // namespace
}  // namespace brevik
