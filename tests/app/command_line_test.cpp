// The command line as Windows hands it to WinMain, split into arguments, and
// the quoting the Linux start uses to hand its arguments over unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// The line carries no program name, so its first word already counts as an argument.
struct SplitCase {
    const char* line;
    std::vector<std::string> arguments;
};

class SplitCommandLineCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineCases, GivesTheArguments) {
    // Comparing whole vectors checks count and order too, so a stray empty argument from blanks at
    // either end fails.
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().arguments);
}

// Backslashes are special only in front of a quote. Two of them give one backslash and the quote
// still opens or closes, so a\\"b c" gives a\b c; with three the quote becomes literal, so a\\\"b
// gives a\"b. A quoted part may sit inside a word, and an empty pair of quotes is still an
// argument.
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
        // All arguments share one line, so a badly quoted one also spoils its neighbours: a single
        // backslash before a closing quote would make that quote literal. The blank after the last
        // argument must not add an empty one.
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
    // Fatal on a mismatch, because the optional is dereferenced below and must hold a value there.
    ASSERT_EQ(options.recordFile.has_value(), c.recordFile != nullptr);
    if (c.recordFile) {
        EXPECT_EQ(*options.recordFile, c.recordFile);
    }
    EXPECT_EQ(options.problems, c.problems);
}

// An empty name counts as missing and gives the same problem. An unknown argument is reported, but
// the options after it are still read.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseOptionsCases,
    ::testing::Values(OptionsCase{"", nullptr, {}}, OptionsCase{"--record runs.csv", "runs.csv", {}},
                      OptionsCase{"--record \"a b.csv\"", "a b.csv", {}},
                      OptionsCase{"--record", nullptr, {"--record needs a file name; the runs are not recorded"}},
                      OptionsCase{"--record \"\"", nullptr, {"--record needs a file name; the runs are not recorded"}},
                      OptionsCase{"-x --record r.csv", "r.csv", {"unknown argument \"-x\" ignored"}}));

struct IntervalCase {
    const char* line;
    double interval;  // negative: none
};

class IntervalCases : public ::testing::TestWithParam<IntervalCase> {};

constexpr const char* kIntervalProblem =
    "--record-interval needs a number of seconds from 0 to 60; the rows are 0.05 s apart";

TEST_P(IntervalCases, GivesTheIntervalOrOneProblem) {
    const IntervalCase& c = GetParam();
    const sProgramOptions options = ParseOptions(c.line);
    // A negative interval marks a line that must be refused; it cannot clash with an accepted
    // value, which is at least 0.
    if (c.interval < 0.0) {
        EXPECT_FALSE(options.recordInterval.has_value());
        // Exactly one problem is allowed: for -1 the refused value must not be reported again as
        // an unknown argument.
        EXPECT_EQ(options.problems, std::vector<std::string>{kIntervalProblem});
        return;
    }
    ASSERT_TRUE(options.recordInterval.has_value());
    EXPECT_EQ(*options.recordInterval, c.interval);
    EXPECT_TRUE(options.problems.empty());
}

// Both ends of the range are accepted, and a comma serves as decimal sign, so 0,25 gives 0.25.
INSTANTIATE_TEST_SUITE_P(
    Lines, IntervalCases,
    ::testing::Values(IntervalCase{"--record-interval 0.1", 0.1}, IntervalCase{"--record-interval 0,25", 0.25},
                      IntervalCase{"--record-interval 0", 0.0}, IntervalCase{"--record-interval 60", 60.0},
                      IntervalCase{"--record-interval 60.5", -1.0}, IntervalCase{"--record-interval -1", -1.0},
                      IntervalCase{"--record-interval 1e3", -1.0}, IntervalCase{"--record-interval 0.1.2", -1.0},
                      IntervalCase{"--record-interval .", -1.0}, IntervalCase{"--record-interval", -1.0}));

}  // namespace
