/*
 * Paints the subtitle at the shown beat in a dark band along the bottom of the area. Nothing is
 * drawn when the overlay is off, no subtitle is current or its text is empty.
 */
#include <cfloat>
#include <string>

#include "brevik/fonts.hpp"
#include "brevik/text.hpp"
#include "tavrin/subtitles.hpp"
#include "tavrin/ui/library/subtitles.hpp"

namespace tavrin::ui::subtitles {

namespace {

constexpr float overlay_text_size = 22.0f;
constexpr float overlay_margin = 6.0f;
constexpr ImU32 overlay_band = IM_COL32(0, 0, 0, 215);

}  // namespace

void draw_subtitle_overlay(const App& app, ImDrawList& painter, const brevik::Rect& area) {
  if (!app.subtitle_overlay) return;
  const auto& list = app.model().subtitles;
  const std::optional<std::size_t> showing = tavrin::subtitles::current_subtitle_index(list, shown_beat(app));
  if (!showing || list[*showing].text.empty()) return;
  const std::string text = brevik::text::displayable(list[*showing].text);
  ImFont* font = brevik::fonts::font(brevik::fonts::TextStyle::Body);
  const ImVec2 size = font->CalcTextSizeA(overlay_text_size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  // The band is the text height plus a margin above and below: text 22 pixels high gives a band of
  // 34.
  const float top = area.max.y - size.y - 2.0f * overlay_margin;
  painter.AddRectFilled({area.min.x, top}, area.max, overlay_band);
  // Centred without wrapping; a line wider than the area runs over both sides equally.
  painter.AddText(font, overlay_text_size, {area.min.x + (area.width() - size.x) / 2.0f, top + overlay_margin},
                  IM_COL32_WHITE, text.data(), text.data() + text.size());
}

}  // namespace tavrin::ui::subtitles
