#pragma once
// Reading the program's arguments: help, the refused demo option, or paths to open.

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrin::command_line {

inline constexpr std::string_view usage_text =
    "Usage: tavrin [FILE.track ...]\n"
    "\n"
    "Options:\n"
    "  -h, --help            Show this help\n";

inline constexpr std::string_view demo_refusal =
    "Error: --demo needs a build with the demo feature "
    "(a demo build of Tavrin has it; this build has none)\n";

struct ShowHelp {};
struct RefuseDemo {};
struct OpenPaths {
  std::vector<std::string> paths;  // in command-line order
};

using Command = std::variant<ShowHelp, RefuseDemo, OpenPaths>;

// Help wins wherever it stands; then --demo is refused; every other argument is a
// path, also one that begins with "-".
Command read(std::span<const std::string> arguments);

// The program's arguments without the program name.
std::vector<std::string> arguments_of(int argc, const char* const* argv);

}  // namespace tavrin::command_line
