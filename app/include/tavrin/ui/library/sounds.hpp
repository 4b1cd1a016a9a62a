#pragma once
// The Library's Sounds tab: the document's sounds in their notes' colours, their
// menu, "+ Sound", and the five built-in instrument banks, from which picking a sound
// imports its bank.

#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>

#include "tavrin/app/app.hpp"

namespace tavrin::ui::sounds {

// A built-in instrument bank: its import path and the label of its section.
struct Bank {
  std::string_view path;
  std::string_view label;
};

inline constexpr Bank instrument_banks[] = {{"std:orchestral", "Orchestral"},
                                            {"std:chiptune", "Chiptune"},
                                            {"std:drums", "Drums"},
                                            {"std:electronic", "Electronic"},
                                            {"std:japanese", "Japanese"}};

// The colour of a sound's name: the colour its notes have on the focused layer.
ImU32 sound_colour(const App& app, std::string_view name);

// A bank section's header: "{label} — imported" once the document imports exactly
// the bank's path (whatever its alias), else the label.
std::string bank_header(const App& app, const Bank& bank);

// The sounds, their menu, "+ Sound" and the bank sections.
void sounds_section(App& app);

// The body of an open bank section: one button per sound of the bank, its names read
// once; the name clicked in this frame.
std::optional<std::string> bank_browser(App& app, const Bank& bank);

}  // namespace tavrin::ui::sounds
