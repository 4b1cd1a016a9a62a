// The rows of the reach table for the sound inspector: each control of a sound,
// changed, changes its field of the sound; its buttons preview, duplicate and delete
// the sound, and "+ Sample" asks for an audio file.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ostrel/playback/convert.hpp"
#include "ostrel/system.hpp"
#include "reach_route.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test::reach {

namespace {

using ostrel::song::Sound;
using ostrel::song::VoiceParam;
using SoundTest = std::function<bool(const Sound&)>;
using SoundChange = std::function<void(Sound&)>;

// The reach song whose sound plays two files, one of them over a range of pitches.
constexpr std::string_view zoned_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1 \"la\" glide 3\nbeep 1 2 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n@sample \"a.wav\"\n@sample \"b.wav\" @ -12..12\n";

// Each route in these tables clicks this row first, so the song a route loads must hold a sound
// named beep whose name is drawn before any other text that reads the same.
const Step sound = at("the sound's row", first("beep"));

// Looked up afresh on each call, since a route may replace or remove the sound between two calls.
// at() throws when no beep exists, so a caller that can't be sure of it asks contains() first.
const Sound& beep(Reach& reach) { return reach.app.model().sounds.at("beep"); }

// The sound chosen in the Sounds tab, then the steps; the route holds when the sound
// passes the test. `change` makes the sound the route starts from. What the route
// leads to is told in a text that outlives it: the route's own name says where.
Route sound_route(std::string where, const std::vector<Step>& steps, SoundTest test, SoundChange change = nullptr) {
  // Without a change this stays null and the route starts from the song just as it was loaded.
  std::function<void(Reach&)> before = nullptr;
  if (change) {
    // The route runs long after this function has returned, so the lambda keeps its own copy of
    // the change; a captured reference would dangle.
    before = [change](Reach& reach) {
      reach.change_model([&](edit_song::Song& model) { change(model.sounds.at("beep")); });
    };
  }
  // The wait lets the inspector appear before the route's own steps look for its controls. In the
  // test, contains() comes first so that a missing beep makes the route fail instead of making
  // at() throw.
  return {"sound inspector: " + where, then({sound, wait()}, steps),
          holds("the sound as the route changed it", [test = std::move(test)](
                           Reach& reach) { return reach.app.model().sounds.contains("beep") && test(beep(reach)); }),
          std::move(before)};
}

// The slider of a voice row, which starts a box's width after its label.
Where boxed(std::string_view label) {
  // Only a view of the label is captured, so its characters must outlive the route; the callers
  // here pass string literals or views of them.
  return [label](Reach& reach) -> std::optional<ImVec2> {
    // The point lies 10 px inside the slider, at the label's own height: a label drawn at x = 100
    // gives x = 100 + 56 + 10 = 166. A label that isn't drawn gives no point.
    constexpr float box = 56.0f;
    const std::optional<Rect> drawn = find_text(reach.gui.draw_data(), label);
    if (!drawn) return std::nullopt;
    return ImVec2{drawn->min.x + box + 10.0f, drawn->centre().y};
  };
}

// A parameter without an override gives NAN, which equals nothing, so a test with == fails for it
// without a check of its own.
float overridden(const Sound& sound, VoiceParam param) {
  const auto found = std::ranges::find(sound.voice_overrides, param, &ostrel::song::VoiceOverride::param);
  return found == sound.voice_overrides.end() ? NAN : found->value;
}

// The start for routes that adjust a voice. The song's own beep has none, which the Voice route
// relies on when it clicks "none (synth)".
void male(Sound& sound) { sound.voice = "male"; }

std::vector<Route> voice_routes() {
  // The same number twice, as the text typed and as the value expected. The values used, such as
  // 1.5 and 0.25, are exact in binary, so the tests can compare with ==.
  struct VoiceRow {
    std::string_view label;
    VoiceParam param;
    std::string_view typed;
    float value;
  };
  std::vector<Route> routes = {
      sound_route("Voice", {click("none (synth)"), wait(), click("female")},
                  [](const Sound& now) { return now.voice == "female"; }),
      sound_route(
          "a voice row's \u21ba", {click("\u21ba")},
          [](const Sound& now) { return now.voice_overrides.empty(); },
          [](Sound& now) {
            male(now);
            // Gives the reset something to remove. The test wants an empty list, which a sound
            // without this override would pass before any click.
            now.voice_overrides = {{VoiceParam::Tilt, 0.25f}};
          }),
      sound_route(
          "Ensemble", {type_at("the ensemble slider", boxed("Ensemble"), "3")},
          [](const Sound& now) { return now.ensemble == 3; }, male),
  };
  for (const VoiceRow& row :
       {VoiceRow{"Formant", VoiceParam::FormantShift, "1.5", 1.5f}, VoiceRow{"Tilt", VoiceParam::Tilt, "0.25", 0.25f},
        VoiceRow{"Breath", VoiceParam::Breathiness, "0.5", 0.5f},
        VoiceRow{"Vibrato", VoiceParam::Vibrato, "0.75", 0.75f}}) {
    // The test takes the row by copy because the list the loop runs over is gone by the time the
    // route is run.
    routes.push_back(sound_route(
        std::string(row.label), {type_at(row.label, boxed(row.label), row.typed)},
        [row](const Sound& now) { return overridden(now, row.param) == row.value; }, male));
  }
  return routes;
}

// Throws when there is no such zone, so tests that may meet fewer zones compare the size first and
// let && stop there.
const ostrel::song::SampleZone& zone(const Sound& sound, std::size_t index) { return sound.sample_zones.at(index); }

// The song is set after the route is built because sound_route has no parameter for it. In that
// song zone 0 is a.wav with no range and zone 1 is b.wav from -12 to 12.
Route zone_route(std::string where, const std::vector<Step>& steps, SoundTest test) {
  Route route = sound_route(std::move(where), steps, std::move(test));
  route.song = zoned_song;
  return route;
}

std::vector<Route> sample_routes() {
  // A zone without limits holds infinities as its ends, so "all" is checked as -infinity to
  // infinity.
  const float open = std::numeric_limits<float>::infinity();
  // Built without a change, so its `before` is null and can be replaced below without losing a
  // step. The chosen file is given by its full path, yet the zone must name it as plain
  // "kick.wav".
  Route chosen = sound_route("+ Sample, a file chosen", {click("+ Sample")}, [](const Sound& now) {
    return now.sample_zones.size() == 1 && zone(now, 0).source.value == "kick.wav" && zone(now, 0).covers_all();
  });
  // The dialog answers with a file of the document's folder.
  chosen.before = [](Reach& reach) { reach.fake_zenity(reach.scratch.write("kick.wav", "").string()); };
  // Zone 0 is open and so offers "limit", while zone 1 has a range and offers "all", its two ends
  // and the ".." between them. The × sought after ".." therefore deletes b.wav and must leave
  // a.wav.
  return {
      {"sound inspector: + Sample", {sound, wait(), click("+ Sample")}, file_dialog("*.wav")},
      std::move(chosen),
      zone_route("a zone's limit", {click("limit")},
                 [](const Sound& now) { return zone(now, 0).low == -12.0f && zone(now, 0).high == 12.0f; }),
      zone_route("a zone's all", {click("all")},
                 [open](const Sound& now) { return zone(now, 1).low == -open && zone(now, 1).high == open; }),
      zone_route("a zone's low end", {type_at("the low end", first("-12.0"), "-5")},
                 [](const Sound& now) { return zone(now, 1).low == -5.0f; }),
      zone_route("a zone's high end", {type_after("..", "7")},
                 [](const Sound& now) { return zone(now, 1).high == 7.0f; }),
      zone_route("a zone's \u00d7", {at("the zone's \u00d7", next_after("..", "\u00d7"))},
                 [](const Sound& now) { return now.sample_zones.size() == 1 && zone(now, 0).source.value == "a.wav"; }),
  };
}

// The tests look at the first harmonic only. The route that deletes it checks the list itself, as
// at(0) would throw once the list is empty.
const ostrel::song::Harmonic& harmonic(const Sound& sound) { return sound.harmonics.at(0); }

std::vector<Route> harmonic_routes() {
  // These fields are found by the value they show before the edit, such as "w 1.000", so another
  // starting value or number format would leave the step with nothing to click.
  return {
      sound_route("a harmonic's waveform", {at("the waveform", first("sine")), wait(), click("saw")},
                  [](const Sound& now) { return harmonic(now).wave == "saw"; }),
      sound_route("a harmonic's duty", {type_at("the duty", first("d 0.000"), "0.5")},
                  [](const Sound& now) { return harmonic(now).duty == 0.5f; }),
      sound_route("a harmonic's multiplier", {type_at("the multiplier", first("\u00d71.000"), "2")},
                  [](const Sound& now) { return harmonic(now).multiplier == 2.0f; }),
      sound_route("a harmonic's weight", {type_at("the weight", first("w 1.000"), "0.25")},
                  [](const Sound& now) { return harmonic(now).weight == 0.25f; }),
      sound_route("a harmonic's \u00d7", {at("its \u00d7", next_after("w 1.000", "\u00d7"))},
                  [](const Sound& now) { return now.harmonics.empty(); }),
  };
}

// A row of a label and a slider or drag field right of it, given a number.
Route number_route(std::string_view label, std::string_view typed, SoundTest test, SoundChange change = nullptr) {
  // The label both names the route and finds the field, so it must match the text the inspector
  // draws.
  return sound_route(std::string(label), {type_after(label, typed)}, std::move(test), std::move(change));
}

// Linear is neither of the shapes the two ease routes expect, so a click that does nothing can't
// pass.
void releasing(Sound& now) { now.release = {0.5f, ostrel::song::CurveShape::linear()}; }

std::vector<Route> envelope_routes() {
  // The number rows start from the song's own sound; the ease rows need a release first. "ease in"
  // is sought after "release" so that the click lands on that envelope's shape.
  return {
      number_route("distortion", "2.5", [](const Sound& now) { return now.distortion == 2.5f; }),
      number_route("volume", "1.5", [](const Sound& now) { return now.volume == 1.5f; }),
      number_route("attack", "0.5", [](const Sound& now) { return now.attack.seconds == 0.5f; }),
      number_route("decay", "1.5", [](const Sound& now) { return now.decay.seconds == 1.5f; }),
      number_route("release", "2", [](const Sound& now) { return now.release.seconds == 2.0f; }),
      number_route("sustain", "0.5", [](const Sound& now) { return now.sustain == 0.5f; }),
      number_route("noise", "0.25", [](const Sound& now) { return now.noise == 0.25f; }),
      number_route("steps", "8", [](const Sound& now) { return now.steps == 8; }),
      sound_route(
          "an envelope's ease in", {at("ease in", next_after("release", "ease in"))},
          [](const Sound& now) { return now.release.shape == ostrel::song::CurveShape::ease_in(); }, releasing),
      sound_route(
          "an envelope's ease out", {click("ease out")},
          [](const Sound& now) { return now.release.shape == ostrel::song::CurveShape::ease_out(); }, releasing),
  };
}

// The vibrato or the tremolo row: its depth (which brings a rate of 5 with it), its
// rate and its shape.
std::vector<Route> modulation_routes(std::string_view label, ostrel::song::Modulation Sound::*field) {
  const std::string name(label);
  // Draws the "rate 5.000" that the rate route looks for and types 7 over. The pointer to member
  // lets the same three routes serve the vibrato and the tremolo.
  const SoundChange wobbling = [field](Sound& now) { now.*field = {"", 5.0f, 0.5f}; };
  // The depth route has no starting change, since it checks that a depth typed over 0.000 also
  // sets the rate. The row's label narrows the search because both modulation rows can show the
  // same texts.
  return {
      sound_route(name + "'s depth", {type_at("the depth", right_of(label, "depth 0.000"), "0.5")},
                  [field](const Sound& now) { return (now.*field).depth == 0.5f && (now.*field).rate == 5.0f; }),
      sound_route(
          name + "'s rate", {type_at("the rate", next_after(label, "rate 5.000"), "7")},
          [field](const Sound& now) { return (now.*field).rate == 7.0f; }, wobbling),
      // The harmonic's waveform is drawn first.
      sound_route(
          name + "'s shape", {at("the shape", last("sine")), wait(), click("triangle")},
          [field](const Sound& now) { return (now.*field).shape == "triangle"; }, wobbling),
  };
}

// The same state that the "+" route expects its click to create: one offset of 0 at rate 12. The
// routes that start here then change or remove a part of it.
void arpeggiated(Sound& now) { now.arpeggio = {{0.0f}, 12.0f}; }

std::vector<Route> motion_routes() {
  // The amount route starts from a sound with a slide time already set, while the time route types
  // over 0.000.
  std::vector<Route> routes = {
      sound_route("slide's time", {type_at("the time", right_of("slide", "time 0.000"), "0.5")},
                  [](const Sound& now) { return now.slide_time == 0.5f; }),
      sound_route(
          "slide's amount", {type_at("the amount", first("amount 0.000"), "3")},
          [](const Sound& now) { return now.slide_amount == 3.0f; }, [](Sound& now) { now.slide_time = 0.5f; }),
      sound_route("arpeggio's +", {at("the +", right_of("arpeggio", "+"))},
                  [](const Sound& now) {
                    return now.arpeggio.offsets == std::vector<float>{0.0f} && now.arpeggio.rate == 12.0f;
                  }),
      sound_route(
          "arpeggio's offset", {type_at("the offset", right_of("arpeggio", "0.000"), "7")},
          [](const Sound& now) { return now.arpeggio.offsets == std::vector<float>{7.0f}; }, arpeggiated),
      sound_route(
          "arpeggio's \u00d7", {at("the offset's \u00d7", right_of("arpeggio", "\u00d7"))},
          [](const Sound& now) { return now.arpeggio.offsets.empty(); }, arpeggiated),
      sound_route(
          "arpeggio's rate", {type_after("rate", "6")}, [](const Sound& now) { return now.arpeggio.rate == 6.0f; },
          arpeggiated),
      sound_route("detune", {type_at("detune", first("detune 0.000"), "0.5")},
                  [](const Sound& now) { return now.detune == 0.5f; }),
      sound_route("vol jitter", {type_at("vol jitter", first("vol jitter 0.000"), "0.25")},
                  [](const Sound& now) { return now.vol_jitter == 0.25f; }),
  };
  return joined({std::move(routes), modulation_routes("vibrato", &Sound::vibrato),
                 modulation_routes("tremolo", &Sound::tremolo)});
}

bool sounding(Reach& reach) {
  // A tenth of a second for all channels together: at 48000 frames a second and two channels that
  // is 4800 * 2 = 9600 samples. Pulling uses the audio up, so a second call hears what comes next.
  std::vector<float> heard(ostrel::playback::bus_rate / 10 * ostrel::playback::bus_channels);
  reach.app.audio->bus()->pull(heard);
  // One sample beyond the threshold of 0.0001 is enough, on either side of zero; exact silence
  // stays below it.
  return std::ranges::any_of(heard, [](float sample) { return std::abs(sample) > 1e-4f; });
}

// Written out rather than built with sound_route, whose test needs a sound still named beep:
// renaming and deleting take that name away, and the other two are judged by something else.
std::vector<Route> action_routes() {
  return {
      {"sound inspector: Name",
       {sound, wait(), at("the name", right_of("Name", "beep")), key(SDLK_END), type("2"), key(SDLK_RETURN)},
       holds("the sound renamed",
             [](Reach& reach) {
               // End puts the cursor behind the old name, so typing 2 gives "beep2". Checking that
               // beep is gone tells a rename from a copy.
               return reach.app.model().sounds.contains("beep2") && !reach.app.model().sounds.contains("beep");
             })},
      {"sound inspector: Preview", {sound, wait(), click("Preview")}, holds("the sound heard", sounding)},
      {"sound inspector: Duplicate",
       {sound, wait(), click("Duplicate")},
       holds("a copy chosen",
             [](Reach& reach) {
               // The copy's name has an underscore, unlike the typed "beep2", and the copy must
               // also become the selection.
               return reach.app.model().sounds.contains("beep_2") &&
                      reach.app.selection == Selection{Selection::Sound{"beep_2"}};
             })},
      {"sound inspector: Delete sound",
       {sound, wait(), click("Delete sound")},
       holds("the sound gone", [](Reach& reach) { return !reach.app.model().sounds.contains("beep"); })},
  };
}

}  // namespace

std::vector<Route> sound_inspector_routes() {
  // Builds the routes without running them; the order here is the order of the rows.
  return joined(
      {voice_routes(), sample_routes(), harmonic_routes(), envelope_routes(), motion_routes(), action_routes()});
}

}  // namespace tavrin::test::reach
