/*
 * Checks that the names the app makes up for new items survive being written to the song text and
 * read back, and that an edit whose text would not read back is refused. `made_items` describes,
 * for each kind of item, how to make one, list the names, refer to the new one and find that
 * reference again, and one loop runs them all. The refusal test changes the live model directly
 * and calls `reserialize`, which has to restore it. The last test checks the rule for making names
 * by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "published_edits.hpp"
#include "tavrin/edit/names.hpp"
#include "tavrin/io/sample_sound.hpp"

namespace tavrin::test {
namespace {

namespace multisong = ostrel::track::multisong;

class MadeNames : public PublishedEditTest {
 protected:
  void SetUp() override { open(two_songs); }
};

// Works for any map with string keys, so one helper serves sounds, tunings, scales, waves and
// motifs.
template <class Map>
std::set<std::string> keys(const Map& map) {
  std::set<std::string> names;
  for (const auto& [name, value] : map) names.insert(name);
  return names;
}

std::set<std::string> song_names(const edit_song::Song& model) {
  return {model.song_order.begin(), model.song_order.end()};
}

std::set<std::string> layer_name_set(const edit_song::Song& model) {
  std::set<std::string> names;
  for (const auto* list : {&model.layers, &model.other_layers}) {
    for (const auto& layer : *list) names.insert(layer.name);
  }
  return names;
}

// The one name of `after` that `before` lacks; fails the test when there is not one.
std::string made_name(const std::set<std::string>& before, const std::set<std::string>& after) {
  // `set_difference` needs sorted ranges, which a `std::set` provides. The check is an `EXPECT`
  // because an `ASSERT` cannot be used in a function that returns a value; on failure the caller
  // gets an empty name or the first of several.
  std::vector<std::string> made;
  std::ranges::set_difference(after, before, std::back_inserter(made));
  EXPECT_EQ(made.size(), 1u);
  return made.empty() ? "" : made.front();
}

// Takes in the jumps tied to a position, `jumps_at`, as well as the plain ones, for the current
// song and the others. A jump is then found whichever song is current in the model that was read
// back.
std::vector<multisong::Jump> every_jump(const edit_song::Song& model) {
  std::vector<multisong::Jump> jumps = model.jumps;
  for (const auto& at : model.jumps_at) jumps.push_back(at.jump);
  for (const auto& [name, song] : model.other_songs) {
    jumps.insert(jumps.end(), song.jumps.begin(), song.jumps.end());
    for (const auto& at : song.jumps_at) jumps.push_back(at.jump);
  }
  return jumps;
}

// `make` acts on the app, `use` changes the live model directly, and `used` looks at the model
// read back from the text. `names` is called before and after `make`, so it must list all items of
// the kind or the new one could not be told apart.
struct MadeItem {
  std::string kind;
  std::function<void(App&)> make;
  std::function<std::set<std::string>(const edit_song::Song&)> names;
  // Refers to the item by its name where the format can refer to it.
  std::function<void(edit_song::Song&, const std::string&)> use;
  // Whether the model read back refers to it so.
  std::function<bool(const edit_song::Song&, const std::string&)> used;
};

// The folder is captured by value in the sample case, since the returned functions are called
// after this reference parameter is gone. The file name there, `soft kick.wav`, holds a space on
// purpose: the sound made from it must still be one word.
std::vector<MadeItem> made_items(const std::filesystem::path& folder) {
  using Song = edit_song::Song;
  const auto first_note = [](Song& model, const std::string& name) { model.layers.at(0).notes.edit().at(0).sound = name; };
  // Finds the layer by its name and not by its index, so the check does not depend on where the
  // layer stands in the model read back.
  const auto first_note_plays = [](const Song& model, const std::string& name) {
    return layer_named(model, "lead").notes.at(0).sound == name;
  };
  return {
      {"sound", [](App& app) { app.add_sound(); }, [](const Song& m) { return keys(m.sounds); }, first_note,
       first_note_plays},
      {"sound copy", [](App& app) { app.duplicate_sound("lead"); }, [](const Song& m) { return keys(m.sounds); },
       first_note, first_note_plays},
      {"sample sound", [folder](App& app) { io::add_sample_sound(app, folder / "soft kick.wav"); },
       [](const Song& m) { return keys(m.sounds); }, first_note, first_note_plays},
      {"tuning", [](App& app) { app.add_tuning(); }, [](const Song& m) { return keys(m.tunings); },
       [](Song& m, const std::string& name) { m.layers.at(0).tuning = name; },
       [](const Song& m, const std::string& name) { return layer_named(m, "lead").tuning == name; }},
      {"scale", [](App& app) { app.add_scale(); }, [](const Song& m) { return keys(m.scales); },
       [](Song& m, const std::string& name) { m.layers.at(0).scale = name; },
       [](const Song& m, const std::string& name) { return layer_named(m, "lead").scale == name; }},
      {"wave", [](App& app) { app.add_wave(); }, [](const Song& m) { return keys(m.waves); },
       [](Song& m, const std::string& name) { m.sounds.at("lead").harmonics.at(0).wave = name; },
       [](const Song& m, const std::string& name) { return m.sounds.at("lead").harmonics.at(0).wave == name; }},
      {"motif", [](App& app) { app.add_motif(); }, [](const Song& m) { return keys(m.motifs); },
       [](Song& m, const std::string& name) { m.layers.at(0).motifs.at(0).motif = name; },
       [](const Song& m, const std::string& name) { return layer_named(m, "lead").motifs.at(0).motif == name; }},
      {"song", [](App& app) { app.add_song(); }, song_names,
       [](Song& m, const std::string& name) {
         // The jump is tied to beat 2 so that the new song's name is written as a jump target,
         // where a name of two words would not read back whole.
         multisong::Jump jump;
         jump.target = name;
         m.jumps_at.push_back({jump, {multisong::SongPosition::Beat{2.0f}}});
       },
       [](const Song& m, const std::string& name) {
         // A skip of 0 is asked for as well, so a name that had been split, with its rest read as
         // some other value, would not pass.
         return std::ranges::any_of(every_jump(m), [&](const auto& jump) { return jump.target == name && jump.skip == 0.0f; });
       }},
      // A song's `@layer` line holds the rest of the line, spaces and all.
      {"layer", [](App& app) { app.add_track(); }, layer_name_set, [](Song&, const std::string&) {},
       [](const Song& m, const std::string& name) {
         // Being listed in the song is already the reference, which is why this kind has nothing
         // to do in `use`.
         return std::ranges::find(m.layers, name, &multisong::Layer::name) != m.layers.end();
       }},
  };
}

// Each new item is used where the format refers to it; what is published then reads
// back to the same text (checked by `commit`) and still refers to the new name.
TEST_F(MadeNames, EveryAddAndCopyMakesANameThatReadsBackWhereItIsUsed) {
  for (const MadeItem& item : made_items(scratch.path())) {
    SCOPED_TRACE(item.kind);
    // Each kind starts from the same document, so the names it makes do not depend on the kinds
    // tried before.
    open(two_songs);
    const std::set<std::string> before = item.names(app.model());
    commit([&] { item.make(app); });
    const std::string name = made_name(before, item.names(app.model()));
    // Making the item may have left a message of its own, and the check below is about the second
    // edit alone.
    app.status.reset();
    const edit_song::Song read = commit([&] {
      item.use(app.model(), name);
      // The model was changed behind the edit calls, so it has to be turned into text here before
      // `commit` can publish it.
      app.reserialize();
    });
    // The message is built only when the check fails, and then the status does hold a value.
    EXPECT_FALSE(app.status) << *app.status;
    EXPECT_TRUE(item.used(read, name)) << name;
  }
}

// The last guard: whatever made it, a text that would not read back is never
// published. A sound in a note line and a jump's target are read as one word.
TEST_F(MadeNames, AnEditWhoseTextWouldNotReadBackIsRefusedAndChangesNothing) {
  using Change = std::function<void(edit_song::Song&)>;
  const std::vector<std::pair<std::string, Change>> changes = {
      {"a sound of two words in a note line",
       [](edit_song::Song& model) {
         // The sound is defined under this very name, so the refusal comes from the note line and
         // not from a missing sound.
         model.sounds.emplace("lead bass", ostrel::song::Sound{});
         model.layers.at(0).notes.edit().at(0).sound = "lead bass";
       }},
      {"a jump to a song of two words",
       [](edit_song::Song& model) {
         model.add_song("song two");
         // The new song must not stay current, because the jump to be retargeted belongs to
         // `intro`.
         model.switch_song("intro");
         model.jumps.at(0).target = "song two";
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    app.status.reset();
    // Text and model are both copied before the change, as both must be found unchanged after the
    // refusal.
    const std::string text = published();
    const edit_song::Song model = app.model();
    commit([&] {
      change(app.model());
      EXPECT_FALSE(app.reserialize());
    });
    EXPECT_EQ(app.status, App::unreadable_edit);
    EXPECT_EQ(published(), text);
    // The change was made to the live model itself, so holding back the text is not enough: the
    // model has to be put back too.
    EXPECT_TRUE(app.model() == model);
    EXPECT_FALSE(app.live_has_unsaved_changes());
  }
  // The guard lets the next edit through.
  commit([&] { app.add_sound(); });
  EXPECT_TRUE(app.model().sounds.contains("sound1"));
  EXPECT_TRUE(published().contains("## sound1\n"));
}

TEST(OneWordNames, TheBaseAsOneWordThenTheFirstFreeNumber) {
  const std::set<std::string> taken = {"sound1", "kick_drum1", "take2_1"};
  // Returns true for a name that is in use, which is the answer `one_word_name` goes by when it
  // tries the next number.
  const auto free = [&](const std::string& name) { return taken.contains(name); };
  // Outer blanks are dropped and a run of blanks inside becomes one underscore, so ` kick \t drum
  // ` gives `kick_drum`, and 2 follows because `kick_drum1` is taken. A base that ends in a digit
  // gets an underscore before the number: `take2` leads to `take2_2` and not to `take22`. A number
  // is added even when the bare base is free, as `pad1` shows.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"sound", "sound2"}, {"kick drum", "kick_drum2"}, {" kick \t drum ", "kick_drum2"},
      {"take2", "take2_2"}, {"pad", "pad1"},
  };
  for (const auto& [base, name] : cases) EXPECT_EQ(editing::one_word_name(base, free), name) << base;
}

}  // namespace
}  // namespace tavrin::test
