/*
 * Checks how the names used in a track turn into items, sounds and wavetables. A bank answers a
 * name with a pointer to its item or with null; the resolving functions work on any SoundBank, ask
 * it first, fall back to the built-in waveforms and report an error for a name found in neither.
 * The tests of DocumentBank keep the parsed sections in a local or parameter that lives as long as
 * the bank, because the pointers it gives lead into those sections.
 */
#include "ostrel/track/player/bank.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin_test/track_document.hpp"

namespace ostrel::track::player::bank {
namespace {

using multisong::TrackSections;

// The sections come back by value, so a test has to store them before it builds a bank that gives
// out addresses inside them.
TrackSections read(std::string_view text) { return testing::read_document(text).sections; }

template <class T>
std::string error_of(const std::expected<T, PlayerError>& result) {
  // A success gives a fixed text, because reading error() from a result that holds a value is
  // undefined. A test that expected a failure then shows "no error" as the actual text.
  return result ? std::string("no error") : result.error().message();
}

// Compares floats exactly, which suits tables whose entries are set to 1 or -1 rather than
// computed.
std::size_t count_of(const Wavetable& table, float value) {
  return static_cast<std::size_t>(std::ranges::count(table, value));
}

// Two items of every kind named "lead", the second standing for an imported one
// that the document's own item hides, and one item named "Pad".
constexpr std::string_view two_of_each =
    "# Layers\n\n## lead\n@volume 0.5\n\n## lead\n@volume 0.25\n\n## Pad\n"
    "# Sounds\n\n## lead\nwave saw 1\n\n## lead\nwave hill 1\n\n## Pad\n"
    "# Samples\n\n## lead\n@file \"a.wav\"\n\n## lead\n@file \"b.wav\"\n\n## Pad\n@file \"c.wav\"\n"
    "# Tunings\n\n## lead\nequal 5\n\n## lead\nequal 7\n\n## Pad\nequal 9\n"
    "# Scales\n\n## lead\n0 2\n\n## lead\n0 3\n\n## Pad\n0\n"
    "# Waves\n\n## lead\n0 1\n\n## lead\n0 2\n\n## Pad\n0 3\n"
    "# Motifs\n\n## lead\n0 0 1\n\n## lead\n0 0 2\n\n## Pad\n0 0 3\n"
    "# Reverb\n\n## lead\nmix 0.1\n\n## lead\nmix 0.2\n\n## Pad\nmix 0.3\n";

// One row for each kind of item. Both functions return a bare address, so a single loop can
// compare kinds whose types have nothing in common.
struct LookupCase {
  std::string_view kind;
  // The bank's answer for a name, and the address of the first item of that kind
  // in the document.
  std::function<const void*(const SoundBank&, std::string_view)> lookup;
  // Has to give the same part of the item as the lookup does: for waves and motifs that is the
  // list of points or notes inside the value, for the other kinds the value itself.
  std::function<const void*(const TrackSections&)> first;
};

const std::vector<LookupCase>& lookup_cases() {
  // The second function of each row reads items[0], so it may be called only for a document that
  // has an item of that kind. The test of the empty document calls the lookup alone.
  static const std::vector<LookupCase> cases = {
      {"reverb preset", [](const SoundBank& b, std::string_view n) -> const void* { return b.reverb_preset(n); },
       [](const TrackSections& d) -> const void* { return &d.reverb.items[0].value; }},
      {"wave", [](const SoundBank& b, std::string_view n) -> const void* { return b.wave(n); },
       [](const TrackSections& d) -> const void* { return &d.waves.items[0].value.points; }},
      {"layer", [](const SoundBank& b, std::string_view n) -> const void* { return b.layer(n); },
       [](const TrackSections& d) -> const void* { return &d.layers.items[0].value; }},
      {"motif", [](const SoundBank& b, std::string_view n) -> const void* { return b.motif(n); },
       [](const TrackSections& d) -> const void* { return &d.motifs.items[0].value.notes; }},
      {"scale", [](const SoundBank& b, std::string_view n) -> const void* { return b.scale(n); },
       [](const TrackSections& d) -> const void* { return &d.scales.items[0].value; }},
      {"sound", [](const SoundBank& b, std::string_view n) -> const void* { return b.sound(n); },
       [](const TrackSections& d) -> const void* { return &d.sounds.items[0].value; }},
      {"sample", [](const SoundBank& b, std::string_view n) -> const void* { return b.sample(n); },
       [](const TrackSections& d) -> const void* { return &d.samples.items[0].value; }},
      {"tuning", [](const SoundBank& b, std::string_view n) -> const void* { return b.tuning(n); },
       [](const TrackSections& d) -> const void* { return &d.tunings.items[0].value; }},
  };
  return cases;
}

TEST(DocumentBank, EveryLookupGivesTheFirstItemOfTheNameInsideTheDocument) {
  const TrackSections document = read(two_of_each);
  const DocumentBank bank(document);
  for (const LookupCase& c : lookup_cases()) {
    // Addresses are compared, not values, so a copy of the right item fails just as the second
    // "lead" would.
    EXPECT_EQ(c.lookup(bank, "lead"), c.first(document)) << c.kind;
  }
}

TEST(DocumentBank, NamesMatchByExactBytesOnly) {
  const TrackSections document = read(two_of_each);
  const DocumentBank bank(document);
  for (const LookupCase& c : lookup_cases()) {
    EXPECT_NE(c.lookup(bank, "Pad"), nullptr) << c.kind;
    // Each name is a near miss for an item in the document: another case, a space on either side,
    // "Lead" against "lead", and the empty name. Nothing is trimmed or folded before the
    // comparison.
    for (std::string_view other : {"pad", "PAD", "Pad ", " Pad", "Lead", "", "missing"}) {
      EXPECT_EQ(c.lookup(bank, other), nullptr) << c.kind << " '" << other << "'";
    }
  }
}

TEST(DocumentBank, AnEmptyDocumentHasNothing) {
  const TrackSections document;
  const DocumentBank bank(document);
  for (const LookupCase& c : lookup_cases()) EXPECT_EQ(c.lookup(bank, "lead"), nullptr) << c.kind;
}

TEST(ResolveSound, TheDocumentsSoundIsCopiedWhole) {
  const TrackSections document = read(two_of_each);
  const auto sound = resolve_sound(DocumentBank(document), "lead");
  ASSERT_TRUE(sound) << error_of(sound);
  // The first "lead" is a saw and the second a hill, so equality with the first item also shows
  // which of the two was taken.
  EXPECT_EQ(*sound, document.sounds.items[0].value);
}

TEST(ResolveSound, ADocumentSoundNamedLikeAWaveformWinsOverTheBuiltInOne) {
  const TrackSections document = read("# Sounds\n\n## saw\nwave hill 0.7\n@volume 0.9\n");
  const auto sound = resolve_sound(DocumentBank(document), "saw");
  ASSERT_TRUE(sound) << error_of(sound);
  ASSERT_EQ(sound->harmonics.size(), 1u);
  // The built-in saw would have a harmonic named "saw" and a volume of 0.4, so "hill" and 0.9 can
  // only come from the document.
  EXPECT_EQ(sound->harmonics[0].wave, "hill");
  EXPECT_EQ(sound->volume, 0.9f);
}

TEST(ResolveSound, EveryStandardWaveformNameIsAPlainBuiltInInstrument) {
  const TrackSections document;
  const DocumentBank bank(document);
  for (std::string_view name : {"sine", "triangle", "hard_square", "saw", "soft_square", "hill"}) {
    const auto sound = resolve_sound(bank, name);
    ASSERT_TRUE(sound) << name << ": " << error_of(sound);
    ASSERT_EQ(sound->harmonics.size(), 1u) << name;
    // The last value of the harmonic is its duty. At 0 the harmonic plays the table of its named
    // wave and not a pulse.
    EXPECT_EQ(sound->harmonics[0], (song::Harmonic{std::string(name), 1.0f, 1.0f, 0.0f})) << name;
    EXPECT_EQ(sound->volume, 0.4f) << name;
    EXPECT_EQ(sound->attack.seconds, 0.004f) << name;
    EXPECT_EQ(sound->decay.seconds, 0.04f) << name;
    EXPECT_EQ(sound->release.seconds, 0.0f) << name;
    EXPECT_EQ(sound->sustain, 1.0f) << name;
    // A sound with a voice counts as sung, so the built-in instruments must leave it empty.
    EXPECT_TRUE(sound->voice.empty()) << name;
  }
}

TEST(BankOperations, NamesNeitherInTheDocumentNorBuiltInAreErrors) {
  // The added wave makes "Glass" differ from a written name by case alone, just as "lead " differs
  // from "lead" by one trailing space.
  const TrackSections document = read(std::string(two_of_each) + "# Waves\n\n## glass\n0 1\n");
  const DocumentBank bank(document);
  struct Case {
    std::string_view name;
    std::string sound_error;
    std::string wave_error;
  };
  // "Saw" and "Sine" miss the built-in names by case, and "square" is no short form of hard_square
  // or soft_square.
  const std::vector<Case> cases = {
      {"Saw", "unknown sound 'Saw'", "unknown wave 'Saw'"},
      {"square", "unknown sound 'square'", "unknown wave 'square'"},
      {"lead ", "unknown sound 'lead '", "unknown wave 'lead '"},
      {"Glass", "unknown sound 'Glass'", "unknown wave 'Glass'"},
      {"Sine", "unknown sound 'Sine'", "unknown wave 'Sine'"},
      {"", "unknown sound ''", "unknown wave ''"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(resolve_sound(bank, c.name)), c.sound_error);
    // For a name found nowhere sound_is_voice fails with the same words as resolve_sound; it does
    // not answer false.
    EXPECT_EQ(error_of(sound_is_voice(bank, c.name)), c.sound_error);
    EXPECT_EQ(error_of(resolve_table(bank, c.name)), c.wave_error);
  }
}

TEST(ResolveTable, AStandardWaveformIsOneCycleOf256Entries) {
  const TrackSections document;
  const DocumentBank bank(document);
  const auto sine = resolve_table(bank, "sine");
  ASSERT_TRUE(sine) << error_of(sine);
  ASSERT_EQ(sine->size(), table_size);
  // Entry i stands for the phase i / 256, so entries 64, 128 and 192 are a quarter, a half and
  // three quarters of the cycle. The end of the cycle is not stored, since it would repeat entry
  // 0.
  EXPECT_NEAR((*sine)[0], 0.0f, 1e-6f);
  EXPECT_NEAR((*sine)[64], 1.0f, 1e-6f);
  EXPECT_NEAR((*sine)[128], 0.0f, 1e-6f);
  EXPECT_NEAR((*sine)[192], -1.0f, 1e-6f);
  for (std::string_view name : {"triangle", "hard_square", "saw", "soft_square", "hill"}) {
    const auto table = resolve_table(bank, name);
    ASSERT_TRUE(table) << name;
    EXPECT_EQ(table->size(), table_size) << name;
  }
  const auto square = resolve_table(bank, "hard_square");
  // The two counts add up to 256, so no entry lies between the levels, not even at the edges.
  EXPECT_EQ(count_of(*square, 1.0f), 128u);
  EXPECT_EQ(count_of(*square, -1.0f), 128u);
}

TEST(ResolveTable, ACustomWaveIsItsPointsSampledOverTheCycle) {
  const TrackSections document = read("# Waves\n\n## ramp\n0 0 linear\n0.5 1 linear\n1 0 linear\n");
  const auto table = resolve_table(DocumentBank(document), "ramp");
  ASSERT_TRUE(table) << error_of(table);
  ASSERT_EQ(table->size(), table_size);
  // The points rise to 1 at half the cycle and fall back. Entry 32 is at phase 0.125, a quarter of
  // the way up, so 0.25; entry 192 is at 0.75, halfway down, so 0.5.
  EXPECT_FLOAT_EQ((*table)[0], 0.0f);
  EXPECT_FLOAT_EQ((*table)[32], 0.25f);
  EXPECT_FLOAT_EQ((*table)[64], 0.5f);
  EXPECT_FLOAT_EQ((*table)[128], 1.0f);
  EXPECT_FLOAT_EQ((*table)[192], 0.5f);
}

TEST(ResolveTable, ACustomWaveWithAStandardNameReplacesTheStandardWaveform) {
  const TrackSections document = read("# Waves\n\n## sine\n0 0.25\n");
  const DocumentBank bank(document);
  const auto table = resolve_table(bank, "sine");
  ASSERT_TRUE(table) << error_of(table);
  // A single point holds its value over the whole cycle, which gives a constant table that cannot
  // be mistaken for the sine.
  EXPECT_EQ(*table, Wavetable(table_size, 0.25f));
  // The empty shape stands for the name "sine" and is looked up in the bank like any other, so the
  // document's replacement reaches LFOs as well.
  const auto lfo = resolve_lfo_table(bank, "");
  ASSERT_TRUE(lfo) << error_of(lfo);
  EXPECT_EQ(*lfo, *table);
}

TEST(ResolveTable, AWaveWithoutPointsIsASilentFullCycle) {
  TrackSections document;
  // The item is put in directly, with a list of points that is empty. The result must still have
  // the full 256 entries, all zero, and not be an empty table.
  document.waves.items.push_back({"flat", multisong::Wave{}, std::nullopt});
  const auto table = resolve_table(DocumentBank(document), "flat");
  ASSERT_TRUE(table) << error_of(table);
  EXPECT_EQ(*table, Wavetable(table_size, 0.0f));
}

TEST(ResolveLfoTable, AnEmptyShapeIsTheSineAndOtherShapesAreLookedUp) {
  const TrackSections document = read("# Waves\n\n## wobble\n0 0.5\n");
  const DocumentBank bank(document);
  const auto empty = resolve_lfo_table(bank, "");
  const auto sine = resolve_table(bank, "sine");
  ASSERT_TRUE(empty && sine);
  EXPECT_EQ(*empty, *sine);
  const auto saw = resolve_lfo_table(bank, "saw");
  ASSERT_TRUE(saw);
  EXPECT_EQ(*saw, *resolve_table(bank, "saw"));
  const auto wobble = resolve_lfo_table(bank, "wobble");
  ASSERT_TRUE(wobble);
  EXPECT_EQ(*wobble, Wavetable(table_size, 0.5f));
  EXPECT_EQ(error_of(resolve_lfo_table(bank, "wobbly")), "unknown wave 'wobbly'");
}

TEST(PulseTable, HighWhileThePhaseIsBelowTheDuty) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float duty;
    std::size_t highs;  // the leading +1 entries of 256; the rest are -1
  };
  // Entry i is high when i / 256 is below the duty. At 0.001 only entry 0 passes, as 1 / 256 is
  // about 0.0039; at 0.999 even the last entry passes, at about 0.9961. A comparison with NaN is
  // false, so that table is all low, and duties outside 0 to 1 need no clamping.
  const std::vector<Case> cases = {
      {1.0f, 256},  {0.25f, 64}, {0.5f, 128}, {0.0f, 0},  {-0.5f, 0},
      {2.0f, 256},  {0.001f, 1}, {0.999f, 256}, {nan, 0},
  };
  for (const Case& c : cases) {
    const Wavetable table = pulse_table(c.duty, table_size);
    ASSERT_EQ(table.size(), table_size) << c.duty;
    EXPECT_EQ(count_of(table, 1.0f), c.highs) << c.duty;
    EXPECT_EQ(count_of(table, -1.0f), table_size - c.highs) << c.duty;
    // The counts alone would accept high entries anywhere; this asks for them to come first.
    EXPECT_TRUE(std::ranges::all_of(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(c.highs),
                                    [](float v) { return v == 1.0f; }))
        << c.duty;
  }
}

