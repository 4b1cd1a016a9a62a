#include "brevik/fonts.hpp"

#include <stb_truetype.h>

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "brevik/glyph_set.hpp"
#include "uikit/context.hpp"

namespace brevik::fonts {

namespace {

struct Face {
  TextStyle style;
  const char* path;
  float size;
};

constexpr std::array<Face, 6> faces = {{
    {TextStyle::Body, sans_path, 14.0f},
    {TextStyle::Heading, sans_path, 18.0f},
    {TextStyle::Button, sans_path, 14.0f},
    {TextStyle::Small, sans_path, 11.5f},
    {TextStyle::Monospace, mono_path, 13.0f},
    {TextStyle::Italic, italic_path, 14.0f},
}};

// A font file read once and shared by every style that draws from it: the atlas is
// told it does not own the bytes, so it keeps no copy of its own per style.
struct FontFile {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};

  bool covers(ImWchar character) const { return stbtt_FindGlyphIndex(&info, character) != 0; }
};

// The file's bytes, none when it cannot be read or holds no font.
std::shared_ptr<const FontFile> read_font(const std::string& path) {
  std::ifstream stream(path, std::ios::binary | std::ios::ate);
  if (!stream) return nullptr;
  // Read in one piece at its size: the fallback face alone is megabytes long.
  const std::streamoff size = stream.tellg();
  if (size <= 0) return nullptr;
  auto file = std::make_shared<FontFile>();
  file->bytes.resize(static_cast<std::size_t>(size));
  stream.seekg(0);
  if (!stream.read(reinterpret_cast<char*>(file->bytes.data()), size)) return nullptr;
  const int offset = stbtt_GetFontOffsetForIndex(file->bytes.data(), 0);
  if (file->bytes.empty() || offset < 0 || stbtt_InitFont(&file->info, file->bytes.data(), offset) == 0) return nullptr;
  return file;
}

// The atlas reads its ranges when it is built, so they live as long as the fonts.
struct Ranges {
  std::vector<ImWchar> all;          // the built-in ranges and the characters added
  std::vector<ImWchar> added;        // the characters added, for DejaVu Sans behind the other faces
  std::vector<ImWchar> beyond_sans;  // those DejaVu Sans lacks, for the fallback face
};

struct Loaded {
  std::array<ImFont*, faces.size()> styles{};
  int first_config = 0;  // where the styles' own faces stand in the atlas's list
  std::map<std::string, std::shared_ptr<const FontFile>> files;
  std::shared_ptr<const Ranges> ranges;
};

struct Noted {
  GlyphSet glyphs{glyph_ranges()};
  bool due = false;
};

uikit::WidgetId slot() { return uikit::WidgetId::of("brevik::fonts"); }

Noted& noted() { return uikit::current().memory().get_or_insert(slot().with("noted"), Noted{}); }

std::shared_ptr<const Ranges> ranges_of(const GlyphSet& glyphs, const FontFile& sans) {
  auto ranges = std::make_shared<Ranges>();
  const std::vector<ImWchar> added = glyphs.added();
  std::vector<ImWchar> beyond;
  for (const ImWchar character : added) {
    if (!sans.covers(character)) beyond.push_back(character);
  }
  for (const ImWchar* range = glyph_ranges(); range[0] != 0; range += 2) ranges->all.insert(ranges->all.end(), range, range + 2);
  ranges->added = as_ranges(added);
  ranges->all.insert(ranges->all.end(), ranges->added.begin(), ranges->added.end());
  ranges->beyond_sans = as_ranges(beyond);
  return ranges;
}

ImFontConfig config_of(const FontFile& file, float size, const ImWchar* ranges) {
  ImFontConfig config;
  config.FontData = const_cast<unsigned char*>(file.bytes.data());
  config.FontDataSize = static_cast<int>(file.bytes.size());
  config.FontDataOwnedByAtlas = false;
  config.SizePixels = size;
  config.GlyphRanges = ranges;
  return config;
}

// Adds a face behind each style for the characters of the ranges, as long as they are
// not empty.
void merge_behind(ImFontAtlas& atlas, const Loaded& loaded, const FontFile& file, const std::vector<ImWchar>& ranges,
                  bool except_sans) {
  if (ranges.size() < 2) return;
  for (std::size_t index = 0; index < faces.size(); ++index) {
    if (except_sans && faces[index].path == std::string_view(sans_path)) continue;
    ImFontConfig config = config_of(file, faces[index].size, ranges.data());
    config.MergeMode = true;
    config.DstFont = loaded.styles[index];
    atlas.AddFont(&config);
  }
}

// Gives the styles' own faces the ranges of every noted character and puts the
// faces behind them that the characters need; the atlas is to be built again.
void arrange(ImFontAtlas& atlas, Loaded& loaded) {
  Noted& note = noted();
  const FontFile& sans = *loaded.files.at(sans_path);
  // The faces behind the styles go, to be put back for the characters noted by now.
  const int own_faces = loaded.first_config + static_cast<int>(faces.size());
  atlas.ConfigData.resize(own_faces);
  loaded.ranges = ranges_of(note.glyphs, sans);
  const Ranges& ranges = *loaded.ranges;
  for (int index = loaded.first_config; index < own_faces; ++index) atlas.ConfigData[index].GlyphRanges = ranges.all.data();
  merge_behind(atlas, loaded, sans, ranges.added, true);
  // The fallback face is read the first time a character needs it.
  if (ranges.beyond_sans.size() > 1) {
    auto [fallback, first] = loaded.files.try_emplace(fallback_path);
    if (first) fallback->second = read_font(fallback_path);
    if (fallback->second) merge_behind(atlas, loaded, *fallback->second, ranges.beyond_sans, false);
  }
  atlas.ClearTexData();
  note.due = false;
}

}  // namespace

