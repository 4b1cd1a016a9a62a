// Subtitle cues worked out from the song's tempo, in SubRip and WebVTT form.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ostrel/song/tempo.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/subtitles.hpp"

namespace tavrin::test {
namespace {

using subtitles::Subtitle;

// Sets just the tempo and the subtitle lines, each a text and its start beat; tests that need
// notes, a length or a ramp add them afterwards. At the default 120 beats per minute a beat lasts
// half a second, so beat 3 falls at 1.5 s.
edit_song::Song song_with(std::vector<Subtitle> list, float bpm = 120.0f) {
  edit_song::Song model;
  model.bpm = bpm;
  model.subtitles = std::move(list);
  return model;
}

// Hours take at least two digits and keep growing, so 360000 s is written as 100 hours. Negative
// and NaN times are written as zero.
TEST(SubtitleTimeCode, FieldsArePaddedAndHoursDoNotWrap) {
  struct Case {
    float seconds;
    char separator;
    std::string_view expected;
  };
  // Infinity is held at the largest unsigned 64-bit count of milliseconds, 18446744073709551615,
  // which gives the huge hour field and the final 615.
  const float inf = std::numeric_limits<float>::infinity();
  // 1.0625 is exact in binary, so 1062.5 ms is a true tie, and rounding half to even would give
  // 062 instead.
  for (const Case c : {Case{0.0f, ',', "00:00:00,000"},
                       Case{1.5f, '.', "00:00:01.500"},
                       Case{1.0625f, ',', "00:00:01,063"},  // rounded half away from zero
                       Case{3599.999f, ',', "00:59:59,999"},
                       Case{360000.0f, '.', "100:00:00.000"},
                       Case{-3.0f, ',', "00:00:00,000"},
                       Case{std::nanf(""), ',', "00:00:00,000"},
                       Case{inf, ',', "5124095576030:25:51,615"}}) {
    EXPECT_EQ(subtitles::time_code(c.seconds, c.separator), c.expected) << c.seconds;
  }
}

// A cue lasts until the next line starts, and the last one lasts two beats: "World" runs from beat
// 3 to beat 5, 1.5 s to 2.5 s. Only SubRip numbers its cues and puts a comma before the
// milliseconds.
TEST(SubtitleCues, TwoLinesAtASteadyTempoGiveTheExpectedFilesByteForByte) {
  const auto model = song_with({{"Hello", 1.0f}, {"World", 3.0f}});
  EXPECT_EQ(subtitles::subtitles_srt(model),
            "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n2\n00:00:01,500 --> 00:00:02,500\nWorld\n\n");
  EXPECT_EQ(subtitles::subtitles_vtt(model),
            "WEBVTT\n\n00:00:00.500 --> 00:00:01.500\nHello\n\n00:00:01.500 --> 00:00:02.500\nWorld\n\n");
}

TEST(SubtitleCues, CueRulesOfMarksSameBeatsNegativeBeatsAndOrder) {
  struct Case {
    std::string_view what;
    std::vector<Subtitle> list;
    std::string_view srt;
  };
  // Both the same-beat and the negative-beat case rest on a shortest cue of 0.1 s. "Early" would
  // end at beat -2, still before zero, so its end is pushed out to 0.1 s.
  const std::vector<Case> cases{
      {"an empty line ends the cue before it and takes no number",
       {{"One", 0.0f}, {"", 1.0f}, {"Two", 4.0f}},
       "1\n00:00:00,000 --> 00:00:00,500\nOne\n\n2\n00:00:02,000 --> 00:00:03,000\nTwo\n\n"},
      {"two lines on one beat: the first lasts the least time",
       {{"A", 2.0f}, {"B", 2.0f}},
       "1\n00:00:01,000 --> 00:00:01,100\nA\n\n2\n00:00:01,000 --> 00:00:02,000\nB\n\n"},
      {"a negative beat starts at zero", {{"Early", -4.0f}}, "1\n00:00:00,000 --> 00:00:00,100\nEarly\n\n"},
      {"stored out of order, written in beat order",
       {{"Later", 2.0f}, {"Sooner", 0.0f}},
       "1\n00:00:00,000 --> 00:00:01,000\nSooner\n\n2\n00:00:01,000 --> 00:00:02,000\nLater\n\n"},
      {"only empty lines give nothing", {{"", 1.0f}}, ""},
  };
  for (const Case& c : cases) {
    const auto model = song_with(c.list);
    EXPECT_EQ(subtitles::subtitles_srt(model), c.srt) << c.what;
    EXPECT_EQ(model.subtitles, c.list) << c.what << ": the stored list keeps its order";
  }
}

// A WebVTT reader takes "<" for a tag, "&" for a character reference and a line
// with "-->" for a new cue's timing; SubRip has no escapes and keeps the text.
TEST(SubtitleCues, WebVttEscapesWhatItsReadersWouldTakeForMarkup) {
  struct Case {
    std::string_view text;
    std::string_view webvtt;
  };
  // Text that already looks like a reference is escaped again, so a reader shows "&amp;" just as
  // it was typed. Escaping ">" is also what breaks up the arrow.
  for (const Case c : {Case{"a --> b", "a --&gt; b"}, Case{"Tom & Jerry", "Tom &amp; Jerry"},
                       Case{"<i>sung</i>", "&lt;i&gt;sung&lt;/i&gt;"}, Case{"&amp;", "&amp;amp;"},
                       Case{"plain words", "plain words"}}) {
    const auto model = song_with({{std::string(c.text), 0.0f}});
    EXPECT_EQ(subtitles::subtitles_vtt(model),
              "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\n" + std::string(c.webvtt) + "\n\n")
        << c.text;
    EXPECT_EQ(subtitles::subtitles_srt(model),
              "1\n00:00:00,000 --> 00:00:01,000\n" + std::string(c.text) + "\n\n")
        << c.text;
  }
}

// A beat lasts 0.625 s here. "Last" would run to beat 17.5 but is cut at beat 16, 10 s. "Two"
// starts after the end, at 12.5 s, and still gets the shortest cue.
TEST(SubtitleCues, NoCueRunsPastTheSongsEnd) {
  struct Case {
    std::string_view what;
    std::optional<float> length;
    std::vector<Subtitle> list;
    std::string_view webvtt;
  };
  // At 96 beats per minute the 16 beats of the one note last 10 s.
  const std::vector<Case> cases{
      {"the last line ends with the notes",
       std::nullopt,
       {{"Last", 15.5f}},
       "WEBVTT\n\n00:00:09.688 --> 00:00:10.000\nLast\n\n"},
      {"a line well before the end keeps its two beats",
       std::nullopt,
       {{"Early", 2.0f}},
       "WEBVTT\n\n00:00:01.250 --> 00:00:02.500\nEarly\n\n"},
      {"a next line after the end does not stretch the cue",
       12.0f,
       {{"One", 10.0f}, {"Two", 20.0f}},
       "WEBVTT\n\n00:00:06.250 --> 00:00:07.500\nOne\n\n00:00:12.500 --> 00:00:12.600\nTwo\n\n"},
  };
  for (const Case& c : cases) {
    auto model = song_with(c.list, 96.0f);
    // A set length wins over the notes: with 12 the song ends at 7.5 s although the note sounds
    // until beat 16.
    model.length = c.length;
    ostrel::track::multisong::Layer layer("a");
    layer.notes.push_back(ostrel::song::Note::flat("lead", 0.0f, 0.0f, 16.0f));
    model.layers.push_back(std::move(layer));
    EXPECT_EQ(subtitles::subtitles_vtt(model), c.webvtt) << c.what;
  }
}

TEST(SubtitleCues, ARampingTempoTimesTheCuesByItsCurve) {
  auto model = song_with({{"Go", 4.0f}});
  model.tempo_ramp = 2.0f;
  model.length = 8.0f;
  // The expected times come from the same tempo curve the song describes, so this checks agreement
  // with it, not fixed numbers. The cue ends at beat 6, inside the 8-beat length.
  const ostrel::song::Tempo tempo{120.0f, 2.0f, 8.0f};
  const std::string expected = "1\n" + subtitles::time_code(tempo.seconds_at(4.0f), ',') + " --> " +
                               subtitles::time_code(tempo.seconds_at(6.0f), ',') + "\nGo\n\n";
  EXPECT_EQ(subtitles::subtitles_srt(model), expected);
  EXPECT_NE(expected, "1\n00:00:02,000 --> 00:00:03,000\nGo\n\n") << "the ramp must change the times";
}

TEST(SubtitleCues, AHostileTempoStillGivesFiniteTimes) {
  // At one beat per minute, beat 1 is 60 s and the cue's end at beat 3 is 180 s.
  auto model = song_with({{"Hi", 1.0f}}, 0.0f);  // raised to one beat per minute
  EXPECT_EQ(subtitles::subtitles_srt(model), "1\n00:01:00,000 --> 00:03:00,000\nHi\n\n");
  model.bpm = std::numeric_limits<float>::quiet_NaN();
  model.tempo_ramp = -5.0f;
  model.length = 0.0f;
  const std::string text = subtitles::subtitles_srt(model);
  EXPECT_TRUE(text.starts_with("1\n")) << text;
  EXPECT_NE(text.find("\nHi\n\n"), std::string::npos) << text;
}

// Of two lines on one beat the later in the list shows, so beat 3 gives "C". An empty line gives
// an empty text, which differs from the no value returned before the first line.
TEST(CurrentSubtitle, TheLatestLineAtOrBeforeTheBeatShows) {
  const auto model = song_with({{"A", 1.0f}, {"B", 3.0f}, {"C", 3.0f}, {"", 5.0f}});
  struct Case {
    float beat;
    std::optional<std::string> shown;
  };
  for (const Case& c : {Case{0.5f, std::nullopt}, Case{1.0f, "A"}, Case{2.9f, "A"}, Case{3.0f, "C"},
                        Case{4.0f, "C"}, Case{6.0f, ""}}) {
    EXPECT_EQ(subtitles::current_subtitle(model, c.beat), c.shown) << c.beat;
  }
}

TEST(SetSubtitles, ReplacesTheListInItsOrderAndCommits) {
  App app{App::Bare{}};
  // A pending source draft is planted so the test can see that setting the subtitles drops it.
  app.source_draft = "typed";
  const std::vector<Subtitle> list{{"Second", 2.0f}, {"First", 1.0f}};
  subtitles::set_subtitles(app, list);
  EXPECT_EQ(app.model().subtitles, list);
  EXPECT_TRUE(app.live_has_unsaved_changes());
  EXPECT_FALSE(app.source_draft);
  EXPECT_TRUE(app.song_changed);
}

}  // namespace
}  // namespace tavrin::test
