/*
 * Drives a text editor widget through simulated keys, typing and clicks, one drawn frame at a
 * time, and checks the edited string together with the editor's state. The test owns `text`; the
 * editor changes it in place while being shown and reports through `last` what that one frame did,
 * so a change flag is gone on the next frame. Tests set the text, take the focus, place the caret
 * or a selection, then send input, in that order. Positions count characters of the full text, not
 * bytes and not the shown part of a folded view.
 */
#include "editor_fixture.hpp"

#include "kestrune/chars.hpp"
#include "kestrune/widget.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kestrune::testing;

// GoogleTest builds a new object for each test, so carets, folds, search terms and suggestions
// never carry over from one test to the next.
class TextEditorTest : public ::testing::Test, protected EditorFixture {};

TEST_F(TextEditorTest, TypingGoesIntoTheTextAtTheCaret) {
  text = "hello world";
  focus();
  place(5);
  type(",");
  EXPECT_EQ(text, "hello, world");
  EXPECT_TRUE(last.changed);
  EXPECT_EQ(editor.caret, 6u);
  // A frame without input: the flag belongs to the frame that made the edit and must not stick.
  frame();
  EXPECT_FALSE(last.changed);
}

// Typed text and Tab have other takers in the same interface, so an unfocused editor must neither
// apply them nor use them up.
TEST_F(TextEditorTest, WithoutFocusKeysAndTypingAreLeftAlone) {
  text = "abc";
  frame();
  gui.type_text("x");
  gui.press_key(SDLK_TAB);
  frame();
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(changed_any);
  EXPECT_TRUE(gui.widgets().input().has_text());  // still there for others
}

TEST_F(TextEditorTest, ATypedCharacterGoesToEveryCaret) {
  text = "one\ntwo\nsix\nten";
  focus();
  place(3);
  // Each press adds a caret one line below the lowest one, at column 3, while the main caret stays
  // at 3. Lines start at 4, 8 and 12, hence 7, 11 and 15.
  for (int i = 0; i < 3; ++i) press(SDLK_DOWN, ctrl_shift);
  ASSERT_EQ(editor.carets, (std::vector<std::size_t>{7, 11, 15}));
  type("!");
  EXPECT_EQ(text, "one!\ntwo!\nsix!\nten!");
  EXPECT_TRUE(last.changed);
  EXPECT_EQ(editor.caret, 4u);
  // Each caret moves by its own insertion and by those before it: 7+2, 11+3 and 15+4.
  EXPECT_EQ(editor.carets, (std::vector<std::size_t>{9, 14, 19}));
  press(SDLK_BACKSPACE);
  EXPECT_EQ(text, "one\ntwo\nsix\nten");
  press(SDLK_ESCAPE);
  EXPECT_TRUE(editor.carets.empty());
}

TEST_F(TextEditorTest, ExtraCaretsMoveTogether) {
  text = "long line\nab\ncd";
  focus();
  place(8);
  press(SDLK_DOWN, ctrl_shift);  // onto the short line: its end
  EXPECT_EQ(editor.carets, (std::vector<std::size_t>{12}));
  // Both carets go to their own line's end: the main one from 8 to 9, while the extra one is
  // already at 12.
  press(SDLK_END);
  EXPECT_EQ(editor.caret, 9u);
  EXPECT_EQ(editor.carets, (std::vector<std::size_t>{12}));
  press(SDLK_UP, alt);  // with extra carets Alt+Up moves the carets, not the line
  EXPECT_EQ(text, "long line\nab\ncd");
  // On the first line, up goes to the start of the text. The extra caret leaves line "ab" at
  // column 2 and lands at 2.
  EXPECT_EQ(editor.caret, 0u);
  EXPECT_EQ(editor.carets, (std::vector<std::size_t>{2}));
  press(SDLK_LEFT);
  EXPECT_EQ(editor.caret, 0u);
  EXPECT_EQ(editor.carets, (std::vector<std::size_t>{1}));
  press(SDLK_LEFT);  // lands on the caret: dropped
  EXPECT_TRUE(editor.carets.empty());
}

// The caret travels with its line: 8 is column 2 of "second", which then starts at 0. The idle
// frame afterwards catches a swap that is undone or applied twice by the next draw.
TEST_F(TextEditorTest, AltUpSwapsTwoLinesAndTheSwapStays) {
  text = "first\nsecond\nthird";
  focus();
  place(8);
  press(SDLK_UP, alt);
  EXPECT_EQ(text, "second\nfirst\nthird");
  EXPECT_TRUE(last.changed);
  EXPECT_EQ(editor.caret, 2u);
  frame();
  EXPECT_EQ(text, "second\nfirst\nthird");
  EXPECT_FALSE(last.changed);
  EXPECT_EQ(editor.caret, 2u);
  press(SDLK_DOWN, alt_shift);  // the paragraph is the whole text: nothing below it
  EXPECT_EQ(text, "second\nfirst\nthird");
}

