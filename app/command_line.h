// The program's command line, as Windows hands it to WinMain: one string,
// arguments split at spaces and tabs outside double quotes, with the quoting
// rules of the Microsoft C runtime. The Linux start builds the same string
// from its argument vector, so both builds read their options here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The arguments of a command line.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// One argument written so that SplitCommandLine gives it back unchanged.
std::string QuoteArgument(std::string_view argument);

// What the command line asks for: --record FILE writes every run's table to
// FILE; --record-interval SECONDS gives its rows' interval of simulated time
// (0 to kMaxRowInterval, a point or a comma before the decimals; 0 is a row
// at every pass). Anything the program does not understand is described, one
// line each, in problems; the program runs on without it.
struct sProgramOptions {
    std::optional<std::string> recordFile;
    std::optional<double> recordInterval;
    std::vector<std::string> problems;
};
inline constexpr double kMaxRowInterval = 60.0;
sProgramOptions ParseOptions(std::string_view commandLine);