TEST(PulseTable, OtherSizes) {
  EXPECT_EQ(pulse_table(0.5f, 4), (Wavetable{1.0f, 1.0f, -1.0f, -1.0f}));
  // Entry 3 lies exactly on the duty and stays low, because the comparison is strict. That depends
  // on the phase being a float: 3 / 10 as a double is slightly below 0.3f and would make a fourth
  // high entry.
  EXPECT_EQ(pulse_table(0.3f, 10), (Wavetable{1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f}));
  EXPECT_TRUE(pulse_table(0.5f, 0).empty());
}

song::Sound sound_of(std::vector<song::Harmonic> harmonics) {
  song::Sound sound;
  sound.harmonics = std::move(harmonics);
  return sound;
}

TEST(ResolveWaves, OneTablePerHarmonicInOrder) {
  const TrackSections document = read("# Waves\n\n## flat\n0 0.75\n");
  const DocumentBank bank(document);
  // The third harmonic has a duty of 0.25, so it gets a pulse table although it names the sine.
  // The second and third values differ between the harmonics but must not change the tables.
  const auto tables = resolve_waves(bank, sound_of({{"saw", 1.0f, 1.0f, 0.0f},
                                                    {"flat", 2.0f, 0.5f, 0.0f},
                                                    {"sine", 3.0f, 0.5f, 0.25f}}));
  ASSERT_TRUE(tables) << error_of(tables);
  ASSERT_EQ(tables->size(), 3u);
  EXPECT_EQ((*tables)[0], *resolve_table(bank, "saw"));
  EXPECT_EQ((*tables)[1], Wavetable(table_size, 0.75f));
  EXPECT_EQ((*tables)[2], pulse_table(0.25f, table_size));
}