// Folding may only alter what is shown. The four-byte character and the "\r\n" ending would expose
// a text rebuilt from its lines with a byte lost or an ending normalised.
TEST_F(TextEditorTest, FoldAndUnfoldGiveTheTextBackByteForByte) {
  text = "# Songs\nsong a\n\xF0\x9F\x8E\xB5 tune\n# Layers\nlead\r\n";
  const std::string original = text;
  focus();
  place(10);
  press(SDLK_PERIOD, ctrl);
  EXPECT_TRUE(editor.is_folded(0));
  // The caret was at 10, inside the body that is now hidden, so it moves to the heading.
  EXPECT_EQ(editor.caret, 0u);
  frame();
  EXPECT_EQ(text, original);
  EXPECT_FALSE(changed_any);
  press(SDLK_PERIOD, ctrl);
  EXPECT_FALSE(editor.is_folded(0));
  frame();
  EXPECT_EQ(text, original);
  EXPECT_FALSE(changed_any);
}

TEST_F(TextEditorTest, TypingInAFoldedViewKeepsTheFoldedBody) {
  text = "# A\nhidden\n# B\nshown";
  focus();
  place(0);
  press(SDLK_PERIOD, ctrl);
  ASSERT_TRUE(editor.is_folded(0));
  // Arrows without extra carets belong to the text area: no reveal.
  for (int i = 0; i < 3; ++i) press(SDLK_RIGHT);
  type("!");
  EXPECT_EQ(text, "# A!\nhidden\n# B\nshown");
  // The caret sits just after the "!" on the heading, and the insertion must not open the fold.
  EXPECT_EQ(editor.caret, 4u);
  EXPECT_TRUE(editor.is_folded(0));
  // The end of the shown text is the end of "shown", after the hidden line.
  press(SDLK_END, ctrl);
  type("?");
  EXPECT_EQ(text, "# A!\nhidden\n# B\nshown?");
}

// Carets spread in a folded view stay in one coordinate space: every one lands in
// the right place of the full text.
TEST_F(TextEditorTest, ExtraCaretsTypeCorrectlyInAFoldedView) {
  text = "# A\nbody\n# B\nx\n# C\ny";
  focus();
  press(SDLK_PERIOD, ctrl);
  ASSERT_TRUE(editor.is_folded(0));
  place(11);  // "# B", after the hash and space... in full positions
  // Starting at column 2 of "# B", the first press stops at the end of "x", column 1. The second
  // goes on from that column, not from 2, which is why the last line becomes "## C" and not "#
  // #C".
  press(SDLK_DOWN, ctrl_shift);
  press(SDLK_DOWN, ctrl_shift);
  ASSERT_EQ(editor.carets.size(), 2u);
  type("#");
  EXPECT_EQ(text, "# A\nbody\n# #B\nx#\n## C\ny");
  EXPECT_TRUE(last.changed);
  EXPECT_LE(editor.caret, kestrune::chars::count(text));
}

TEST_F(TextEditorTest, ACharacterAboveTheBasicPlaneSurvivesEdits) {
  text = "note \xF0\x9F\x8E\xB5 here\nsecond";
  focus();
  // The four-byte note counts as one position. Counted in bytes, the line would end at 14.
  place(11);  // end of the first line
  type("!");
  press(SDLK_HOME);
  press(SDLK_RIGHT);
  press(SDLK_BACKSPACE);
  EXPECT_EQ(text, "ote \xF0\x9F\x8E\xB5 here!\nsecond");
  EXPECT_TRUE(changed_any);
}

TEST_F(TextEditorTest, EnterKeepsIndentationAndTabIndents) {
  text = "  item";
  focus();
  place(6);
  press(SDLK_RETURN);
  EXPECT_EQ(text, "  item\n  ");
  EXPECT_EQ(editor.caret, 9u);
  // Four spaces go in at the caret, and Shift+Tab takes four away, leaving the two that Enter
  // copied from the line above.
  press(SDLK_TAB);
  EXPECT_EQ(text, "  item\n      ");
  press(SDLK_TAB, shift);
  EXPECT_EQ(text, "  item\n  ");
  place(0, 9);
  // With a selection over both lines, Tab indents each of them instead of replacing the selected
  // text.
  press(SDLK_TAB);
  EXPECT_EQ(text, "      item\n      ");
}

