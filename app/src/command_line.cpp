/*
 * Turns the program arguments into one command. Help wins over --demo wherever the two stand, and
 * anything else, even an unknown option, is passed on as a path.
 */
#include "tavrin/command_line.hpp"

#include <algorithm>

namespace tavrin::command_line {

namespace {

bool any_is(std::span<const std::string> arguments, std::initializer_list<std::string_view> options) {
  return std::ranges::any_of(arguments, [&](const std::string& argument) {
    return std::ranges::find(options, argument) != options.end();
  });
}

}  // namespace

Command read(std::span<const std::string> arguments) {
  if (any_is(arguments, {"-h", "--help"})) return ShowHelp{};
  if (any_is(arguments, {"--demo"})) return RefuseDemo{};
  return OpenPaths{{arguments.begin(), arguments.end()}};
}

std::vector<std::string> arguments_of(int argc, const char* const* argv) {
  // With an argc of 0, argv + 1 would lie past argv + argc.
  if (argc <= 1) return {};
  return {argv + 1, argv + argc};
}

}  // namespace tavrin::command_line