TEST(ResolveWaves, APulseHarmonicNeverLooksAtItsWaveName) {
  const TrackSections document;
  // Looking this name up would be an error, so success shows that a duty above 0 skips the lookup.
  const auto tables = resolve_waves(DocumentBank(document), sound_of({{"no such wave", 1.0f, 1.0f, 0.5f}}));
  ASSERT_TRUE(tables) << error_of(tables);
  ASSERT_EQ(tables->size(), 1u);
  EXPECT_EQ((*tables)[0], pulse_table(0.5f, table_size));
}

TEST(ResolveWaves, TheFirstUnknownWaveEndsTheWalk) {
  const TrackSections document;
  const DocumentBank bank(document);
  // The error names "first" and not "second", and the table already found for the sine is not
  // returned: the result is either a table for each harmonic or an error.
  EXPECT_EQ(error_of(resolve_waves(bank, sound_of({{"sine", 1.0f, 1.0f, 0.0f},
                                                   {"first", 1.0f, 1.0f, 0.0f},
                                                   {"second", 1.0f, 1.0f, 0.0f}}))),
            "unknown wave 'first'");
  // A duty of 0 or below is not a pulse, so the name counts.
  EXPECT_EQ(error_of(resolve_waves(bank, sound_of({{"gone", 1.0f, 1.0f, -0.5f}}))), "unknown wave 'gone'");
}