const ImWchar* glyph_ranges() {
  static const ImWchar ranges[] = {
      0x0020, 0x024F,  // Latin, Latin-1 and the Latin extensions
      0x0370, 0x03FF,  // Greek
      0x0400, 0x04FF,  // Cyrillic
      0x2000, 0x206F,  // general punctuation: dashes, bullet, ellipsis
      0x20A0, 0x20CF,  // currency
      0x2100, 0x214F,  // letter-like symbols
      0x2190, 0x21FF,  // arrows
      0x2200, 0x22FF,  // mathematical operators
      0x2300, 0x23FF,  // technical symbols
      0x2500, 0x25FF,  // box drawing, blocks, geometric shapes
      0x2600, 0x26FF,  // symbols: warning sign, music notes
      0x2700, 0x27BF,  // dingbats: crosses and ticks
      0x27F0, 0x27FF,  // supplemental arrows: the circle arrows of undo and redo
      0x2B00, 0x2BFF,  // arrows and symbols: the arrow keys of the shortcuts list
      0xFFFD, 0xFFFD,  // the replacement character
      0,
  };
  return ranges;
}

std::expected<void, FontError> load(ImFontAtlas& atlas) {
  Loaded loaded;
  for (const Face& face : faces) {
    if (loaded.files.contains(face.path)) continue;
    std::shared_ptr<const FontFile> file = read_font(face.path);
    if (!file) return std::unexpected(FontError{face.path});
    loaded.files.emplace(face.path, std::move(file));
  }
  // The ranges are set by `arrange` before the atlas is built.
  loaded.first_config = atlas.ConfigData.Size;
  for (std::size_t index = 0; index < faces.size(); ++index) {
    const ImFontConfig config = config_of(*loaded.files.at(faces[index].path), faces[index].size, glyph_ranges());
    loaded.styles[index] = atlas.AddFont(&config);
  }
  arrange(atlas, loaded);
  uikit::current().memory().set(slot(), std::move(loaded));
  if (ImGui::GetCurrentContext() != nullptr) ImGui::GetIO().FontDefault = font(TextStyle::Body);
  return {};
}

void sight(std::string_view text) {
  Noted& note = noted();
  if (note.glyphs.add(text)) note.due = true;
}

void sight(char32_t character) {
  Noted& note = noted();
  if (note.glyphs.add(character)) note.due = true;
}

bool rebuild_due() {
  const Noted* note = uikit::current().memory().get<Noted>(slot().with("noted"));
  return note != nullptr && note->due && uikit::current().memory().get<Loaded>(slot()) != nullptr;
}

void rebuild(ImFontAtlas& atlas) {
  if (Loaded* loaded = uikit::current().memory().get<Loaded>(slot())) arrange(atlas, *loaded);
}

ImFont* font(TextStyle style) {
  const Loaded* loaded = uikit::current().memory().get<Loaded>(slot());
  ImFont* chosen = loaded != nullptr ? loaded->styles[static_cast<std::size_t>(style)] : nullptr;
  return chosen != nullptr ? chosen : ImGui::GetFont();
}

}  // namespace brevik::fonts
