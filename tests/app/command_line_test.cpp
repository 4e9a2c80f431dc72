// The command line as Windows hands it to WinMain, split into arguments, and
// the quoting the Linux start uses to hand its arguments over unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> arguments;
};

class SplitCommandLineCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineCases, GivesTheArguments) {
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitCommandLineCases,
                         ::testing::Values(SplitCase{"", {}}, SplitCase{"  \t ", {}},
                                           SplitCase{"--record runs.csv", {"--record", "runs.csv"}},
                                           SplitCase{"--record  \"C:\\My Runs\\a b.csv\" ",
                                                     {"--record", "C:\\My Runs\\a b.csv"}},
                                           SplitCase{"--record C:\\Runs\\", {"--record", "C:\\Runs\\"}},
                                           SplitCase{"a\\\\\"b c\"", {"a\\b c"}}, SplitCase{"a\\\"b", {"a\"b"}},
                                           SplitCase{"a\\\\\\\"b", {"a\\\"b"}}, SplitCase{"\"\"", {""}},
                                           SplitCase{"x\"y z\"w v", {"xy zw", "v"}}));

TEST(QuoteArgument, EveryArgumentComesBackUnchanged) {
    const std::vector<std::string> arguments = {
        "",       "plain",    "with space", "tab\there", "quote\"inside", "back\\slash",
        "ends\\", "ends\\\\", "\\\"",       "\"",        "C:\\My Runs\\", "ünïcode €"};
    std::string line;
    for (const std::string& argument : arguments) {
        // The blank separates the arguments; the one left at the end must not add an empty
        // argument.
        line += QuoteArgument(argument) + " ";
    }
    EXPECT_EQ(SplitCommandLine(line), arguments);
}

struct OptionsCase {
    const char* line;
    const char* recordFile;  // null: none
    std::vector<std::string> problems;
};

class ParseOptionsCases : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptionsCases, GivesTheFileAndTheProblems) {
    const OptionsCase& c = GetParam();
    const sProgramOptions options = ParseOptions(c.line);
    // Asserted, so that a missing value ends the test here instead of being dereferenced below.
    ASSERT_EQ(options.recordFile.has_value(), c.recordFile != nullptr);
    if (c.recordFile) {
        EXPECT_EQ(*options.recordFile, c.recordFile);
    }
    EXPECT_EQ(options.problems, c.problems);
}

// A missing name and an empty one give the same problem and no file. An unknown argument is
// reported without stopping the option after it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseOptionsCases,
    ::testing::Values(OptionsCase{"", nullptr, {}}, OptionsCase{"--record runs.csv", "runs.csv", {}},
                      OptionsCase{"--record \"a b.csv\"", "a b.csv", {}},
                      OptionsCase{"--record", nullptr, {"--record needs a file name; the runs are not recorded"}},
                      OptionsCase{"--record \"\"", nullptr, {"--record needs a file name; the runs are not recorded"}},
                      OptionsCase{"-x --record r.csv", "r.csv", {"unknown argument \"-x\" ignored"}}));

}  // namespace
