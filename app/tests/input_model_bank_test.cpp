// The model's items read in place as a voice's sound bank find, for every kind of
// item, own or imported, what the bank of the model's whole document finds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/track/player/bank.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/input/model_bank.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::input {
namespace {

using ostrel::track::player::bank::DocumentBank;
using ostrel::track::player::bank::SoundBank;

// The names here all begin with "lib" and none of them occurs in the document below, so a lookup
// that finds one must have followed the import.
constexpr std::string_view library =
    "# Layers\n\n## lib layer\nlib_sound 0 0 1\n\n# Sounds\n\n## lib_sound\ntriangle 1\n\n"
    "# Samples\n\n## lib sample\n@file \"lib.wav\"\n\n# Tunings\n\n## lib tuning\nequal 19\n\n"
    "# Scales\n\n## lib scale\n0 2 4\n\n# Waves\n\n## lib wave\n0 0\n1 1\n\n# Motifs\n\n## lib motif\n0 0 1\n\n"
    "# Reverb\n\n## lib hall\nroom_size 0.9\n";

// Two songs share this document: main plays the layer lead and other plays aside. That gives the
// lookups a layer that the first song does not use.
constexpr std::string_view own =
    "@import lib.track\n\n# Songs\n\n## main\n@layer lead\n\n## other\n@layer aside\n\n"
    "# Layers\n\n## lead\nbeep 0 0 1\n\n## aside\nbeep 1 0 1\n\n# Sounds\n\n## beep\nsine 1\n\n"
    "# Samples\n\n## kick\n@file \"kick.wav\"\n\n# Tunings\n\n## fine\nequal 53\n\n"
    "# Scales\n\n## minor\n0 2 3 5 7 8 10\n\n# Waves\n\n## hump\n0 0\n0.5 1\n\n# Motifs\n\n## riff\n0 2 1\n\n"
    "# Reverb\n\n## room\nroom_size 0.2\n";

// A lookup by kind: what it found, as the address of the item the bank gives, or of
// nothing.
struct Kind {
  std::string name;
  std::vector<std::string> items;  // names the document has, then one it has not
  bool (*same)(const SoundBank&, const SoundBank&, std::string_view);
};

// The lookup is a template argument, so each instance is an ordinary function whose address fits
// Kind::same, although the lookups return pointers to different item types.
template <auto Lookup>
bool same_item(const SoundBank& model, const SoundBank& document, std::string_view name) {
  const auto* in_model = (model.*Lookup)(name);
  const auto* in_document = (document.*Lookup)(name);
  // With at least one null pointer, the two are equal only if both are null. A name missing from
  // both banks counts as agreement, a name found in just one of them as a difference, and null is
  // never dereferenced.
  if (in_model == nullptr || in_document == nullptr) return in_model == in_document;
  // Compares contents, not addresses, so each bank may keep its item in a different place.
  return *in_model == *in_document;
}

TEST(ModelBank, FindsWhatTheBankOfTheWholeDocumentFinds) {
  tavrin::test::ScratchFolder folder("model-bank");
  // The library must be on disk before the parse, which resolves the import against this folder.
  folder.write("lib.track", std::string(library));
  const auto model = edit_song::parse_resolved(own, folder.path());
  ASSERT_TRUE(model) << model.error().message();
  // Both banks come from the same parsed model, so the text is read once and cannot make them
  // differ.
  const edit_song::TrackDocument document = model->build_document(true);
  const DocumentBank whole(document.sections);
  const ModelBank in_place(*model);
  const std::vector<Kind> kinds{
      {"sound", {"beep", "lib_sound", "none"}, &same_item<&SoundBank::sound>},
      {"sample", {"kick", "lib sample", "none"}, &same_item<&SoundBank::sample>},
      {"tuning", {"fine", "lib tuning", "none"}, &same_item<&SoundBank::tuning>},
      {"scale", {"minor", "lib scale", "none"}, &same_item<&SoundBank::scale>},
      {"wave", {"hump", "lib wave", "none"}, &same_item<&SoundBank::wave>},
      {"motif", {"riff", "lib motif", "none"}, &same_item<&SoundBank::motif>},
      {"reverb", {"room", "lib hall", "none"}, &same_item<&SoundBank::reverb_preset>},
      {"layer", {"lead", "aside", "lib layer", "none"}, &same_item<&SoundBank::layer>},
  };
  for (const Kind& kind : kinds) {
    for (const std::string& name : kind.items) {
      EXPECT_TRUE(kind.same(in_place, whole, name)) << kind.name << " " << name;
    }
  }
  // The loop would also pass if both banks found nothing at all. These checks pin down that the
  // model's bank does find items, and that an unknown name gives null.
  EXPECT_NE(in_place.sound("beep"), nullptr);
  EXPECT_NE(in_place.layer("aside"), nullptr) << "a layer another song plays";
  EXPECT_EQ(in_place.sound("none"), nullptr);
}

}  // namespace
}  // namespace tavrin::input
