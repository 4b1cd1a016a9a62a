#pragma once
// Widget ids: 32-bit hashes of the id texts the views name, combined part by part in
// order. They are the program's own and never mix with Dear ImGui's id stack.

#include <cstdint>
#include <string_view>

namespace uikit {

struct WidgetId {
  std::uint32_t value = 0;

  // The id of a text (FNV-1a).
  static WidgetId of(std::string_view text);
  // This id followed by another part.
  WidgetId with(WidgetId part) const;
  WidgetId with(std::string_view part) const { return with(of(part)); }
  WidgetId with(std::uint64_t number) const;

  bool operator==(const WidgetId&) const = default;
  auto operator<=>(const WidgetId&) const = default;
};

struct WidgetIdHash {
  std::size_t operator()(WidgetId id) const { return id.value; }
};

}  // namespace uikit
