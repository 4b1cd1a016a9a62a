#include "tavrin_test/draw_text.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin::test {

namespace {

struct GlyphUv {
  ImVec2 first;
  ImVec2 second;
};

// The glyphs of the text's visible characters in one font; none when the font lacks one.
std::optional<std::vector<GlyphUv>> glyphs_of(const ImFont& font, std::string_view text) {
  std::vector<GlyphUv> glyphs;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at < end) {
    unsigned int character = 0;
    at += ImTextCharFromUtf8(&character, at, end);
    const ImFontGlyph* glyph = font.FindGlyph(static_cast<ImWchar>(character));
    if (glyph == nullptr) return std::nullopt;
    if (glyph->Visible) glyphs.push_back({{glyph->U0, glyph->V0}, {glyph->U1, glyph->V1}});
  }
  return glyphs;
}

bool same(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

// Whether the glyph quad at `next` follows the one at `previous` as text reads: to its
// right, or on a lower line. A glyph drawn again over its own place (a value redrawn
// in another colour over a slider's handle) starts another run.
bool follows(const ImVector<ImDrawVert>& vertices, std::size_t previous, std::size_t next) {
  const ImVec2 before = vertices[static_cast<int>(previous)].pos;
  const ImVec2 before_end = vertices[static_cast<int>(previous + 2)].pos;
  const ImVec2 after = vertices[static_cast<int>(next)].pos;
  return after.x > before.x || after.y > (before.y + before_end.y) / 2.0f;
}

// Calls `found(box)` for each run of the glyph quads, in draw order.
template <typename Found>
void for_each_run(const ImDrawData& data, const std::vector<GlyphUv>& glyphs, Found found) {
  if (glyphs.empty()) return;
  for (int list = 0; list < data.CmdListsCount; ++list) {
    const ImVector<ImDrawVert>& vertices = data.CmdLists[list]->VtxBuffer;
    const auto count = static_cast<std::size_t>(vertices.Size);
    for (std::size_t start = 0; start + glyphs.size() * 4 <= count; ++start) {
      bool matches = true;
      for (std::size_t g = 0; g < glyphs.size() && matches; ++g) {
        const std::size_t at = start + g * 4;
        matches = same(vertices[static_cast<int>(at)].uv, glyphs[g].first) &&
                  same(vertices[static_cast<int>(at + 2)].uv, glyphs[g].second) &&
                  (g == 0 || follows(vertices, at - 4, at));
      }
      if (!matches) continue;
      Rect box{vertices[static_cast<int>(start)].pos, vertices[static_cast<int>(start + 2)].pos};
      for (std::size_t v = start; v < start + glyphs.size() * 4; ++v) {
        const ImVec2 position = vertices[static_cast<int>(v)].pos;
        box.min = {std::min(box.min.x, position.x), std::min(box.min.y, position.y)};
        box.max = {std::max(box.max.x, position.x), std::max(box.max.y, position.y)};
      }
      found(box);
      start += glyphs.size() * 4 - 1;
    }
  }
}

std::vector<Rect> runs_of(const ImDrawData& data, std::string_view text, const ImFont* only) {
  std::vector<Rect> runs;
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  for (const ImFont* font : atlas.Fonts) {
    if (only != nullptr && font != only) continue;
    if (const auto glyphs = glyphs_of(*font, text)) for_each_run(data, *glyphs, [&](const Rect& box) { runs.push_back(box); });
  }
  return runs;
}

}  // namespace

std::optional<Rect> find_text(const ImDrawData& data, std::string_view text, std::size_t occurrence,
                              const ImFont* font) {
  const std::vector<Rect> runs = runs_of(data, text, font);
  if (occurrence >= runs.size()) return std::nullopt;
  return runs[occurrence];
}

std::size_t count_text(const ImDrawData& data, std::string_view text, const ImFont* font) {
  return runs_of(data, text, font).size();
}

std::optional<Rect> find_in_row(const ImDrawData& data, std::string_view row, std::string_view text) {
  const std::vector<Rect> texts = runs_of(data, text, nullptr);
  for (const Rect& name : runs_of(data, row, nullptr)) {
    for (const Rect& found : texts) {
      if (found.min.x > name.max.x && std::abs(found.centre().y - name.centre().y) < 4.0f) return found;
    }
  }
  return std::nullopt;
}

}  // namespace tavrin::test
