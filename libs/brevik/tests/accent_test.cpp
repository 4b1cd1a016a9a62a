/*
 * Pins the colour maths behind the accents. Some tests compare exact colours, while others hold
 * every domain below the grey one to a contrast of at least 4.5 at full vividness. The later tests
 * cover the helpers: moving a text colour until it reads, blending, and the trip through HSV.
 * Nothing is shared between tests, as the functions take all they need as arguments.
 */
#include "brevik/accent/accent.hpp"

#include <gtest/gtest.h>

namespace brevik::accent {

// Found by the test framework through the argument's namespace.
void PrintTo(const Rgba& colour, std::ostream* out) {
  *out << "RGB(" << int{colour.r} << "," << int{colour.g} << "," << int{colour.b} << "," << int{colour.a} << ")";
}

namespace {

TEST(Accent, SurfacesOfBothBases) {
  EXPECT_EQ(surface(false), (Rgba{40, 39, 39, 255}));
  EXPECT_EQ(surface(true), (Rgba{243, 241, 240, 255}));
}

TEST(Accent, WorkedExamplesOfDomainTwoAtFullVividness) {
  struct Case {
    bool light;
    Rgba accent;
    Rgba tinted;
    Rgba filled;
    Rgba on_filled;
  };
  // The fill on the dark base is bright, so its text is nearly black (18); on the light base the
  // fill is dark and its text nearly white (250).
  const Case cases[] = {
      {false, {54, 224, 108, 255}, {30, 40, 32, 255}, {51, 214, 103, 255}, {18, 18, 18, 255}},
      {true, {25, 122, 56, 255}, {231, 243, 233, 255}, {22, 112, 51, 255}, {250, 250, 250, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.light ? "light" : "dark");
    EXPECT_EQ(accent(2, 1.0f, c.light), c.accent);
    EXPECT_EQ(tinted(2, 1.0f, c.light), c.tinted);
    EXPECT_EQ(filled(2, 1.0f, c.light), c.filled);
    EXPECT_EQ(on_filled(2, 1.0f, c.light), c.on_filled);
  }
}

TEST(Accent, DomainOneOnTheDarkBaseStopsAtTheFirstSaturationThatReadsWell) {
  EXPECT_FLOAT_EQ(saturation_for(0.79f, 0.88f, false, 4.5f), 0.825f);
  EXPECT_EQ(accent(1, 1.0f, false), (Rgba{202, 101, 224, 255}));
}

// A ratio of 21 is the highest there is, black against white, so a search would run to its end.
// Getting 0.95 for three hues shows that the light base ignores the ratio asked for.
TEST(Accent, TheLightBaseNeedsNoSaturationSearch) {
  for (const float hue : {0.0f, 0.36f, 0.79f}) EXPECT_FLOAT_EQ(saturation_for(hue, 0.88f, true, 21.0f), 0.95f);
}

TEST(Accent, VividnessIsClampedToItsRange) {
  for (int domain = 0; domain < domain_count; ++domain) {
    for (const bool light : {false, true}) {
      SCOPED_TRACE(domain);
      EXPECT_EQ(accent(domain, 2.5f, light), accent(domain, 1.0f, light));
      EXPECT_EQ(accent(domain, -1.0f, light), accent(domain, 0.0f, light));
      EXPECT_EQ(tinted(domain, 2.5f, light), tinted(domain, 1.0f, light));
      EXPECT_EQ(filled(domain, -1.0f, light), filled(domain, 0.0f, light));
    }
  }
}

// The grey domain's tint is the surface itself, so it adds no visible colour at any vividness.
TEST(Accent, TheGreyDomainIgnoresVividness) {
  for (const bool light : {false, true}) {
    EXPECT_EQ(tinted(grey_domain, 0.3f, light), surface(light));
    EXPECT_EQ(accent(grey_domain, 0.0f, light), accent(grey_domain, 1.0f, light));
    EXPECT_EQ(filled(grey_domain, 0.0f, light), filled(grey_domain, 1.0f, light));
  }
  EXPECT_EQ(accent(grey_domain, 1.0f, true), Rgba::grey(85));
  EXPECT_EQ(accent(grey_domain, 1.0f, false), Rgba::grey(185));
}

TEST(Accent, AccentsReadOnTheirSurface) {
  for (int domain = 0; domain < grey_domain; ++domain) {
    for (const bool light : {false, true}) {
      SCOPED_TRACE(domain);
      EXPECT_GE(contrast(accent(domain, 1.0f, light), surface(light)), 4.5f);
      EXPECT_GE(contrast(filled(domain, 1.0f, light), on_filled(domain, 1.0f, light)), 4.5f);
    }
  }
}

// A panel's own text colour reads on either surface: kept when it reads already,
// else darkened on the light surface and lightened on the dark one, keeping its hue.
TEST(Readable, AnOwnTextColourIsMovedUntilItReads) {
  struct Case {
    const char* name;
    Rgba text;
    bool light;
  };
  const Case cases[] = {
      {"a light blue on the light surface", {120, 200, 255, 255}, true},
      {"an amber on the light surface", {230, 180, 90, 255}, true},
      {"a mid grey on the light surface", Rgba::grey(150), true},
      {"a dark grey on the dark surface", Rgba::grey(90), false},
      {"a dark red on the dark surface", {120, 0, 0, 255}, false},
  };
  for (const Case& c : cases) {
    const Rgba behind = surface(c.light);
    // A sample that already read would come back unchanged and prove nothing about the move, so
    // the test stops here.
    ASSERT_LT(contrast(c.text, behind), 4.5f) << c.name << " does not read as it is";
    const Rgba read = readable_on(c.text, behind, 4.5f);
    EXPECT_GE(contrast(read, behind), 4.5f) << c.name;
    // On the light surface the result must be darker, so the comparison has to be true exactly
    // when c.light is.
    EXPECT_EQ(luminance(read) < luminance(c.text), c.light) << c.name << " moves toward the readable side";
    // Hue means nothing for a grey, whose saturation is 0, so it is compared for the coloured
    // samples alone.
    if (to_hsv(c.text).s > 0.1f) {
      EXPECT_NEAR(to_hsv(read).h, to_hsv(c.text).h, 0.02f) << c.name << " keeps its hue";
    }
  }
  const Rgba blue{20, 90, 160, 200};
  EXPECT_EQ(readable_on(blue, surface(true), 4.5f), blue) << "a colour that reads stays as it is";
  // A grey of 128 cannot reach 21 against itself, which forces the fallback.
  EXPECT_EQ(readable_on(Rgba::grey(128), Rgba::grey(128), 21.0f), text_on(Rgba::grey(128)))
      << "what cannot be reached falls back to the text that reads best";
}

TEST(Colour, BlendRoundsHalfUpAndMixesAlpha) {
  const Rgba from{0, 100, 255, 0};
  const Rgba to{255, 200, 0, 255};
  EXPECT_EQ(blend(from, to, 0.0f), from);
  EXPECT_EQ(blend(from, to, 1.0f), to);
  // Halfway between 0 and 255 is 127.5, which gives 128 whether the channel rises or falls; 100 to
  // 200 gives 150.
  EXPECT_EQ(blend(from, to, 0.5f), (Rgba{128, 150, 128, 128}));
}

TEST(Colour, GreysSurviveTheRoundTripThroughHsv) {
  for (const int level : {0, 10, 11, 27, 128, 248, 255}) {
    const Rgba grey = Rgba::grey(static_cast<std::uint8_t>(level));
    EXPECT_EQ(to_rgb(to_hsv(grey)), grey) << level;
    // Compared exactly: even a tiny saturation would give the grey a hue.
    EXPECT_EQ(to_hsv(grey).s, 0.0f);
  }
}

}  // namespace
}  // namespace brevik::accent