TEST_F(TextEditorTest, CtrlBackspaceDeletesExactlyTheSelection) {
  text = "abc def ghi";
  focus();
  place(7, 4);
  press(SDLK_BACKSPACE, ctrl);
  EXPECT_EQ(text, "abc  ghi");
  EXPECT_EQ(editor.caret, 4u);
  // Without a selection the same key deletes back over white space and one word: from 4 to 0,
  // taking "abc " and leaving the second space.
  press(SDLK_BACKSPACE, ctrl);
  EXPECT_EQ(text, " ghi");
}

TEST_F(TextEditorTest, WordSkipAndCaseChanges) {
  text = "fooBar baz\n\n\nnext word";
  focus();
  place(0, 10);
  // The selection grows with its text, from 10 characters to 11, because "fooBar" gains an
  // underscore.
  press(SDLK_s, alt_shift);
  EXPECT_EQ(text, "foo_bar_baz\n\n\nnext word");
  EXPECT_EQ(editor.anchor, 0u);
  EXPECT_EQ(editor.caret, 11u);
  place(11);
  press(SDLK_RIGHT, ctrl);  // over the empty lines to the end of the next word
  EXPECT_EQ(editor.caret, 18u);
  press(SDLK_LEFT, ctrl_shift);
  EXPECT_EQ(editor.caret, 14u);
  EXPECT_EQ(editor.anchor, 18u);
  press(SDLK_u, alt);
  EXPECT_EQ(text, "foo_bar_baz\n\n\nNEXT word");
  place(15);
  // The caret is inside "NEXT", which changes places with the word after it.
  press(SDLK_RIGHT, alt);
  EXPECT_EQ(text, "foo_bar_baz\n\n\nword NEXT");
}

TEST_F(TextEditorTest, CompletionOffersAGhostThatTabAccepts) {
  text = "alpha ";
  focus();
  place(6);
  type("al");
  ASSERT_TRUE(editor.suggest.shown);
  EXPECT_EQ(editor.suggest.ghost(), "pha");
  // An offered ghost takes precedence over indenting, so no spaces are inserted.
  press(SDLK_TAB);
  EXPECT_EQ(text, "alpha alpha");
  EXPECT_EQ(editor.caret, 11u);
}

TEST_F(TextEditorTest, TheSuggestionListIsSteppedAndAccepted) {
  text = "node note notation ";
  focus();
  place(19);
  type("no");
  ASSERT_TRUE(editor.suggest.is_list());
  press(SDLK_DOWN);
  EXPECT_EQ(editor.suggest.selected, 1u);
  press(SDLK_RETURN);
  // The order of the candidates is left open: the word is read from the list, which still has to
  // hold them after Enter.
  EXPECT_EQ(text, "node note notation " + editor.suggest.candidates[1].word);
  EXPECT_EQ(text.find('\n'), std::string::npos);

  type(" no");
  ASSERT_TRUE(editor.suggest.is_list());
  EXPECT_EQ(editor.suggest.selected, 0u);
  const std::size_t caret = editor.caret;
  press(SDLK_UP);  // on the first row: hides the list, the caret stays
  EXPECT_FALSE(editor.suggest.shown);
  EXPECT_TRUE(editor.suggest.suppressed);
  EXPECT_EQ(editor.caret, caret);
}

TEST_F(TextEditorTest, EscapeDropsCaretsFirstThenHidesTheGhost) {
  text = "alpha \nx";
  focus();
  place(6);
  press(SDLK_DOWN, ctrl_shift);
  type("al");
  ASSERT_TRUE(editor.suggest.has_ghost());
  // One Escape undoes one thing. Were both cleared at once, the ghost would be lost when only the
  // extra carets were meant to go.
  press(SDLK_ESCAPE);
  EXPECT_TRUE(editor.carets.empty());
  EXPECT_TRUE(editor.suggest.has_ghost());
  press(SDLK_ESCAPE);
  EXPECT_FALSE(editor.suggest.shown);
}

