/*
 * Checks the drag value, the slider and the number field, from the parsing and scale functions up
 * to whole edits played with pointer and keys. The NumberControls fixture draws a control at one
 * fixed place, and its view adds up the changes and ends that the control reports. Input is queued
 * on the headless gui and takes effect in the next frame, so the order of inputs and frames is
 * part of each test. The last tests read the draw data, to see whether a row wraps and whether a
 * value stays legible over the slider's handle.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brevik/accent/accent.hpp"
#include "brevik/accent/colour.hpp"
#include "brevik/accent/theme.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/controls/number_field.hpp"
#include "brevik/controls/slider.hpp"
#include "brevik/panel.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace brevik::controls {
namespace {

namespace test = tavrin::test;

// Stands for "no value" in the tables below. It never equals itself, so it has to be tested with
// isnan.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(ParseTyped, TakesOnlyWholeFiniteNumbers) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  // An empty expectation means refused. Leading spaces and a single plus pass; hexadecimal, a
  // decimal comma, trailing letters and a number too large for a double, such as 1e400, do not.
  const Case cases[] = {
      {"3.5", 3.5},   {"  -2 ", -2.0},    {"+4", 4.0},        {"1e30", 1e30},           {"-1e30", -1e30},
      {"nan", {}},    {"-nan", {}},       {"inf", {}},        {"-infinity", {}},        {"1e400", {}},
      {"abc", {}},    {"", {}},           {"   ", {}},        {"3.5x", {}},             {"0x10", {}},
      {"1,5", {}},    {"+-1", {}},        {"--1", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_typed(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Shown, PrefixDecimalsSuffixAndHugeValues) {
  EXPECT_EQ(shown(2.5, {1, "\u00d7", " bpm"}), "\u00d72.5 bpm");
  EXPECT_EQ(shown(3.0, {0}), "3");
  // A huge value switches to exponent form and keeps the 3 decimals there, so it does not run to
  // thirty digits.
  EXPECT_EQ(shown(1e30, {3}), "1.000e+30");
  EXPECT_EQ(shown(std::nan(""), {3}), "nan");
  EXPECT_EQ(exact_text(0.1f), "0.1") << "a single-precision value starts its typed edit from its own shortest text";
  // Exact equality: the text must carry enough digits to give the same double back.
  EXPECT_EQ(parse_typed(exact_text(0.1)), 0.1);
}

TEST(SliderScale, LogarithmicAndLinearMapping) {
  const SliderOptions log{.min = 20.0, .max = 20000.0, .scale = SliderScale::Logarithmic};
  EXPECT_DOUBLE_EQ(slider_fraction(20.0, log), 0.0);
  EXPECT_DOUBLE_EQ(slider_fraction(20000.0, log), 1.0);
  EXPECT_NEAR(slider_fraction(std::sqrt(20.0 * 20000.0), log), 0.5, 1e-12);
  // The place is ln(value / min) / ln(max / min): for 200 that is ln 10 / ln 1000, one third. The
  // middle of the track is therefore the geometric mean, about 632, not 10010.
  EXPECT_NEAR(slider_fraction(200.0, log), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(slider_value(0.5, log), std::sqrt(20.0 * 20000.0), 1e-9);
  EXPECT_NEAR(slider_value(2.0 / 3.0, log), 2000.0, 1e-9);
  EXPECT_DOUBLE_EQ(slider_value(1.0, log), 20000.0);
  EXPECT_DOUBLE_EQ(slider_fraction(1e9, log), 1.0) << "outside the range the handle rests at the end";
  // A negative value has no logarithm, so it has to be caught before the mapping; no number at all
  // rests at the start as well.
  EXPECT_DOUBLE_EQ(slider_fraction(-5.0, log), 0.0);
  EXPECT_DOUBLE_EQ(slider_fraction(std::nan(""), log), 0.0);

  const SliderOptions linear{.min = -1.0, .max = 1.0};
  EXPECT_DOUBLE_EQ(slider_fraction(0.0, linear), 0.5);
  // A quarter of the way along a length of 2 from -1: -1 + 0.25 * 2 = -0.5.
  EXPECT_DOUBLE_EQ(slider_value(0.25, linear), -0.5);
}

// A logarithmic track over every kind of range: above 0, below 0 (mirrored), from 0
// (linear within the last shown digit of 0), across 0, reversed, and of no length.
TEST(SliderScale, LogarithmicTracksOverEveryRange) {
  // The decimals matter to the mapping and not just to the text: they set how close to 0 the track
  // turns linear.
  const auto log = [](double min, double max, int decimals) {
    return SliderOptions{.min = min, .max = max, .scale = SliderScale::Logarithmic, .format = {.decimals = decimals}};
  };
  struct Case {
    const char* range;
    SliderOptions options;
    double value;
    double fraction;
  };
  // For tracks touching 0 the fractions follow ln(1 + v / d) / ln(1 + max / d), with d the last
  // shown digit. From 0 to 10 with 3 decimals, 0.01 gives ln 11 / ln 10001 = 0.2603. Across 0 each
  // side has half the track: 10 in -100 to 100 with whole numbers lies at 0.5 + 0.5 * ln 11 / ln
  // 101 = 0.7598.
  const Case cases[] = {
      {"20 to 20000", log(20, 20000, 3), 200.0, 1.0 / 3.0},
      {"-1000 to -1", log(-1000, -1, 3), -10.0, 2.0 / 3.0},
      {"-1000 to -1", log(-1000, -1, 3), -1000.0, 0.0},
      {"0 to 10", log(0, 10, 3), 0.0, 0.0},
      {"0 to 10", log(0, 10, 3), 0.01, 0.2603453447672145},
      {"0 to 10", log(0, 10, 3), 1.0, 0.7501003756656573},
      {"0 to 10", log(0, 10, 3), 10.0, 1.0},
      {"0 to 1, two decimals", log(0, 1, 2), 0.5, 0.8519443031609923},
      {"-100 to 100, whole", log(-100, 100, 0), 0.0, 0.5},
      {"-100 to 100, whole", log(-100, 100, 0), 10.0, 0.7597868532412203},
      {"-100 to 100, whole", log(-100, 100, 0), -10.0, 1.0 - 0.7597868532412203},
      {"-10 to 0", log(-10, 0, 3), -1.0, 1.0 - 0.7501003756656573},
      {"10 to 0, reversed", log(10, 0, 3), 1.0, 1.0 - 0.7501003756656573},
      {"5 to 5", log(5, 5, 3), 5.0, 0.0},
      {"0 to 10, below the range", log(0, 10, 3), -4.0, 0.0},
      {"-100 to 100, above the range", log(-100, 100, 0), 1e30, 1.0},
      {"0 to 10, no number", log(0, 10, 3), std::nan(""), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    EXPECT_NEAR(slider_fraction(c.value, c.options), c.fraction, 1e-12) << c.value;
    // The way back is checked only where it exists: a track of no length has one value for every
    // place, and NaN has no place of its own.
    if (c.options.min == c.options.max || !std::isfinite(c.value)) continue;
    // The bounds are sorted first because std::clamp needs the lower one first and a reversed
    // range has them swapped. A value outside comes back as the nearest bound: 1e30 as 100.
    const double inside = std::clamp(c.value, std::min(c.options.min, c.options.max),
                                     std::max(c.options.min, c.options.max));
    // The tolerance is relative for values above 1 and a plain 1e-9 below, where a relative one
    // would shrink to nothing at 0.
    EXPECT_NEAR(slider_value(c.fraction, c.options), inside, 1e-9 * std::max(1.0, std::fabs(inside)))
        << "the place on the track gives the value back";
  }
}

// Along every kind of logarithmic track the value rises with the place on it, stays
// within the range and ends exactly at the bounds.
TEST(SliderScale, LogarithmicTracksRiseFromBoundToBound) {
  const std::pair<double, double> ranges[] = {{20, 20000}, {-1000, -1}, {0, 10}, {-10, 0}, {-100, 100}, {-1, 1e6}};
  for (const auto& [min, max] : ranges) {
    const SliderOptions options{.min = min, .max = max, .scale = SliderScale::Logarithmic};
    SCOPED_TRACE(testing::Message() << min << " to " << max);
    // Compared exactly, so rounding in the logarithm must not leave the ends a hair off the
    // bounds.
    EXPECT_EQ(slider_value(0.0, options), min);
    EXPECT_EQ(slider_value(1.0, options), max);
    double last = min;
    for (int step = 1; step <= 1000; ++step) {
      const double value = slider_value(step / 1000.0, options);
      // Starting from min, this also keeps every value from falling below the lower bound.
      ASSERT_GE(value, last) << step;
      ASSERT_LE(value, max) << step;
      last = value;
    }
  }
}

// One control drawn at a known place of a full-window frame.
class NumberControls : public ::testing::Test {
 protected:
  using Control = std::function<Edit()>;

  // The returned frame holds its own copy of the control, but what the control captured by
  // reference must outlive it, as must the fixture.
  std::function<void()> view(const Control& control) {
    return [this, control] {
      fill_window("controls", [&](const Rect&) {
        // With the width set below, the control spans x from 20 to 220; the pointer positions in
        // the tests count on it.
        ImGui::SetCursorScreenPos({20.0f, 20.0f});
        ImGui::PushItemWidth(200.0f);
        const Edit edit = control();
        ImGui::PopItemWidth();
        // Adds 1 for each frame that reports a change, so the count tells one commit from repeated
        // ones.
        changes += edit.changed;
        ends += edit.ended;
      });
    };
  }

  // Half of the 200-pixel width from the left edge at 20 gives 120; 30 is 10 below the top.
  ImVec2 centre() const { return {120.0f, 30.0f}; }

  // Ctrl goes down a frame before the button and is let go only with it, so both the press and the
  // release count as Ctrl+click.
  void ctrl_click(const std::function<void()>& frame) {
    gui.move_pointer(centre());
    gui.frame(frame);
    gui.hold_key(SDLK_LCTRL, {.ctrl = true});
    gui.frame(frame);
    gui.set_button(ImGuiMouseButton_Left, true);
    gui.frame(frame);
    gui.set_button(ImGuiMouseButton_Left, false);
    gui.release_key(SDLK_LCTRL);
    gui.frame(frame);
  }

  // Ctrl+click opens the text box; the text replaces the selected number; Enter.
  void type_into(const std::function<void()>& frame, const std::string& text, bool open_by_ctrl_click = true) {
    if (open_by_ctrl_click) {
      ctrl_click(frame);
    } else {
      gui.click(centre(), frame);
    }
    // Two frames pass before the typing, so that the box is open and its number selected when the
    // text arrives.
    gui.frame(frame);
    gui.frame(frame);
    // Typing nothing would leave the old number in the box; Backspace deletes the selection and so
    // commits an empty text.
    if (text.empty()) {
      gui.press_key(SDLK_BACKSPACE);
    } else {
      gui.type_text(text);
    }
    gui.frame(frame);
    // The typed text gets a frame of its own before Enter, and two frames follow for the commit to
    // reach the value.
    gui.press_key(SDLK_RETURN);
    gui.frame(frame);
    gui.frame(frame);
  }

  test::HeadlessGui gui;
  // Both counts run on through a whole test, so a test with several cases must reset them itself.
  int changes = 0;
  int ends = 0;
};

struct TypedCase {
  const char* text;
  float expected;  // the value after the commit; NaN: left as it was
};

// The control's range is 0 to 10 and the value starts at 5.
const TypedCase typed_cases[] = {
    {"1e30", 10.0f}, {"-1e30", 0.0f}, {"nan", nan}, {"inf", nan}, {"-inf", nan},
    {"abc", nan},    {"", nan},       {"42", 10.0f}, {"-3", 0.0f}, {"2.5", 2.5f},
};

void expect_typed(float value, const TypedCase& c, int changes) {
  // A refused text leaves the starting 5 and must report no change; any other case must report
  // exactly one, also when clamped: "42" gives 10 once.
  const float expected = std::isnan(c.expected) ? 5.0f : c.expected;
  EXPECT_EQ(value, expected) << '"' << c.text << '"';
  EXPECT_EQ(changes, expected != 5.0f ? 1 : 0) << '"' << c.text << '"';
}

// The three number controls over a value in 0 to 10; the drag and the slider open
// their text box by Ctrl+click, the field is clicked into.
struct TypedControl {
  const char* name;
  // False for the field, which a plain click opens.
  bool ctrl_click;
  // The value is passed by reference, so the control writes the caller's variable, and the Edit
  // tells what happened in that frame.
  std::function<Edit(uikit::WidgetId, float&)> draw;
};

const TypedControl typed_controls[] = {
    {"drag", true, [](uikit::WidgetId id, float& value) { return drag_value(id, value, {.speed = 0.1, .range = {0.0, 10.0}}); }},
    {"slider", true, [](uikit::WidgetId id, float& value) { return slider(id, value, {.min = 0.0, .max = 10.0}); }},
    {"field", false, [](uikit::WidgetId id, float& value) { return number_field(id, value, {.range = {0.0, 10.0}}); }},
};

TEST_F(NumberControls, TypedNumbersIntoEveryNumberControl) {
  for (const TypedControl& control : typed_controls) {
    SCOPED_TRACE(control.name);
    for (const TypedCase& c : typed_cases) {
      float value = 5.0f;
      // Reset because all cases share one fixture and expect_typed counts a single commit.
      changes = 0;
      // The text is part of the id, so each case gets a widget of its own with no editing state
      // left from the case before.
      const uikit::WidgetId id = uikit::WidgetId::of(control.name).with(c.text);
      type_into(view([&] { return control.draw(id, value); }), c.text, control.ctrl_click);
      expect_typed(value, c, changes);
    }
  }
}

// The first press of a double click moves the handle to the pointer; the second
// opens the text box on the value as it was, so nothing is left changed.
TEST_F(NumberControls, ADoubleClickOnASliderOpensItsBoxOnTheValueAsItWas) {
  float value = 5.0f;
  const auto frame = view([&] { return slider(uikit::WidgetId::of("double"), value, {.min = 0.0, .max = 10.0}); });
  // At (40 - 20) / 200 = 0.1 of the track, so one press brings the value from 5 to about 1.
  const ImVec2 near_left{40.0f, 30.0f};
  gui.move_pointer(near_left);
  gui.frame(frame);
  gui.click(near_left, frame);
  ASSERT_LT(value, 2.0f) << "a single press moves the value to the pointer";
  // Follows at once without idle frames, so it counts as the second click of a double click.
  gui.click(near_left, frame);
  EXPECT_EQ(value, 5.0f) << "the double click puts the value back before the box opens";
  gui.frame(frame);
  gui.frame(frame);
  gui.type_text("7");
  gui.frame(frame);
  gui.press_key(SDLK_RETURN);
  gui.frame(frame);
  gui.frame(frame);
  EXPECT_EQ(value, 7.0f) << "the box that opened takes the typed number";
}

TEST_F(NumberControls, ALiveSliderTakesATypedValueOutsideItsRange) {
  float value = 1.0f;
  type_into(view([&] { return slider(uikit::WidgetId::of("live"), value, {.max = 2.0, .keep_typed_outside = true}); }),
            "7");
  // 7 stays although the slider ends at 2, since keep_typed_outside lifts the clamp for typed
  // numbers.
  EXPECT_EQ(value, 7.0f);
  float refused = 1.0f;
  type_into(view([&] { return slider(uikit::WidgetId::of("live nan"), refused, {.max = 2.0, .keep_typed_outside = true}); }),
            "nan");
  // Lifting the clamp does not let in what is no finite number.
  EXPECT_EQ(refused, 1.0f);
}

TEST_F(NumberControls, TypedNumbersAreFittedToTheValuesType) {
  float open_float = 0.0f;
  type_into(view([&] { return drag_value(uikit::WidgetId::of("float"), open_float); }), "1e39");
  // 1e39 is a fine double but beyond the largest float; it must end at FLT_MAX and not become
  // infinite.
  EXPECT_EQ(open_float, FLT_MAX);
  int whole = 0;
  type_into(view([&] { return drag_value(uikit::WidgetId::of("int"), whole); }), "2.6");
  // Rounded to the nearest whole number; cutting off would give 2.
  EXPECT_EQ(whole, 3);
  type_into(view([&] { return drag_value(uikit::WidgetId::of("int"), whole); }), "-1e30");
  // Far outside the range of int, where a plain cast would be undefined, so the value stops at the
  // type's lowest.
  EXPECT_EQ(whole, INT_MIN);
  std::uint32_t seed = 7;
  type_into(view([&] { return drag_value(uikit::WidgetId::of("seed"), seed); }), "-4");
  // A negative number stops at 0 in an unsigned type and does not wrap around to a huge one.
  EXPECT_EQ(seed, 0u);
}

TEST_F(NumberControls, AnUntouchedCommitKeepsAValueTheTextRounds) {
  float value = 0.123456f;
  changes = 0;
  const auto frame = view([&] { return number_field(uikit::WidgetId::of("rounded"), value); });
  // Opens the box and commits without typing; the value must not be replaced by a reading of its
  // own text.
  gui.click(centre(), frame);
  gui.frame(frame);
  gui.press_key(SDLK_RETURN);
  gui.frame(frame);
  gui.frame(frame);
  EXPECT_EQ(value, 0.123456f);
  EXPECT_EQ(changes, 0);
  // The edit ended even though nothing changed: the two reports are independent.
  EXPECT_EQ(ends, 1);
}

TEST_F(NumberControls, EscapeLeavesTheValue) {
  float value = 5.0f;
  const auto frame = view([&] { return drag_value(uikit::WidgetId::of("escape"), value); });
  ctrl_click(frame);
  gui.frame(frame);
  gui.frame(frame);
  gui.type_text("9");
  gui.frame(frame);
  gui.press_key(SDLK_ESCAPE);
  gui.frame(frame);
  gui.frame(frame);
  // The typed 9 was only in the box, so Escape has nothing to undo in the value.
  EXPECT_EQ(value, 5.0f);
  EXPECT_EQ(changes, 0);
}

TEST_F(NumberControls, DrawingAValueOutsideTheRangeLeavesIt) {
  float dragged = 70.0f;
  float slid = -3.0f;
  int stepped = 12;
  float typed = 1e30f;
  float broken = nan;
  const auto frame = view([&] {
    Edit edit = drag_value(uikit::WidgetId::of("out drag"), dragged, {.range = {0.0, 10.0}});
    // The changes are joined into the first control's Edit, so a single count covers all five
    // controls.
    edit.changed |= slider(uikit::WidgetId::of("out slider"), slid, {.min = 0.0, .max = 2.0, .value_field = true}).changed;
    edit.changed |= slider(uikit::WidgetId::of("out steps"), stepped, {.min = 0.0, .max = 8.0}).changed;
    edit.changed |= number_field(uikit::WidgetId::of("out field"), typed, {.range = {0.0, 1.0}}).changed;
    edit.changed |= drag_value(uikit::WidgetId::of("out nan"), broken, {.range = {0.0, 1.0}}).changed;
    return edit;
  });
  // The pointer rests over the first control, so hovering is covered too; a hundred frames would
  // show a value that creeps toward its range.
  gui.move_pointer(centre());
  for (int i = 0; i < 100; ++i) gui.frame(frame);
  EXPECT_EQ(dragged, 70.0f);
  EXPECT_EQ(slid, -3.0f);
  EXPECT_EQ(stepped, 12);
  EXPECT_EQ(typed, 1e30f);
  EXPECT_TRUE(std::isnan(broken));
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(test::find_text(gui.draw_data(), "70.000")) << "shown as it is";
  EXPECT_TRUE(test::find_text(gui.draw_data(), "-3.000"));
  EXPECT_TRUE(test::find_text(gui.draw_data(), "12"));
}

TEST(SliderRow, TheFieldAndTheLabelGoOnInTheNextLineWhereTheWindowHasNoRoom) {
  struct Case {
    float window_width;
    bool one_line;
  };
  test::HeadlessGui gui;
  // The track takes 150 in both cases, which leaves under 350 for field and label in the wide
  // window and under 50 in the narrow one.
  for (const Case& row : {Case{500.0f, true}, Case{200.0f, false}}) {
    float value = 0.25f;
    test::Rect window{};
    // A new name for each width makes ImGui treat it as a new window, with nothing kept from the
    // wider one.
    const std::string name = "slider " + std::to_string(row.window_width);
    gui.frame([&] {
      ImGui::SetNextWindowPos({0.0f, 0.0f});
      ImGui::SetNextWindowSize({row.window_width, 200.0f});
      ImGui::Begin(name.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings);
      // The content's right edge is given relative to the window, so the window's position is
      // added to compare it with drawn text.
      window = {ImGui::GetWindowPos(), {ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x, 200.0f}};
      slider(uikit::WidgetId::of("row slider"), value,
             {.value_field = true, .width = 150.0f, .label = "feedback"});
      ImGui::End();
    });
    // The track shows the value first, the field beside it second.
    const std::optional<test::Rect> track = test::find_text(gui.draw_data(), "0.250");
    // The number is drawn twice; the second occurrence is the one in the field.
    const std::optional<test::Rect> field = test::find_text(gui.draw_data(), "0.250", 1);
    const std::optional<test::Rect> label = test::find_text(gui.draw_data(), "feedback");
    ASSERT_TRUE(track && field && label) << row.window_width;
    const auto beside_track = [&](const test::Rect& text) {
      // Centres within 4 pixels of height count as the same line, which allows for small
      // differences in padding.
      return std::abs(text.centre().y - track->centre().y) < 4.0f;
    };
    EXPECT_EQ(beside_track(*field), row.one_line) << row.window_width;
    EXPECT_EQ(beside_track(*label), row.one_line) << row.window_width;
    EXPECT_LE(field->max.x, window.max.x) << row.window_width;
    EXPECT_LE(label->max.x, window.max.x) << row.window_width;
  }
}

TEST_F(NumberControls, DraggingMovesBySpeedClampsAndEndsOnRelease) {
  float value = 5.0f;
  std::optional<Edit> last;
  const auto frame = view([&] {
    last = drag_value(uikit::WidgetId::of("drag"), value, {.speed = 0.5, .range = {0.0, 10.0}});
    return *last;
  });
  gui.move_pointer(centre());
  gui.frame(frame);
  gui.set_button(ImGuiMouseButton_Left, true);
  gui.frame(frame);
  gui.move_pointer({centre().x + 4.0f, centre().y});
  gui.frame(frame);
  // 4 pixels at 0.5 each add 2 to the 5 at the press.
  EXPECT_EQ(value, 7.0f);
  EXPECT_TRUE(last->active);
  gui.move_pointer({centre().x + 40.0f, centre().y});
  gui.frame(frame);
  EXPECT_EQ(value, 10.0f) << "clamped to the range";
  gui.move_pointer({centre().x - 2.0f, centre().y});
  gui.frame(frame);
  // 2 pixels left of the press is 5 - 1 = 4. Had it counted on from the clamped 10, the 42 pixels
  // back would have driven it down to 0.
  EXPECT_EQ(value, 4.0f) << "the travel counts from the press";
  EXPECT_EQ(ends, 0);
  gui.set_button(ImGuiMouseButton_Left, false);
  gui.frame(frame);
  EXPECT_EQ(ends, 1);
  // One for each of the three moves; the release ends the edit without another change.
  EXPECT_EQ(changes, 3);
}

TEST_F(NumberControls, ADoubleClickOpensTheTextBoxOfADragOrASlider) {
  for (const TypedControl& control : typed_controls) {
    // The field is left out because a single click already opens it.
    if (!control.ctrl_click) continue;
    SCOPED_TRACE(control.name);
    float value = 5.0f;
    const auto id = uikit::WidgetId::of("double").with(control.name);
    const auto frame = view([&] { return control.draw(id, value); });
    // Half a second after the last control's clicks, so this click is a first one.
    for (int i = 0; i < 30; ++i) gui.frame(frame);
    gui.click(centre(), frame);
    // The second press is made by hand, soon after the first click, and the box is given frames to
    // open before the typing.
    gui.set_button(ImGuiMouseButton_Left, true);
    gui.frame(frame);
    gui.set_button(ImGuiMouseButton_Left, false);
    gui.frame(frame);
    gui.frame(frame);
    gui.type_text("8");
    gui.frame(frame);
    gui.press_key(SDLK_RETURN);
    gui.frame(frame);
    gui.frame(frame);
    EXPECT_EQ(value, 8.0f);
  }
}

TEST_F(NumberControls, ASliderFollowsThePointerInWholeSteps) {
  int value = 0;
  const auto frame = view([&] { return slider(uikit::WidgetId::of("steps"), value, {.min = 0.0, .max = 8.0}); });
  gui.move_pointer({219.0f, 30.0f});
  gui.frame(frame);
  gui.set_button(ImGuiMouseButton_Left, true);
  gui.frame(frame);
  // (219 - 20) / 200 * 8 = 7.96, rounded to 8; the press alone sets it, without a drag.
  EXPECT_EQ(value, 8);
  gui.move_pointer({121.0f, 30.0f});
  gui.frame(frame);
  // (121 - 20) / 200 * 8 = 4.04, rounded to 4.
  EXPECT_EQ(value, 4);
  gui.set_button(ImGuiMouseButton_Left, false);
  gui.frame(frame);
  EXPECT_EQ(ends, 1);
}

// A triangle drawn over a box: its bounds within the clip rectangle of its command,
// and its colour.
struct Painted {
  ImVec2 min;
  ImVec2 max;
  ImU32 colour;
};

// The triangles drawn after the vertex `after` that reach into the box, in paint order.
std::vector<Painted> painted_over(const ImDrawList& list, const test::Rect& box, int after) {
  std::vector<Painted> painted;
  for (const ImDrawCmd& command : list.CmdBuffer) {
    const ImVec4& clip = command.ClipRect;
    // Three indices make a triangle, starting at the command's own offset in the shared index
    // buffer.
    for (unsigned int index = command.IdxOffset; index + 2 < command.IdxOffset + command.ElemCount; index += 3) {
      const auto vertex = [&](unsigned int corner) -> const ImDrawVert& {
        // Index values count from the command's vertex offset, so it is added to reach the right
        // vertex.
        return list.VtxBuffer[static_cast<int>(command.VtxOffset + list.IdxBuffer[static_cast<int>(index + corner)])];
      };
      // Vertices are appended in the order of drawing, so a triangle whose first vertex comes no
      // later than `after` was painted earlier or belongs to that shape.
      if (static_cast<int>(command.VtxOffset + list.IdxBuffer[static_cast<int>(index)]) <= after) continue;
      ImVec2 min{FLT_MAX, FLT_MAX};
      ImVec2 max{-FLT_MAX, -FLT_MAX};
      for (unsigned int corner = 0; corner < 3; ++corner) {
        min = {std::min(min.x, vertex(corner).pos.x), std::min(min.y, vertex(corner).pos.y)};
        max = {std::max(max.x, vertex(corner).pos.x), std::max(max.y, vertex(corner).pos.y)};
      }
      // Cuts the triangle's bounds to the clip rectangle and the box: the largest of the lower
      // edges and the smallest of the upper ones.
      const ImVec2 seen_min{std::max({min.x, clip.x, box.min.x}), std::max({min.y, clip.y, box.min.y})};
      const ImVec2 seen_max{std::min({max.x, clip.z, box.max.x}), std::min({max.y, clip.w, box.max.y})};
      // Strict comparisons drop triangles that miss the box or only touch its edge. The first
      // corner's colour stands for the whole triangle.
      if (seen_min.x < seen_max.x && seen_min.y < seen_max.y) painted.push_back({seen_min, seen_max, vertex(0).col});
    }
  }
  return painted;
}

// The value on a slider reads in both looks where its handle lies under it: what
// is drawn there last reads on the handle.
TEST_F(NumberControls, ASlidersValueReadsOverItsHandle) {
  for (const bool light : {false, true}) {
    accent::dress(1.0f);
    accent::set_base(light ? accent::Base::Light : accent::Base::Dark);
    float value = 5.0f;
    const auto frame = view([&] { return slider(uikit::WidgetId::of("middle"), value, {.min = 0.0, .max = 10.0}); });
    // Keeps the pointer off the slider, so the handle has its resting colour, which the search
    // below looks for.
    gui.move_pointer({400.0f, 400.0f});
    gui.frame(frame);
    gui.frame(frame);
    const ImU32 grab = ImGui::GetColorU32(ImGuiCol_SliderGrab);
    const ImDrawList* drawn = nullptr;
    int last_grab = 0;
    for (int index = 0; index < gui.draw_data().CmdListsCount; ++index) {
      const ImDrawList* list = gui.draw_data().CmdLists[index];
      for (int vertex = 0; vertex < list->VtxBuffer.Size; ++vertex) {
        if (list->VtxBuffer[vertex].col != grab) continue;
        drawn = list;
        // Ends at the last vertex in the handle's colour; what comes after it in that list lies on
        // top of the handle.
        last_grab = vertex;
      }
    }
    ASSERT_NE(drawn, nullptr) << "the handle";
    const std::optional<test::Rect> handle = gui.bounds_of_colour(grab);
    const std::optional<test::Rect> text = test::find_text(gui.draw_data(), shown(5.0, {}));
    ASSERT_TRUE(handle && text) << "the value, whole";
    EXPECT_EQ(test::count_text(gui.draw_data(), shown(5.0, {})), 1u) << "the value found once, where it reads";
    // The text must stick out on both sides of the handle, or the test would not cover a value
    // that is partly over it.
    ASSERT_LT(text->min.x, handle->min.x) << "the value reaches under the handle";
    ASSERT_GT(text->max.x, handle->max.x);
    const ImU32 frame_fill = ImGui::GetColorU32(ImGuiCol_FrameBg);
    // The handle may be translucent, so the real background is its colour laid over the frame's
    // fill by its own alpha. At alpha 255 the share is 1 and the handle's colour stands alone.
    accent::Rgba under = accent::blend(accent::Rgba::unpacked(frame_fill), accent::Rgba::unpacked(grab),
                                       static_cast<float>(accent::Rgba::unpacked(grab).a) / 255.0f);
    under.a = 255;
    const auto readable = [&](ImU32 colour) {
      accent::Rgba letter = accent::Rgba::unpacked(colour);
      // Contrast is judged on the colour itself, so the letter's alpha is set aside.
      letter.a = 255;
      return accent::contrast(letter, under) >= 4.5f;
    };
    const std::vector<Painted> over = painted_over(*drawn, *handle, last_grab);
    EXPECT_FALSE(over.empty()) << "the value drawn over the handle";
    for (std::size_t at = 0; at < over.size(); ++at) {
      // Passes over letters that read, and triangles in the handle's own colour whatever their
      // alpha, since setting all alpha bits on both sides leaves only the colour to compare.
      if (readable(over[at].colour) || (over[at].colour | IM_COL32_A_MASK) == (grab | IM_COL32_A_MASK)) continue;
      // Unreadable there unless the same place is painted again, later, in a colour that reads.
      const bool covered = std::any_of(over.begin() + static_cast<std::ptrdiff_t>(at) + 1, over.end(), [&](const Painted& later) {
        // Exact equality works because a letter drawn again at the same place has the same
        // corners, and both were cut to the same handle box.
        return later.min.x == over[at].min.x && later.min.y == over[at].min.y && later.max.x == over[at].max.x &&
               later.max.y == over[at].max.y && readable(later.colour);
      });
      EXPECT_TRUE(covered) << (light ? "light" : "dark") << ": a letter in an unreadable colour over the handle";
    }
  }
  // The loop ends in the light look, so the dark one is put back.
  accent::set_base(accent::Base::Dark);
}

}  // namespace
}  // namespace brevik::controls
