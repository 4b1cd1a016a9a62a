#include "brevik/fonts.hpp"

#include <array>
#include <filesystem>

#include "uikit/context.hpp"

namespace brevik::fonts {

namespace {

struct Loaded {
  std::array<ImFont*, 6> styles{};
};

uikit::WidgetId slot() { return uikit::WidgetId::of("brevik::fonts"); }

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
  for (const Face& face : faces) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(face.path, error)) return std::unexpected(FontError{face.path});
  }
  Loaded loaded;
  for (const Face& face : faces) {
    ImFont* added = atlas.AddFontFromFileTTF(face.path, face.size, nullptr, glyph_ranges());
    if (added == nullptr) return std::unexpected(FontError{face.path});
    loaded.styles[static_cast<std::size_t>(face.style)] = added;
  }
  uikit::current().memory().set(slot(), loaded);
  if (ImGui::GetCurrentContext() != nullptr) ImGui::GetIO().FontDefault = loaded.styles[0];
  return {};
}

ImFont* font(TextStyle style) {
  const Loaded* loaded = uikit::current().memory().get<Loaded>(slot());
  ImFont* chosen = loaded != nullptr ? loaded->styles[static_cast<std::size_t>(style)] : nullptr;
  return chosen != nullptr ? chosen : ImGui::GetFont();
}

}  // namespace brevik::fonts
