/*
 * Checks text layout: rows reused from an earlier layout, conversion between character index, byte
 * offset and screen point, and the width of the line number gutter. The layouts and measurements
 * run inside a headless frame, where ImGui has a current font and style.
 */
#include "kestrune/draw.hpp"
#include "kestrune/galley.hpp"

#include "tavrin_test/headless_gui.hpp"

#include <gtest/gtest.h>

namespace {

using kestrune::draw::Galley;
using kestrune::draw::LayoutMemo;

void expect_same_rows(const Galley& a, const Galley& b, const std::string& text) {
  // A fatal assertion leaves only this helper, which is enough to keep the loop below from
  // indexing past the shorter list.
  ASSERT_EQ(a.rows().size(), b.rows().size()) << text;
  for (std::size_t i = 0; i < a.rows().size(); ++i) {
    const auto& x = a.rows()[i];
    const auto& y = b.rows()[i];
    EXPECT_EQ(std::tie(x.byte_begin, x.byte_end, x.char_begin, x.char_end, x.ends_line, x.top),
              std::tie(y.byte_begin, y.byte_end, y.char_begin, y.char_end, y.ends_line, y.top))
        << text << " row " << i;
  }
  EXPECT_EQ(a.char_count(), b.char_count());
}

// A layout built on the last one must equal one built from nothing.
TEST(Galley, ReusedRowsEqualAFreshLayout) {
  tavrin::test::HeadlessGui gui;
  // Each version is laid out on top of the one before, so the order matters: a changed middle
  // line, multi-byte text with empty lines, a shrink to one line, empty text, a deleted line and a
  // changed first line.
  const std::vector<std::string> versions{
      "one\ntwo\nthree", "one\ntwo!\nthree", "one\nt\xC3\xA9o!\n\nthree\n", "x", "", "a\nb\nc\nd", "a\nc\nd",
      "new start a\nc\nd"};
  for (const float wrap : {std::numeric_limits<float>::infinity(), 30.0f}) {
    gui.frame([&] {
      // A new memo for each wrap width, so that no rows carry over from the other width.
      LayoutMemo memo;
      for (const std::string& text : versions) {
        const Galley reused(kestrune::draw::layout_job(text, nullptr, wrap), &memo);
        const Galley fresh(kestrune::draw::layout_job(text, nullptr, wrap));
        expect_same_rows(reused, fresh, text);
        // Stored only after the comparison, so the next version builds on this one.
        reused.remember(memo);
      }
    });
  }
}

TEST(Galley, PositionsAndPoints) {
  tavrin::test::HeadlessGui gui;
  gui.frame([&] {
    const std::string text = "ab\n\xF0\x9F\x8E\xB5x";
    const Galley galley(kestrune::draw::layout_job(text, nullptr, std::numeric_limits<float>::infinity()));
    // The emoji is one character but four bytes: 3 bytes for "ab" and the line feed plus 4 gives
    // 7, while the index is 3 + 1 = 4.
    EXPECT_EQ(galley.to_byte(4), 7u);
    EXPECT_EQ(galley.to_index(7), 4u);
    const ImRect box = galley.cursor_rect(4);
    EXPECT_EQ(galley.cursor_at(ImVec2(box.Min.x + 0.1f, box.Min.y + 1.0f)), 4u);
    // A point above the text and far to the right goes to the end of the first row.
    EXPECT_EQ(galley.cursor_at(ImVec2(500.0f, -40.0f)), 2u);
    EXPECT_GT(box.Min.x, 0.0f);  // the emoji takes a box's width
  });
}

TEST(Gutter, OneDigitMoreForTheTenthLine) {
  tavrin::test::HeadlessGui gui;
  gui.frame([&] {
    const float zero = ImGui::GetFont()->GetCharAdvance(U'0');
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The width is the number of digits in the last line number times the width of "0", plus one
    // item spacing.
    EXPECT_NEAR(kestrune::draw::gutter_width(9), zero + spacing, 1.0f / 32.0f);
    EXPECT_NEAR(kestrune::draw::gutter_width(10), 2 * zero + spacing, 1.0f / 32.0f);
    EXPECT_NEAR(kestrune::draw::gutter_width(1000), 4 * zero + spacing, 1.0f / 32.0f);
  });
}

}  // namespace
