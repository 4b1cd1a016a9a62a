#include <imgui.h>

#include <algorithm>
#include <string_view>

#include "brevik/controls/rows.hpp"
#include "brevik/field.hpp"
#include "brevik/fonts.hpp"
#include "brevik/labels.hpp"
#include "brevik/widgets.hpp"
#include "uikit/context.hpp"

namespace brevik::controls {

using top_bar::Ref;

namespace {

struct Keys {
  bool down = false;
  bool up = false;
  bool enter = false;
};

bool take(SDL_Keycode key) { return uikit::current().input().consume(key, nullptr); }

// A text that goes on in the next line at the end of its column, so a narrow window
// cuts no row short.
void wrapped_row_text(std::string_view text, bool weak) {
  ImGui::PushTextWrapPos(0.0f);
  widgets::label(text, weak);
  ImGui::PopTextWrapPos();
}

// One grid line per row: the label (a button when the row has a command, numbered
// over all choosable rows of the window) and the keys, dimmed and in monospace.
void show(const std::vector<Row<Ref>>& rows, std::size_t& counter, std::size_t highlighted, bool scroll,
          std::optional<Ref>& chosen) {
  for (const Row<Ref>& row : rows) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    if (row.command) {
      const std::size_t number = counter++;
      const widgets::Response response = widgets::button("row" + std::to_string(number), row.label,
                                                         {.frame = false, .selected = number == highlighted, .fill_width = true});
      if (response.clicked) chosen = *row.command;
      if (scroll && number == highlighted) ImGui::SetScrollHereY();
      if (row.tip) widgets::hover_text(response, *row.tip);
    } else {
      wrapped_row_text(row.label, false);
      if (row.tip && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", row.tip->c_str());
    }
    ImGui::TableNextColumn();
    ImGui::PushFont(fonts::font(fonts::TextStyle::Monospace));
    wrapped_row_text(row.keys, true);
    ImGui::PopFont();
  }
}

}  // namespace

std::optional<Ref> window(uikit::WidgetId open_id, const top_bar::TopBar<Ref>& bar) {
  auto& memory = uikit::current().memory();
  const uikit::WidgetId filter_id = open_id.with("filter");
  const uikit::WidgetId highlight_id = open_id.with("highlighted row");
  const bool* stored_open = memory.get<bool>(open_id);
  if (stored_open == nullptr || !*stored_open) {
    memory.remove<std::string>(filter_id);
    memory.remove<std::size_t>(highlight_id);
    return std::nullopt;
  }
  bool open = true;
  std::string filter = memory.get_or_insert<std::string>(filter_id, {});
  std::size_t highlighted = memory.get_or_insert<std::size_t>(highlight_id, 0);
  Keys keys;
  if (take(SDLK_ESCAPE)) open = false;
  keys.down = take(SDLK_DOWN);
  keys.up = take(SDLK_UP);
  keys.enter = take(SDLK_RETURN) || take(SDLK_KP_ENTER);

  const std::vector<Section<Ref>> all = sections(bar);
  const labels::Labels texts = labels::labels();
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowSize({std::min(480.0f, display.x), display.y * 0.8f}, ImGuiCond_FirstUseEver);
  const std::string title = std::string(texts.controls) + "###brevik::controls";
  std::optional<Ref> chosen;
  std::optional<Ref> clicked;
  if (ImGui::Begin(title.c_str(), &open)) {
    const field::Response typed = field::text_field(
        {uikit::WidgetId::of("brevik::controls::filter"), &filter, texts.controls_search, -1.0f, false, true});
    if (typed.changed) highlighted = 0;
    ImGui::Dummy({0.0f, 4.0f});

    const std::vector<Section<Ref>> visible = matching(all, filter);
    const std::vector<Ref> choosable = command_list(visible);
    const std::size_t n = choosable.size();
    if (n == 0) {
      highlighted = 0;
    } else {
      highlighted = std::min(highlighted, n - 1);
      if (keys.down) highlighted = (highlighted + 1) % n;
      if (keys.up) highlighted = (highlighted + n - 1) % n;
      if (keys.enter) chosen = choosable[highlighted];
    }

    ImGui::BeginChild("brevik::controls::rows");
    std::size_t counter = 0;
    for (std::size_t index = 0; index < visible.size(); ++index) {
      const Section<Ref>& section = visible[index];
      ImGui::PushFont(fonts::font(fonts::TextStyle::Heading));
      widgets::label(section.title);
      ImGui::PopFont();
      ImGui::PushID(static_cast<int>(index));
      if (ImGui::BeginTable("rows", 2, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
        // Shares of the window rather than of the rows' widths: a wrapped text measures
        // as narrow as its column, so widths taken from the rows shrink the keys to a
        // letter a line, and change with every search.
        ImGui::TableSetupColumn("action", ImGuiTableColumnFlags_WidthStretch, 3.0f);
        ImGui::TableSetupColumn("keys", ImGuiTableColumnFlags_WidthStretch, 2.0f);
        show(section.rows, counter, highlighted, keys.down || keys.up, clicked);
        ImGui::EndTable();
      }
      ImGui::PopID();
      ImGui::Dummy({0.0f, 4.0f});
    }
    ImGui::EndChild();
  }
  ImGui::End();
  if (!chosen) chosen = clicked;
  if (chosen) open = false;
  memory.set(filter_id, filter);
  memory.set(open_id, open);
  memory.set(highlight_id, highlighted);
  return chosen;
}

}  // namespace brevik::controls