TEST_F(TextEditorTest, FindSelectsTheNextMatchThroughTheBarsKeys) {
  text = "one foo two Foo";
  focus();
  place(0);
  press(SDLK_f, ctrl);
  ASSERT_TRUE(editor.search.is_open);
  frame();  // the find field takes the keys
  EXPECT_FALSE(editor.has_focus());
  type("foo");
  EXPECT_EQ(editor.search.query, "foo");
  press(SDLK_TAB);
  // A match is selected backwards, with the caret at its start. The second one, "Foo" at 12, shows
  // that case is ignored.
  EXPECT_EQ(editor.anchor, 7u);
  EXPECT_EQ(editor.caret, 4u);
  press(SDLK_TAB);
  EXPECT_EQ(editor.caret, 12u);
  EXPECT_GT(gui.vertices_with_colour(kestrune::widget::match_fill()), 0u);
  // No match follows 12, so the search wraps round to the one at 4.
  press(SDLK_RETURN);  // find-only: the next match, and the bar closes
  EXPECT_EQ(editor.caret, 4u);
  EXPECT_FALSE(editor.search.is_open);
  EXPECT_EQ(text, "one foo two Foo");
}

TEST_F(TextEditorTest, ReplaceAllThroughTheBarsKeys) {
  text = "aaa and AAA";
  focus();
  place(0, 2);
  press(SDLK_h, ctrl);  // the selection becomes the query
  ASSERT_TRUE(editor.search.is_open);
  EXPECT_TRUE(editor.search.replace_mode);
  EXPECT_EQ(editor.search.query, "aa");
  editor.search.replacement = "b";
  frame();
  press(SDLK_RETURN, ctrl);
  // Matches do not overlap: "aaa" gives one "aa" and a left-over "a". "AAA" matches too, and its
  // left-over keeps its case.
  EXPECT_EQ(text, "ba and bA");
  EXPECT_TRUE(last.changed);
  EXPECT_FALSE(editor.search.is_open);
}

TEST_F(TextEditorTest, ACaretOnEachMatch) {
  text = "foo bar foo";
  focus();
  press(SDLK_f, ctrl);
  frame();
  type("foo");
  // In find-only mode Ctrl+Enter sets carets at the match ends, 3 and 11, where plain Enter would
  // select one match.
  press(SDLK_RETURN, ctrl);
  EXPECT_EQ(editor.caret, 3u);
  EXPECT_EQ(editor.carets, (std::vector<std::size_t>{11}));
  EXPECT_FALSE(editor.search.is_open);
}

TEST_F(TextEditorTest, AJumpIntoAFoldedSectionUnfoldsIt) {
  text = "# A\n## B\nneedle\n# C";
  focus();
  press(SDLK_PERIOD, ctrl);
  ASSERT_TRUE(editor.is_folded(0));
  editor.set_search_terms("needle", "");
  // The match lies two headings deep, so the outer fold has to open before the caret can be shown
  // there.
  press(SDLK_g, ctrl);
  EXPECT_FALSE(editor.is_folded(0));
  EXPECT_EQ(editor.caret, 9u);
  EXPECT_EQ(editor.anchor, 15u);
}

TEST_F(TextEditorTest, PageDownMovesTheCaretByAPage) {
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
  focus();
  place(0);
  press(SDLK_PAGEDOWN);
  EXPECT_GT(editor.caret, 100u);
  EXPECT_EQ(editor.caret, editor.anchor);
  const std::size_t after_page = editor.caret;
  press(SDLK_PAGEUP, shift);
  EXPECT_EQ(editor.caret, 0u);
  EXPECT_EQ(editor.anchor, after_page);
}

TEST_F(TextEditorTest, ClicksPlaceTheCaretAndAltClickLeavesOneBehind) {
  text = "first line\nsecond line";
  frame();
  // The rectangle is known only after a first frame. The click callbacks repeat the window's
  // position and size so that this origin stays valid.
  const ImVec2 origin = last.response.rect.Min;
  const float row = ImGui::GetTextLineHeight();
  gui.click(ImVec2(origin.x + 1, origin.y + row * 1.5f), [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(900, 600));
    ImGui::Begin("editor under test", nullptr, ImGuiWindowFlags_NoMove);
    last = editor.show(text);
    ImGui::End();
  });
  EXPECT_TRUE(editor.has_focus());
  EXPECT_EQ(editor.caret, 11u);
  // Alt has to be down before the click, or the click would only move the caret and leave none at
  // 11.
  gui.hold_key(SDLK_LALT, alt);
  gui.click(ImVec2(origin.x + 1, origin.y + row * 0.5f), [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(900, 600));
    ImGui::Begin("editor under test", nullptr, ImGuiWindowFlags_NoMove);
    last = editor.show(text);
    ImGui::End();
  });
  EXPECT_EQ(editor.caret, 0u);
  EXPECT_EQ(editor.carets, (std::vector<std::size_t>{11}));
}

}  // namespace
