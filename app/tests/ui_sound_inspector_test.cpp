// The sound inspector in whole-editor frames: showing a sound changes nothing, the
// voice rows start from the preset, and the synthesis rows write what reads back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app_fixture.hpp"
#include "ostrel/playback/convert.hpp"
#include "ostrel/system.hpp"
#include "published_panel.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/inspector/sound_inspector.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test {
namespace {

namespace sound_ui = ui::inspector::sound;

TEST(SoundVoicePresets, TheSlidersStartFromThePresetOrMale) {
  const sound_ui::VoiceValues robot = sound_ui::voice_preset("robot");
  EXPECT_FLOAT_EQ(robot.formant, 1.0f);
  EXPECT_FLOAT_EQ(robot.tilt, 0.05f);
  EXPECT_FLOAT_EQ(robot.breath, 0.0f);
  EXPECT_FLOAT_EQ(robot.vibrato, 0.0f);
  // A name that is no preset gets the values of "male", compared here once with that preset and
  // once with its number.
  const sound_ui::VoiceValues unknown = sound_ui::voice_preset("alto");
  EXPECT_FLOAT_EQ(unknown.tilt, sound_ui::voice_preset("male").tilt);
  EXPECT_FLOAT_EQ(unknown.breath, 0.11f);
}

// "choir" has a release of 6 s and an ensemble of 20, both beyond the sliders, and a voice preset
// without overrides. "plain" has one harmonic and no voice.
constexpr std::string_view sound_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nchoir 0 0 1\n\n"
    "# Sounds\n\n## choir\nsine 1\n@release 6\n@voice robot ensemble 20\n\n## plain\nsine 1\n";

class SoundInspectorFrames : public EditorTest {
 protected:
  // Selecting a sound is not enough in the whole editor: the inspector is also brought to the
  // front, so that its rows are drawn and can be found.
  void show(const std::string& sound) {
    app.selection = Selection{Selection::Sound{sound}};
    app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Inspector{}};
    frame();
    frame();
  }
  void SetUp() override { io::load_path(app, scratch.write("song.track", sound_song)); }
  void click(std::string_view text) {
    const std::optional<Rect> found = find_text(gui.draw_data(), text);
    ASSERT_TRUE(found) << text;
    gui.click(found->centre(), [&] {
      WindowFrame window;
      ui::window_ui(app, gui.widgets(), window);
    });
  }
};

TEST_F(SoundInspectorFrames, ShowingValuesBeyondTheSlidersChangesNothing) {
  show("choir");
  const std::string text = app.doc.text();
  // A slider that clamped its value while being drawn would write within these frames. The row
  // found below proves that the sliders were on screen at all.
  for (int round = 0; round < 100; ++round) frame();
  EXPECT_TRUE(find_text(gui.draw_data(), "Ensemble"));
  EXPECT_EQ(app.model().sounds.at("choir").ensemble, 20u);
  EXPECT_EQ(app.model().sounds.at("choir").release.seconds, 6.0f);
  EXPECT_EQ(app.doc.text(), text);
  EXPECT_FALSE(app.any_modified());
}

TEST_F(SoundInspectorFrames, AddingAHarmonicWritesASineAtHalfWeight) {
  show("plain");
  click("+ Harmonic");
  // The reference is taken after the click, so it looks at the model as the edit left it.
  const auto& harmonics = app.model().sounds.at("plain").harmonics;
  ASSERT_EQ(harmonics.size(), 2u);
  // The new harmonic follows the sound's own "sine 1", and only its weight of 0.5 appears in the
  // text, as "sine 0.5".
  EXPECT_EQ(harmonics[1], (ostrel::song::Harmonic{"sine", 1.0f, 0.5f, 0.0f}));
  EXPECT_NE(app.doc.text().find("sine 0.5"), std::string::npos) << app.doc.text();
}

TEST_F(SoundInspectorFrames, AMovedVoiceSliderBecomesAnOverrideThatReadsBack) {
  show("choir");
  const std::optional<Rect> breath = find_text(gui.draw_data(), "Breath");
  ASSERT_TRUE(breath);
  // The slider runs 160 px from 56 px after the label's start, 0 to 1.
  gui.click({breath->min.x + 56.0f + 0.3f * 160.0f, breath->centre().y}, [&] {
    WindowFrame window;
    ui::window_ui(app, gui.widgets(), window);
  });
  const auto& overrides = app.model().sounds.at("choir").voice_overrides;
  // Only the slider that moved is written: the other voice values still come from the preset,
  // whose breath is 0.
  ASSERT_EQ(overrides.size(), 1u);
  EXPECT_EQ(overrides[0].param, ostrel::song::VoiceParam::Breathiness);
  // The tolerance of 0.05 is 8 of the slider's 160 pixels, room for rounding and for the width of
  // its handle.
  EXPECT_NEAR(overrides[0].value, 0.3f, 0.05f);
  EXPECT_NE(app.doc.text().find("@voice robot breathiness"), std::string::npos) << app.doc.text();
  frame();
  EXPECT_TRUE(find_text(gui.draw_data(), "\u21ba")) << "the reset shows from the next frame";
}

