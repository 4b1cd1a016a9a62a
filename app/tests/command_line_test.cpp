/*
 * Checks how the program's arguments become one command: show help, refuse the demo, or open
 * paths. A table of argument lists runs through read(), and separate tests pin the two fixed texts
 * and the step that drops the program name from argv.
 */
#include "tavrin/command_line.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace tavrin::command_line {
namespace {

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  // A plain list of paths stands for an expected OpenPaths, whose paths are compared with it.
  std::variant<ShowHelp, RefuseDemo, std::vector<std::string>> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }

class ReadTest : public testing::TestWithParam<Case> {};

TEST_P(ReadTest, GivesTheCommand) {
  const Case& test = GetParam();
  const Command command = read(test.arguments);
  if (std::holds_alternative<ShowHelp>(test.expected)) {
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(command));
  } else if (std::holds_alternative<RefuseDemo>(test.expected)) {
    EXPECT_TRUE(std::holds_alternative<RefuseDemo>(command));
  } else {
    const auto* open = std::get_if<OpenPaths>(&command);
    // Stops here on another command, as the next line dereferences the pointer.
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->paths, std::get<std::vector<std::string>>(test.expected));
  }
}

// Help is found behind --demo or paths. Flags match as exact words, so "-help" and "--demo=1" are
// opened as files, and a path given twice stays twice. The last argument turns the names into test
// names, which must be unique and without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReadTest,
    testing::Values(
        Case{"ShortHelpAlone", {"-h"}, ShowHelp{}},
        Case{"LongHelpAlone", {"--help"}, ShowHelp{}},
        Case{"HelpAfterDemo", {"--demo", "-h"}, ShowHelp{}},
        Case{"HelpAfterPaths", {"a.track", "b.track", "--help"}, ShowHelp{}},
        Case{"DemoAlone", {"--demo"}, RefuseDemo{}},
        Case{"DemoAmongPaths", {"a.track", "--demo"}, RefuseDemo{}},
        Case{"DashWordIsAPath", {"-x"}, std::vector<std::string>{"-x"}},
        Case{"NearMissesArePaths", {"-help", "--HELP", "-demo", "--demo=1"},
             std::vector<std::string>{"-help", "--HELP", "-demo", "--demo=1"}},
        Case{"PathsKeepTheirOrder", {"b.track", "a.track", "b.track"},
             std::vector<std::string>{"b.track", "a.track", "b.track"}},
        Case{"NoArguments", {}, std::vector<std::string>{}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string{info.param.name}; });

TEST(CommandLineTest, UsageIsFourLines) {
  EXPECT_EQ(usage_text,
            "Usage: tavrin [FILE.track ...]\n\nOptions:\n"
            "  -h, --help            Show this help\n");
}

TEST(CommandLineTest, DemoRefusalIsOneErrorLineWithAHint) {
  const std::string_view start = "Error: --demo needs a build with the demo feature (";
  ASSERT_TRUE(demo_refusal.starts_with(start));
  EXPECT_TRUE(demo_refusal.ends_with(")\n"));
  // The first newline is also the last character, so the message is a single line.
  EXPECT_EQ(demo_refusal.find('\n'), demo_refusal.size() - 1);
}

TEST(CommandLineTest, ArgumentsLeaveOutTheProgramName) {
  const char* argv[] = {"tavrin", "-x", "song.track"};
  EXPECT_EQ(arguments_of(3, argv), (std::vector<std::string>{"-x", "song.track"}));
  EXPECT_TRUE(arguments_of(1, argv).empty());
  // With a count of 0 there is no program name to skip, and the null argv must not be read.
  EXPECT_TRUE(arguments_of(0, nullptr).empty());
}

}  // namespace
}  // namespace tavrin::command_line