TEST(ResolveWaves, ASoundWithoutHarmonicsHasNoTables) {
  const TrackSections document;
  // This is a success with an empty list, so a caller cannot count on a first table being there.
  const auto tables = resolve_waves(DocumentBank(document), song::Sound{});
  ASSERT_TRUE(tables) << error_of(tables);
  EXPECT_TRUE(tables->empty());
}

TEST(SoundIsVoice, TheDocumentsSoundDecidesThenStandardNamesAreNotSung) {
  // "sine" is given a voice here although the built-in sine has none, so an answer of true shows
  // that the document was asked first.
  const TrackSections document = read(
      "# Sounds\n\n## choir\n@voice alto\n\n## organ\nwave sine 1\n\n## sine\n@voice bass\n");
  const DocumentBank bank(document);
  struct Case {
    std::string_view name;
    bool sung;
  };
  for (const Case& c : std::vector<Case>{{"choir", true}, {"organ", false}, {"sine", true}, {"triangle", false},
                                         {"hill", false}}) {
    const auto sung = sound_is_voice(bank, c.name);
    ASSERT_TRUE(sung) << c.name << ": " << error_of(sung);
    EXPECT_EQ(*sung, c.sung) << c.name;
  }
  EXPECT_EQ(error_of(sound_is_voice(bank, "Triangle")), "unknown sound 'Triangle'");
  EXPECT_EQ(error_of(sound_is_voice(bank, "Choir")), "unknown sound 'Choir'");
}