TEST_F(SoundInspectorFrames, AnImportedSoundIsReadOnly) {
  // The sound stays in `sounds` but is no longer among the song's own, and that is what makes the
  // inspector treat it as imported.
  app.model().own_sounds.erase("plain");
  show("plain");
  EXPECT_TRUE(find_text(gui.draw_data(), "imported\u2014editsarenotsaved"));
  // The button is still drawn, since `click` fails on a text it cannot find, but pressing it must
  // add nothing.
  click("+ Harmonic");
  EXPECT_EQ(app.model().sounds.at("plain").harmonics.size(), 1u);
}

// "kit" has a zone over every pitch and one from -12 to 12; "spare" is used by no note.
constexpr std::string_view zoned_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nkit 0 0 1\n\n"
    "# Sounds\n\n## kit\nsine 1\n@sample \"a.wav\"\n@sample \"b.wav\" @ -12..12\n\n## spare\nsine 1\n";

// Tests of the sound inspector drawn alone through `body`, without the editor around it. Each
// starts with "kit" shown, acts on a row, then checks the published song instead of the live
// model, so an edit that never got published fails.
class SoundInspector : public PublishedPanelTest {
 protected:
  void SetUp() override {
    window_size = {1000.0f, 790.0f};
    open(zoned_song);
    show("kit");
  }
  void body() override {
    // With something other than a sound selected, or nothing, the panel stays empty.
    if (const auto* sound = std::get_if<Selection::Sound>(&app.selection.value)) {
      sound_ui::sound_inspector(app, sound->name);
    }
  }
  void show(const std::string& name) {
    app.selection = Selection{Selection::Sound{name}};
    frames();
  }
  void click_in_row(std::string_view row, std::string_view text) {
    const std::optional<Rect> found = find_in_row(gui.draw_data(), row, text);
    ASSERT_TRUE(found) << row << " " << text;
    click_at(found->centre());
  }
  // Returns a copy, since the model it is found in ends with this call. A missing name fails the
  // test and yields a default sound, so the caller can go on without reading past the end.
  ostrel::song::Sound published_sound(const std::string& name) {
    const edit_song::Song model = published_model();
    const auto found = model.sounds.find(name);
    EXPECT_NE(found, model.sounds.end()) << name;
    return found == model.sounds.end() ? ostrel::song::Sound{} : found->second;
  }
  // An infinite bound stands for an open side of a zone, so a zone over every pitch runs from
  // minus to plus infinity.
  static constexpr float unbounded = std::numeric_limits<float>::infinity();
};

TEST_F(SoundInspector, ZoneRowsLimitCoverAllAndKeepBoundsInRange) {
  EXPECT_TRUE(shown("allpitches"));
  click("limit");
  // Limiting the zone over all pitches gives it -12 to 12, the same range the second zone already
  // has.
  auto zones = published_sound("kit").sample_zones;
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(std::pair(zones[0].low, zones[0].high), std::pair(-12.0f, 12.0f));
  click("all", true);
  zones = published_sound("kit").sample_zones;
  EXPECT_EQ(std::pair(zones[1].low, zones[1].high), std::pair(-unbounded, unbounded));
  EXPECT_EQ(std::pair(zones[0].low, zones[0].high), std::pair(-12.0f, 12.0f)) << "only that zone";
  // The second zone is open by now, so the only row with "..", and "12.0" in it is the first
  // zone's.
  type_number(find_in_row(gui.draw_data(), "..", "12.0")->centre(), "200");
  EXPECT_EQ(published_sound("kit").sample_zones[0].high, 96.0f) << "a typed bound is kept within -96..96";
}

