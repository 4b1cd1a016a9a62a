/*
 * Checks that characters outside the built-in ranges get glyphs once they turn up in a text. A
 * GlyphSet collects such characters without repeats and as_ranges turns them into the range list
 * ImGui takes. For the loaded fonts, sight reports a text, a new character makes a rebuild due,
 * and rebuild followed by an atlas build brings the glyphs in. Text sighted before the fonts load
 * goes straight into the first atlas.
 */
#include "brevik/fonts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string_view>

#include "brevik/glyph_set.hpp"
#include "tavrin_test/headless_gui.hpp"
#include "tavrin_test/program_fonts.hpp"

namespace brevik::fonts {
namespace {

namespace test = tavrin::test;

// The positions here also index the saved font pointers in the test below.
constexpr std::array<TextStyle, 6> every_style = {TextStyle::Body,  TextStyle::Heading,   TextStyle::Button,
                                                  TextStyle::Small, TextStyle::Monospace, TextStyle::Italic};

// Japanese, Hebrew, Arabic, and an e with a combining acute accent.
constexpr std::string_view other_scripts = "\u65E5\u8A9E \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 e\u0301";
// The e of the combining pair is left out, being in the plain Latin range; its accent is listed.
constexpr std::array<ImWchar, 11> other_characters = {0x65E5, 0x8A9E, 0x05E9, 0x05DC, 0x05D5, 0x05DD,
                                                      0x0645, 0x0631, 0x062D, 0x0628, 0x0301};

// Asking for the texture makes ImGui build the atlas if it is not built yet; the pixels stay the
// atlas's own and are not needed here.
void build_atlas() {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

TEST(GlyphSet, HoldsTheBuiltInRangesAndAddsEachOtherCharacterOnce) {
  // Pairs of first and last character, both included, ended by 0; a single character is written as
  // a pair with itself.
  const ImWchar built_in[] = {0x0020, 0x007E, 0x2026, 0x2026, 0};
  GlyphSet glyphs(built_in);
  EXPECT_TRUE(glyphs.holds(U'A'));
  EXPECT_TRUE(glyphs.holds(U'\u2026'));
  EXPECT_FALSE(glyphs.add("plain \u2026 text"));
  EXPECT_TRUE(glyphs.added().empty());
  // True means that something new came in. The plain letters are built in, so three characters are
  // added, and the repeat below adds none.
  EXPECT_TRUE(glyphs.add("na\u00EFve \u65E5\u672C"));
  EXPECT_FALSE(glyphs.add("\u65E5"));
  EXPECT_TRUE(glyphs.holds(U'\u00EF'));
  EXPECT_EQ(glyphs.added(), (std::vector<ImWchar>{0x00EF, 0x65E5, 0x672C}));
}

TEST(GlyphSet, LeavesOutWhatTheToolkitCannotDraw) {
  const ImWchar built_in[] = {0x0020, 0x007E, 0};
  GlyphSet glyphs(built_in);
  // Control characters, a character past U+FFFF, a malformed byte and a lone
  // continuation byte.
  EXPECT_FALSE(glyphs.add("\t\n\u0085\U0001F600\xff\x80"));
  EXPECT_TRUE(glyphs.added().empty());
  EXPECT_FALSE(glyphs.add(U'\U00010000'));
  EXPECT_FALSE(glyphs.holds(U'\U00010000'));
}

TEST(GlyphSet, RangesJoinConsecutiveCharacters) {
  // No characters still give the closing 0, so the list is always terminated.
  EXPECT_EQ(as_ranges(std::vector<ImWchar>{}), (std::vector<ImWchar>{0}));
  // 0x100 to 0x102 join into one pair, while the lone 0x200 becomes a pair of equal ends.
  EXPECT_EQ(as_ranges(std::vector<ImWchar>{0x100, 0x101, 0x102, 0x200, 0x300, 0x301}),
            (std::vector<ImWchar>{0x100, 0x102, 0x200, 0x200, 0x300, 0x301, 0}));
}

TEST(Fonts, TextsInOtherScriptsGetTheirGlyphsInEveryStyle) {
  if (!std::filesystem::exists(fallback_path)) GTEST_SKIP() << "needs " << fallback_path << " (scripts/install-deps.sh)";
  test::HeadlessGui gui;
  ASSERT_TRUE(test::load_program_fonts());
  // Kept to show that a rebuild fills the same font objects instead of replacing them, since
  // pointers to them are held elsewhere.
  std::array<ImFont*, every_style.size()> before{};
  for (std::size_t index = 0; index < every_style.size(); ++index) before[index] = font(every_style[index]);
  EXPECT_EQ(font(TextStyle::Body)->FindGlyphNoFallback(0x65E5), nullptr) << "not built until seen";
  EXPECT_FALSE(rebuild_due());
  sight(other_scripts);
  EXPECT_TRUE(rebuild_due());
  rebuild(*ImGui::GetIO().Fonts);
  EXPECT_FALSE(rebuild_due());
  build_atlas();
  for (std::size_t index = 0; index < every_style.size(); ++index) {
    const ImFont* style = font(every_style[index]);
    EXPECT_EQ(style, before[index]) << "the same font objects, which the frames hold";
    for (const ImWchar character : other_characters) {
      EXPECT_NE(style->FindGlyphNoFallback(character), nullptr) << index << " " << std::hex << character;
    }
    EXPECT_NE(style->FindGlyphNoFallback(0x2026), nullptr) << "the built-in ranges stay";
  }
  // Seen again, nothing is to be built.
  sight(other_scripts);
  EXPECT_FALSE(rebuild_due());
  // A frame draws them.
  gui.frame([] { ImGui::TextUnformatted(other_scripts.data(), other_scripts.data() + other_scripts.size()); });
}

TEST(Fonts, CharactersSeenBeforeTheFontsLoadAreInTheFirstAtlas) {
  test::HeadlessGui gui;
  sight("\u05E9\u05DC\u05D5\u05DD");
  ASSERT_TRUE(test::load_program_fonts());
  // The sighted letters were taken in at loading, so nothing is left to rebuild.
  EXPECT_FALSE(rebuild_due());
  EXPECT_NE(font(TextStyle::Monospace)->FindGlyphNoFallback(0x05E9), nullptr)
      << "DejaVu Sans stands behind the monospace face, which has no Hebrew";
}

}  // namespace
}  // namespace brevik::fonts