// Banks other than the document's serve the same operations.
class OneSoundBank final : public SoundBank {
 public:
  const multisong::ReverbPreset* reverb_preset(std::string_view) const override { return nullptr; }
  const std::vector<song::WavePoint>* wave(std::string_view) const override { return nullptr; }
  const multisong::Layer* layer(std::string_view) const override { return nullptr; }
  const std::vector<song::Note>* motif(std::string_view) const override { return nullptr; }
  const song::Scale* scale(std::string_view) const override { return nullptr; }
  // The pointer leads into the bank itself, so it is valid only while the bank lives.
  const song::Sound* sound(std::string_view name) const override { return name == "only" ? &only_ : nullptr; }
  const song::Sample* sample(std::string_view) const override { return nullptr; }
  const song::Tuning* tuning(std::string_view) const override { return nullptr; }

 private:
  // This bank has no waves at all, so the table for "hill" has to come from the built-in
  // waveforms.
  song::Sound only_ = sound_of({{"hill", 1.0f, 0.5f, 0.0f}});
};

TEST(SoundBankOperations, WorkOverAnyBank) {
  const OneSoundBank bank;
  const auto sound = resolve_sound(bank, "only");
  ASSERT_TRUE(sound) << error_of(sound);
  const auto tables = resolve_waves(bank, *sound);
  ASSERT_TRUE(tables) << error_of(tables);
  EXPECT_EQ(*tables, std::vector<Wavetable>{*resolve_table(bank, "hill")});
  EXPECT_EQ(*sound_is_voice(bank, "only"), false);
  EXPECT_EQ(error_of(resolve_sound(bank, "other")), "unknown sound 'other'");
}

}  // namespace
}  // namespace ostrel::track::player::bank