// A zone whose file is no audio, or is gone, shows an empty box and, at the end of
// its row, a note that names the file and tells why when pointed at.
TEST_F(SoundInspector, AZoneWhoseFileCannotBeReadNamesItAndSaysWhy) {
  scratch.write("noise.wav", "RIFF\x10\0\0\0WAVEjunk that is no wave at all");
  std::string song(zoned_song);
  // Only the first zone's file is renamed. The second still names b.wav, which is not in the
  // folder, so one song covers both a file that is no audio and one that is gone.
  song.replace(song.find("a.wav"), 5, "noise.wav");
  open(song);
  show("kit");
  // The failures need not be known in the first frame, so frames are drawn until both notes are
  // there. Waiting without drawing would never change the text that is searched.
  ASSERT_TRUE(eventually([&] {
    frames(1);
    return shown("Could not read noise.wav as audio") && shown("Could not read b.wav as audio");
  })) << "each unreadable file named";
  const FailedAudio* failed = app.audio_failure("noise.wav");
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->message.find("not an audio file that can be read"), std::string::npos) << failed->message;
  // The reason appears only while the pointer rests on the note, and takes some frames to show.
  gui.move_pointer(shown("Could not read noise.wav as audio")->centre());
  frames(3);
  EXPECT_TRUE(shown(failed->message));
  EXPECT_FALSE(app.any_modified()) << "showing the failure changes nothing";
}

TEST_F(SoundInspector, AZoneIsRemovedByItsCross) {
  click_in_row("a.wav", "\u00d7");
  const auto zones = published_sound("kit").sample_zones;
  ASSERT_EQ(zones.size(), 1u);
  // The remaining zone is the second one, so the cross in a row removes that row's zone and not
  // simply the last.
  EXPECT_EQ(zones[0].source.value, "b.wav");
}

TEST_F(SoundInspector, AZoneWithAnOpenSideKeepsItOpenWhenTheOtherIsTyped) {
  // The second zone becomes open below and keeps its upper bound of 12, a range with just one open
  // side.
  open(zoned_song, [](edit_song::Song& model) { model.sounds.at("kit").sample_zones[1].low = -unbounded; });
  show("kit");
  EXPECT_TRUE(shown("\u2212\u221e"));
  type_number(find_in_row(gui.draw_data(), "..", "12.0")->centre(), "5");
  const auto zones = published_sound("kit").sample_zones;
  // The open side must stay infinite: limiting both bounds to -96..96 when one is typed would turn
  // it into -96.
  EXPECT_EQ(std::pair(zones[1].low, zones[1].high), std::pair(-unbounded, 5.0f));
}

TEST_F(SoundInspector, TheArpeggioStartsAtTwelvePerSecondAndItsOffsetsAreRemoved) {
  // Without offsets there is no rate to set, so the row does not show one yet.
  EXPECT_FALSE(find_in_row(gui.draw_data(), "arpeggio", "rate"));
  click_in_row("arpeggio", "+");
  auto arpeggio = published_sound("kit").arpeggio;
  EXPECT_EQ(arpeggio.offsets, (std::vector<float>{0.0f}));
  EXPECT_EQ(arpeggio.rate, 12.0f);
  EXPECT_TRUE(has_line("@arpeggio 0 rate 12")) << published();
  // A second offset of 0 is added, and the number typed next goes into the first "0.000" found,
  // which gives 7 and 0.
  click_in_row("arpeggio", "+");
  type_number(find_in_row(gui.draw_data(), "arpeggio", "0.000")->centre(), "7");
  EXPECT_EQ(published_sound("kit").arpeggio.offsets, (std::vector<float>{7.0f, 0.0f}));
  // The first cross belongs to the first offset, so 7 goes and 0 stays. Removing that one as well
  // takes the whole line out of the text.
  click_in_row("arpeggio", "\u00d7");
  EXPECT_EQ(published_sound("kit").arpeggio.offsets, (std::vector<float>{0.0f}));
  click_in_row("arpeggio", "\u00d7");
  EXPECT_TRUE(published_sound("kit").arpeggio.offsets.empty());
  EXPECT_EQ(published().find("@arpeggio"), std::string::npos);
}

TEST_F(SoundInspector, TheEaseTogglesOfAnEnvelopeStageFlipItsCurve) {
  // The release gets a length of half a second, so that the stage has a curve to shape.
  open(zoned_song, [](edit_song::Song& model) { model.sounds.at("kit").release.seconds = 0.5f; });
  show("kit");
  // The starting curve is read and not assumed, so the test checks the flip whichever way the
  // curve begins.
  const ostrel::song::CurveShape before = published_sound("kit").release.shape;
  click_in_row("release", "easein");
  ostrel::song::CurveShape shape = published_sound("kit").release.shape;
  EXPECT_EQ(shape.eases_in, !before.eases_in);
  // Each toggle changes its own end of the curve and leaves the other as it was.
  EXPECT_EQ(shape.eases_out, before.eases_out);
  click_in_row("release", "easeout");
  shape = published_sound("kit").release.shape;
  EXPECT_EQ(shape.eases_out, !before.eases_out);
}

