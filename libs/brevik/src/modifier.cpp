/*
 * Stores one modifier record in the context memory, builds key names from its label, and falls
 * back to Ctrl or Alt while none is set.
 */
#include "brevik/modifier.hpp"

#include "uikit/context.hpp"

namespace brevik::modifier {

bool Keys::held_in(const uikit::Modifiers& held) const {
  // Each set flag is a demand, not an exact match: extra held keys are accepted, and with no flag
  // set anything matches.
  return (!alt || held.alt) && (!ctrl || held.ctrl) && (!shift || held.shift) && (!command || held.command);
}

std::string Modifier::plain(std::string_view key) const { return label + "+" + std::string(key); }

std::string Modifier::shifted(std::string_view key) const { return label + "+Shift+" + std::string(key); }

uikit::WidgetId slot() { return uikit::WidgetId::of("brevik::modifier"); }

namespace {

Modifier stored_or(Modifier fallback) {
  const Modifier* stored = uikit::current().memory().get<Modifier>(slot());
  return stored != nullptr ? *stored : fallback;
}

}  // namespace

Modifier modifier() { return stored_or({"Ctrl", Keys{.ctrl = true}}); }

// Reads the same slot as modifier(), so a stored record replaces this default too.
Modifier help() { return stored_or({"Alt", Keys{.alt = true}}); }

void set_modifier(const Modifier& record) { uikit::current().memory().set(slot(), record); }

}  // namespace brevik::modifier
