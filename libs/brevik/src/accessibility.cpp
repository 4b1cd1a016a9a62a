/*
 * Gathers a description of each widget announced during a frame, so that described can hand out
 * the list. The entries live in the current uikit context's memory, stamped with a frame number.
 * Announcing and reading go through the same accessor, and the first of either in a new frame
 * empties the list, so a reader sees only what was announced earlier in that frame.
 */
#include "brevik/accessibility.hpp"

#include <cstdint>
#include <utility>

#include "uikit/context.hpp"

namespace brevik::accessibility {

namespace {

struct FrameDescriptions {
  std::uint64_t frame = 0;
  std::vector<Description> descriptions;
};

const uikit::WidgetId descriptions_id = uikit::WidgetId::of("accessibility-descriptions");

// This frame's list, emptied when the first description of a new frame arrives.
FrameDescriptions& frame_descriptions() {
  uikit::Context& context = uikit::current();
  FrameDescriptions& kept = context.memory().get_or_insert(descriptions_id, FrameDescriptions{});
  if (kept.frame != context.frame_number()) {
    kept.frame = context.frame_number();
    kept.descriptions.clear();
  }
  return kept;
}

void describe(Description description) { frame_descriptions().descriptions.push_back(std::move(description)); }

}  // namespace

void announce_button(const widgets::Response& response, std::string_view label) {
  describe({.role = Role::Button, .label = std::string(label), .selected = false, .value = 0.0, .rect = response.rect});
}

// Shares the button role; a toggle that is off gives the same entry as a plain button.
void announce_toggle(const widgets::Response& response, bool on, std::string_view label) {
  describe({.role = Role::Button, .label = std::string(label), .selected = on, .value = 0.0, .rect = response.rect});
}

void announce_slider(const widgets::Response& response, double value, std::string_view label) {
  describe({.role = Role::Slider, .label = std::string(label), .selected = false, .value = value, .rect = response.rect});
}

void announce_text_field(const widgets::Response& response, std::string_view label) {
  describe({.role = Role::TextField, .label = std::string(label), .selected = false, .value = 0.0, .rect = response.rect});
}

// Refers to the live list: later announcements extend it and the next frame clears it, so copy
// what must last.
const std::vector<Description>& described() { return frame_descriptions().descriptions; }

}  // namespace brevik::accessibility