TEST_F(SoundInspector, PreviewSoundsTheSoundOnce) {
  // Sound is made only when the test pulls it from the bus, so the check needs neither a sound
  // device nor waiting.
  app.audio = ostrel::system::SoundSystem::pulled_by_hand();
  const std::string before = published();
  click("Preview");
  // Room for a tenth of a second, with one value for each channel of each frame.
  std::vector<float> sound(ostrel::playback::bus_rate / 10 * ostrel::playback::bus_channels);
  app.audio->bus()->pull(sound);
  EXPECT_TRUE(std::ranges::any_of(sound, [](float sample) { return std::abs(sample) > 1e-4f; }));
  // A preview is not an edit, so the song's text stays the same.
  EXPECT_EQ(published(), before);
}

// The preview lasts until the attack has risen and the decay has fallen, as a note of
// the sound written that long does; an envelope of hours is cut at 10 s.
TEST_F(SoundInspector, PreviewLetsTheSoundsWholeEnvelopeBeHeard) {
  struct Case {
    float attack;
    float decay;
    double loudest_at;  // seconds
    double ends_at;
  };
  // With a sustained attack and decay of 1 + 0.5 s the sound is loudest at 1 s and ends at 1.5 s.
  // An attack of 20 s is still rising when the preview is cut at 10 s, so its loudest moment and
  // its end fall together.
  for (const Case& each : {Case{1.0f, 0.5f, 1.0, 1.5}, Case{0.6f, 0.1f, 0.6, 0.7}, Case{20.0f, 0.0f, 10.0, 10.0}}) {
    SCOPED_TRACE(each.attack);
    // A new sound system for each case, so that nothing left from the preview before is measured.
    app.audio = ostrel::system::SoundSystem::pulled_by_hand();
    ostrel::song::Sound& spare = app.model().sounds.at("spare");
    spare.attack = {each.attack, ostrel::song::CurveShape::linear()};
    spare.decay = {each.decay, ostrel::song::CurveShape::linear()};
    show("spare");
    click("Preview");
    // The level of each 20 ms of the next 11 s.
    constexpr std::size_t window = ostrel::playback::bus_rate / 50;
    std::vector<double> levels;
    std::vector<float> part(window * ostrel::playback::bus_channels);
    // 550 parts of 20 ms are 11 s, one more than the longest preview, so its end is within what is
    // measured.
    for (int step = 0; step < 550; ++step) {
      app.audio->bus()->pull(part);
      double sum = 0.0;
      for (const float sample : part) sum += double(sample) * sample;
      levels.push_back(std::sqrt(sum / double(part.size())));
    }
    const auto loudest = std::ranges::max_element(levels);
    // There are 50 parts in a second, so a loudest part at index 50 means 1 s.
    EXPECT_NEAR(double(loudest - levels.begin()) / 50.0, each.loudest_at, 0.1);
    // Searching from the back finds the last audible part. Its distance from `rend` counts the
    // parts up to and including it: if index 74 is the last, that is 75 parts, or 1.5 s. Silence
    // throughout gives 0.
    const auto last_heard = std::find_if(levels.rbegin(), levels.rend(), [](double level) { return level > 1e-4; });
    EXPECT_NEAR(double(levels.rend() - last_heard) / 50.0, each.ends_at, 0.05);
  }
}

TEST_F(SoundInspector, DuplicateSelectsACopyAndDeleteRemovesTheSound) {
  click("Duplicate");
  const edit_song::Song model = published_model();
  ASSERT_TRUE(model.sounds.contains("kit_2"));
  // The copy equals the original in every compared field: its new name is only the key under which
  // it is stored.
  EXPECT_EQ(model.sounds.at("kit_2"), model.sounds.at("kit"));
  EXPECT_EQ(app.selection, (Selection{Selection::Sound{"kit_2"}}));
  // "spare" is the sound that no note plays, so its removal leaves no note without a sound.
  show("spare");
  click("Delete sound");
  // The song is read again here, because `model` is a copy from before the deletion.
  EXPECT_FALSE(published_model().sounds.contains("spare"));
}

}  // namespace
}  // namespace tavrin::test
